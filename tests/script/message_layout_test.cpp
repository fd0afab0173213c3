// The message text layout: glyph codes as icons of the font layer, untyped lines glyph by
// glyph on the timeline, the window's 28 columns while the backlog exists, and the rows of a
// logged line laid out as the window lays out its lines, and where a proportional font ends
// its rows.
#include "graphics/font/d3dfont.h"
#include "scenario_fixture.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/message/message_text.h"

#include <cstring>

namespace {

using namespace halvex::script;
using scenario_test::cp932;

class MessageLayout : public scenario_window_fixture {
protected:
    // The (x, y, text) of the timeline's entries.
    struct entry_t {
        int x, y;
        std::string text;
    };
    static std::vector<entry_t> entries()
    {
        std::vector<entry_t> out;
        for (const auto& e : scenario().timeline)
            out.push_back({e.x, e.y, e.text});
        return out;
    }
};

TEST_F(MessageLayout, TheBacklogLaysOutInTheWindowsTwentyEightColumnsWhateverAScriptSet)
{
    scenario().text_columns = 40;
    EXPECT_EQ(MessageLineColumns(), 42);
    MessageLogEntry e;
    e.msg = {"logged"};
    GetMessageLog().entries.push_back(e);
    OpenBacklogView(false);
    ASSERT_TRUE(backlog_view());
    EXPECT_EQ(MessageLineColumns(), 30) << "28 columns and the two of the hanging slots";
    DestroyBacklogView();
    EXPECT_EQ(MessageLineColumns(), 42);
}

TEST_F(MessageLayout, WithoutTypingEveryGlyphEntersTheTimelineAsShown)
{
    halvex::app::shell_settings().TextSpeed = 12; // instant
    ASSERT_TRUE(ScriptCmdText("ab[ff0000]cd[]"));
    std::vector<std::string> texts;
    for (const auto& e : entries())
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{cp932("　"), "a", "b", "c", "d"})) << "the indent, then each glyph";
    EXPECT_TRUE(AllTextEntriesFired()) << "already shown";
    ASSERT_EQ(entries().size(), 5u);
    const entry_t last = entries().back();
    EXPECT_GT(last.x, entries()[3].x);
    // The continue marker follows the last glyph, not the end of the tags' bytes.
    EXPECT_GT(scenario().marker_anchor.x, last.x);
    EXPECT_LT(scenario().marker_anchor.x, last.x + 2 * message_line_height());
}

TEST_F(MessageLayout, AGlyphCodeIsOneIconOfTheFontLayerInOneFullWidthSlot)
{
    ASSERT_TRUE(ScriptCmdText("{0a}x"));
    const auto typed = entries();
    ASSERT_EQ(typed.size(), 3u) << "the indent, the code and the letter";
    EXPECT_EQ(typed[1].text, "{0a}");
    EXPECT_EQ(typed[2].x - typed[1].x, current_bank().font->size) << "the icon is one em wide";

    // 28 codes fill a line after its indent; the 29th starts the next.
    ClearTextEntryList();
    current_bank().line_count = 0;
    std::string codes;
    for (int i = 0; i < 29; ++i)
        codes += "{01}";
    ASSERT_TRUE(ScriptCmdText(codes.c_str()));
    const auto lines = entries();
    EXPECT_EQ(current_bank().line_count, 2);
    ASSERT_GE(lines.size(), 31u);
    EXPECT_EQ(lines[28].y, lines[1].y) << "the 28th code";
    EXPECT_GT(lines.back().y, lines[28].y) << "the 29th";
}

TEST_F(MessageLayout, ALineBelowTheTextRegionDrawsNothingNotEvenItsRuby)
{
    halvex::app::shell_settings().TextSpeed = 12; // drawn at once, ruby included
    halvex::app::shell_settings().MsgUseRuby = 1;
    const auto text_area = [&] {
        const auto all = picture();
        std::vector<std::uint32_t> area;
        for (int y = 560; y < 720; ++y) // the window, left of the continue marker
            area.insert(area.end(), all.begin() + y * 1280, all.begin() + y * 1280 + 900);
        return area;
    };
    enter("pages", "_text('one\\ntwo\\nthree') _page(1, 0, false) wait() "
                   "_text('one\\ntwo\\nthree\\n" +
                       cp932("{港/みなと}") + "') _page(2, 0, false) wait()");
    frames(3);
    const auto three_lines = text_area();
    click();
    frames(3);
    // Each drawn line's indent and glyphs: "one", "two", "three".
    EXPECT_EQ(scenario().timeline.size(), 4u + 4u + 6u) << "the fourth line enters nothing either";
    EXPECT_TRUE(text_area() == three_lines) << "the fourth line left the window as it was";
    EXPECT_NE(log_text().find("script:_text: warning."), std::string::npos);
}

// What the log rows hand to their line-draw routine.
struct drawn_t {
    int x, y;
    std::string text;
    bool colour_tags;
};
std::vector<drawn_t> drawn;

D3DCOLOR record_draw(int x, int y, D3DFont*, D3DCOLOR colour, const std::string& text, bool colour_tags)
{
    drawn.push_back({x, y, text, colour_tags});
    return colour;
}

TEST_F(MessageLayout, LoggedRowsKeepTheWindowsIndentNoBeginRuleSpansAndRuby)
{
    EnsureMessageFont();
    D3DFont* font = current_bank().font;
    ASSERT_TRUE(font);
    const std::string body = cp932("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ");
    ASSERT_EQ(body.size(), 56u);
    struct row_case_t {
        const char* name;
        std::string line;
        std::vector<std::string> rows; // the finished rows
    } cases[] = {
        {"a span, a full stop hanging in the last slot, an indented second row",
         "[ff8040]" + body + cp932("。続き[]"),
         {cp932("　") + "[ff8040]" + body + cp932("。"), cp932("　続き[]")}},
        {"an opening mark starts a row without indent", cp932("「かぎ」"), {cp932("「かぎ」")}},
        {"a paragraph's full-width space gets one more before the first row", cp932("　字下げ"), {cp932("　　字下げ")}},
        {"a glyph code stays whole", "{00}" + cp932("鐘"), {cp932("　") + "{00}" + cp932("鐘")}},
    };
    for (const row_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        drawn.clear();
        std::size_t consumed = 0;
        bool first = true;
        int y = 100;
        do {
            LayOutLogRow(c.line, consumed, first, 50, y, font, 0xFFFFFFFF, record_draw);
            first = false;
            y += 40;
        } while (consumed < c.line.size());
        std::vector<std::string> rows;
        for (const drawn_t& d : drawn) {
            EXPECT_TRUE(d.colour_tags) << "a finished row is drawn with its tags read";
            EXPECT_EQ(d.x, 50);
            rows.push_back(d.text);
        }
        EXPECT_EQ(rows, c.rows);
    }

    // Ruby: the reading's glyphs are drawn above the row, before the row itself.
    halvex::app::shell_settings().MsgUseRuby = 1;
    drawn.clear();
    std::size_t consumed = 0;
    const std::string ruby = cp932("{港町/みなとまち}に");
    LayOutLogRow(ruby, consumed, true, 50, 100, font, 0xFFFFFFFF, record_draw);
    ASSERT_EQ(drawn.size(), 6u) << "five reading glyphs and the row";
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_LT(drawn[i].y, 100);
        EXPECT_FALSE(drawn[i].colour_tags);
    }
    EXPECT_EQ(drawn[0].text, cp932("み"));
    EXPECT_EQ(drawn[5].text, cp932("　港町に"));
}

TEST_F(MessageLayout, AProportionalFontEndsItsRowsWhereTheRowsWidthRunsOut)
{
    FontDesc desc = default_message_font_description();
    desc.logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(desc.logfont.lfFaceName, "IPAPGothic", LF_FACESIZE - 1);
    D3DFont* font = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3D_CreateFont(desc, 0, &font)));
    const std::string sentence = cp932("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃならない。");
    const std::string narrow = "illustrious lilies fill little hills; ";
    struct rows_case_t {
        const char* name;
        std::string line;
        std::vector<std::size_t> ends; // where each row stopped (past the end: the text is done)
    } cases[] = {
        {"full-width text", sentence + sentence + sentence, {62, 126, 188, 199}},
        {"narrow letters take more of them to a row", narrow + narrow + narrow + narrow + narrow, {80, 160, 191}},
        {"spans, ruby, glyph codes and words take no room of their own",
         "[ff8040]" + sentence + cp932("[]{港町/みなとまち}{01}#0") + narrow + sentence + narrow,
         {70, 161, 231, 242}},
        {"a short last row", sentence + "ab", {62, 69}},
    };
    for (const rows_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> ends;
        std::size_t consumed = 0;
        bool first = true;
        do {
            LayOutLogRow(c.line, consumed, first, 50, 100, font, 0xFFFFFFFF, nullptr);
            first = false;
            ends.push_back(consumed);
        } while (consumed < c.line.size() && ends.size() < 100);
        EXPECT_EQ(ends, c.ends);
    }
    font->Release();
}

} // namespace
