// How the backlog draws its entries: laid out as the message window lays out its lines
// (colour spans, ruby, glyph codes, wrapping with the indent and no-begin rules), and the
// voice mark from the sprite "voice" when that exists.
#include "scenario_fixture.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_text.h"
#include "tools/spritemake/sprite_format.h"

#include <filesystem>

namespace {

using namespace halvex::script;
using scenario_test::cp932;

class BacklogDraw : public scenario_window_fixture {
protected:
    void TearDown() override
    {
        release_user_icon();
        scenario_window_fixture::TearDown();
    }
    void log(const std::string& name, std::vector<std::string> lines, const char* voice = nullptr)
    {
        MessageLogEntry e;
        e.name = name;
        e.font = default_message_font_description();
        e.msg = std::move(lines);
        if (voice) e.voice = {voice};
        GetMessageLog().entries.push_back(std::move(e));
    }
    // A page that waits for its click, so the screen may open.
    void waiting_page()
    {
        enter("page", "_text('The page that waits.') _page(1, 0, false) wait()");
        frame();
        click(); // the rest of the page at once
        frames(2);
        ASSERT_TRUE(scenario().page_click_wait);
    }
    void open_at_oldest()
    {
        halvex::app::shell_settings().AdvEffectEnable = 0; // no fade: the picture at full strength
        ScrollBacklogUp(3);
        ASSERT_TRUE(GetMessageLog().IsViewOpen());
        frame();
    }
    // Pixels of one colour inside a rectangle of the back buffer.
    int count(const RECT& r, std::uint32_t argb)
    {
        const auto all = picture();
        int n = 0;
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, 720); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, 1280); ++x)
                n += all[std::size_t(y) * 1280 + std::size_t(x)] == argb;
        return n;
    }
};

TEST_F(BacklogDraw, GoldenEntriesWithRubySpansIconsAndWrappedLines)
{
    const std::string body = cp932("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ");
    log(cp932("ミナ"), {cp932("おかえりなさい。{港町/みなとまち}に[ff8040]夕焼け[]の鐘が鳴っていますよ。")});
    log("", {cp932("「") + body + cp932("」と言って、港の桟橋まで走っていった。")});
    log(cp932("リク"), {"{00}" + cp932("晴れた日には港がよく見えます。{04}{40}")});
    ASSERT_TRUE(load_user_icon(ResourcePath(resource_path_table, resource_kind::picture, "usericon"), 4, 2, 32));
    waiting_page();
    open_at_oldest();
    EXPECT_TRUE(golden::matches("script_backlog_markup", picture(), 1280, 720, 8));
}

TEST_F(BacklogDraw, TheVoiceSpriteStandsInForTheGlyphWhenItsFileExists)
{
    // A magenta mark with the animation "VOICE", beside the program.
    spritemake::description_t d;
    std::string error;
    ASSERT_TRUE(spritemake::parse_description("magic SPX4\ntexture 0 voice.png\nlist 0\n"
                                              "cell 0 0  0 0 16 16  -8 0\nanim VOICE s300 p0\n",
                                              d, error))
        << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(spritemake::write_file(d, bytes, error)) << error;
    std::filesystem::create_directories(dir_ + "/sprite");
    testing_env::write_file_bytes(dir_ + "/sprite/voice.spr", std::string(bytes.begin(), bytes.end()));
    golden::write_png(dir_ + "/sprite/voice.png", golden::to_rgba(std::vector<std::uint32_t>(256, 0xFFFF00FFu)), 16,
                      16);

    log("", {"without"}); // the highlight rests on this one
    log("", {"with a voice"}, "v01_01");
    waiting_page();
    open_at_oldest();
    CBacklogView& v = *backlog_view();
    EXPECT_EQ(v.voice_mark_known, 1);
    ASSERT_TRUE(v.voice_marks[1]) << "the voiced entry's slot has its mark";
    EXPECT_EQ(v.voice_marks[1]->animation_name, "VOICE");
    EXPECT_FALSE(v.voice_marks[0]) << "an entry without voice has none";
    const RECT slot = backlog_slot_rect(1);
    const int lh = message_line_height();
    const int column = (1280 - 28 * lh) / 2;
    EXPECT_EQ(v.voice_marks[1]->position[0], float(column - lh)) << "one line height left of the text";
    const RECT margin{0, slot.top, column, slot.bottom};
    EXPECT_GT(count(margin, 0xFFFF00FFu), 100) << "the sprite is drawn";
    EXPECT_EQ(count(margin, 0xFFFFFF00u), 0) << "the glyph is not";
}

} // namespace
