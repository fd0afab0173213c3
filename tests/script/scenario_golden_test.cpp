// Golden pictures of the message window (the bottom or top strip of the canvas), and of glyph
// codes drawn as icons in a page and in a choice.
#include "base/text.h"
#include "scenario_fixture.h"
#include "script/message/message_bank.h"
#include "script/message/message_font.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"

namespace {

using namespace halvex::script;

std::string lua_text(const char* utf8)
{
    const std::string cp932 = to_multibyte(to_wide(utf8, -1, 65001));
    std::string out = "\"";
    for (unsigned char c : cp932)
        out += "\\" + std::to_string(int(c));
    return out + "\"";
}

class ScenarioGolden : public scenario_window_fixture {
protected:
    void TearDown() override
    {
        release_user_icon();
        ReleaseMenuFrames();
        scenario_window_fixture::TearDown();
    }
    // Rows [top, top + height) of the back buffer.
    ::testing::AssertionResult strip_matches(const std::string& name, int top, int height)
    {
        const auto all = picture();
        std::vector<std::uint32_t> strip(all.begin() + std::ptrdiff_t(top) * 1280,
                                         all.begin() + std::ptrdiff_t(top + height) * 1280);
        return golden::matches(name, strip, 1280, height, 8);
    }
    // The first sample page: a styled speaker, a face, ruby and a colour span.
    void styled_page()
    {
        enter("golden", "_name(" + lua_text("ミナ") + ") _face(\"mina\") _text(" +
                            lua_text("おかえりなさい。{港町/みなとまち}に[ff8040]夕焼け[]の鐘が鳴っていますよ。") +
                            ") _page(1, 0, false) wait()");
        frame();
    }
};

TEST_F(ScenarioGolden, ATypedPageWithRubyColourSpanAndNameStyle)
{
    styled_page();
    click(); // the rest of the page at once
    frames(2);
    EXPECT_TRUE(strip_matches("script_page_typed", 520, 200));
}

// The first row of the window's text (near white over the dark window), from the text area down.
int first_text_row(const std::vector<std::uint32_t>& pixels)
{
    for (int y = 560; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * 1280 + std::size_t(x)];
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) return y;
        }
    return -1;
}

TEST_F(ScenarioGolden, TheChosenFacesVerticalOffsetMovesTheWindowsTextDown)
{
    message_font_t& font = current_message_font();
    const float kept = font.offset;
    int rows[2] = {};
    for (const float offset : {0.0f, 0.5f}) {
        font.offset = offset;
        enter("offset", "_text(" + lua_text("ABC") + ") _page(1, 0, false) wait()");
        frame();
        click();
        frames(2);
        rows[offset > 0 ? 1 : 0] = first_text_row(picture());
    }
    const int shift = chosen_font_shift();
    font.offset = kept;
    ASSERT_GT(rows[0], 0) << "no text drawn";
    EXPECT_EQ(shift, message_line_height() / 2);
    EXPECT_EQ(rows[1] - rows[0], shift) << "the text starts at row " << rows[1] << " with the offset, at row "
                                        << rows[0] << " without";
}

TEST_F(ScenarioGolden, HalfWayThroughTheShowRampTheFaceSlidesIn)
{
    styled_page();
    click();
    frames(2);
    ShowMessageWindow(); // the ramp from the start: 0.2 s
    frame(0.1);
    EXPECT_FLOAT_EQ(scenario().ramp_timer, 0.1f);
    EXPECT_TRUE(strip_matches("script_page_ramp_half", 520, 200));
}

TEST_F(ScenarioGolden, TheButtonBarWithOneButtonHoveredAndOthersDisabled)
{
    styled_page();
    click();
    frames(2);
    const RECT autob = MessageButtonRect(1);
    ASSERT_LT(autob.left, autob.right);
    scenario_test::mouse = {(autob.left + autob.right) / 2, (autob.top + autob.bottom) / 2};
    frames(2);
    EXPECT_EQ(button_bar().states[1], 1) << "AUTO hovered";
    EXPECT_FALSE(button_bar().enabled[3]) << "MENU disabled without a system menu";
    EXPECT_NE(std::find(scenario_test::sounds.begin(), scenario_test::sounds.end(), "se004"),
              scenario_test::sounds.end());
    EXPECT_TRUE(strip_matches("script_button_bar", 520, 60));
}

TEST_F(ScenarioGolden, TheGlyphMarkerStandsInForTheSprite)
{
    scenario().marker_glyph = true; // as when "dibo" is missing
    enter("glyph", "_text(\"abc\") _page(1, 0, false) wait()");
    frames(20);
    EXPECT_FALSE(scenario().marker);
    EXPECT_TRUE(scenario().marker_flags & 2);
    // The glyph bobs with the system clock: compare only where it is drawn, by colour.
    const auto all = picture();
    const POINT p0 = current_bank().points[0];
    int white = 0;
    for (int y = p0.y - 40; y < p0.y + 4; ++y)
        for (int x = p0.x - 30; x < p0.x + 30; ++x)
            white += all[std::size_t(y) * 1280 + std::size_t(x)] == 0xFFFFFFFFu;
    EXPECT_GT(white, 20) << "the glyph is drawn near point 0";
}

TEST_F(ScenarioGolden, GlyphCodesDrawTheUserIconSheetsCellsAndThePictureTablesPictures)
{
    // {00} and {04}: the first cells of the sheet's two rows; {40}: the sample picture 3000.
    ASSERT_TRUE(load_user_icon(ResourcePath(resource_path_table, resource_kind::picture, "usericon"), 4, 2, 32));
    enter("icons", "_text(" + lua_text("{00}晴れた日には港がよく見えます。{04}{40}") + ") _page(1, 0, false) wait()");
    frame();
    click();
    frames(2);
    EXPECT_TRUE(strip_matches("script_page_icons", 520, 200));
}

TEST_F(ScenarioGolden, AChoiceDrawsTheIconsOfItsGlyphCodes)
{
    LoadMenuFrames("frame.png");
    ASSERT_TRUE(load_user_icon(ResourcePath(resource_path_table, resource_kind::picture, "usericon"), 4, 2, 32));
    enter("choice_icons", "_text('Which bell?') _param(" + lua_text("{02}星の鐘") +
                              ", 0) _param('{40}The red bell', 1) _select(2, false, 0) wait()");
    for (int i = 0; i < 20; ++i) {
        UpdateMenus(1.0 / 60);
        frame();
        DrawMenus();
    }
    EXPECT_TRUE(golden::matches("script_select_menu_icons", picture(), 1280, 720, 8));
}

TEST_F(ScenarioGolden, TheUpperWindowInTwoBankMode)
{
    enter("upper", "_SetSystemFlag(19, true) _SetSystemFlag(17, true) _text(" +
                       lua_text("上の窓に表示される文章です。") + ") _page(1, 0, false) wait()");
    frame();
    click();
    frames(2);
    EXPECT_EQ(current_bank_index(), 1);
    EXPECT_EQ(message_bank(1).state, 2);
    EXPECT_TRUE(strip_matches("script_upper_window", 0, 260));
}

} // namespace
