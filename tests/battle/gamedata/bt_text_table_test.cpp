#include "battle/battle_fixture.h"
#include "battle/text/bt_text_table.h"
#include "testing/game_text.h"

#include <cwchar>
#include <filesystem>

using namespace halvex::battle;

namespace {
using scope_t = hvdl_writer_t::scope_t;

std::vector<std::uint8_t> texts(const std::function<void(scope_t&)>& groups)
{
    auto root = hvdl_writer_t::open_root_object();
    groups(root);
    return root.finish();
}
} // namespace

class BtTextTest : public battle_fixture {
protected:
    void load(const std::vector<std::uint8_t>& bytes)
    {
        write_data("btText", bytes);
        bt_text_reset();
        mark_ = log_text().size();
    }
    // The log lines written since the last load, without their line ends' "\r".
    std::string new_log() { return warnings(log_text().substr(mark_)); }
    static std::string warnings(std::string text)
    {
        std::erase(text, '\r');
        std::string kept;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (line.find("warning:") != std::string::npos) kept += line + "\n";
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return kept;
    }
    std::size_t mark_ = 0;
};

TEST_F(BtTextTest, EntriesAnswerByGroupIdAndIndex)
{
    load(texts([](scope_t& root) {
        auto g1 = root.open_object("1");
        g1.open_array("5").put_string("A").put_string("B").put_string("C");
        g1.key("6").put_string("single");
        g1.open_array("7").put_string("only");
        g1.open_array("8"); // adds nothing
        g1.key("9").put_string("old");
        g1.key("9").put_string("new");
        g1.key("10").put_string("A");
        g1.close();
        auto g12 = root.open_object("12abc");
        g12.key(" -3").put_string("negative");
        g12.close();
        auto g0 = root.open_object("abc");
        g0.key("1").put_string("group zero");
    }));
    struct {
        int group, id, index;
        const char* text;
    } const cases[] = {
        {1, 5, 0, "A"},      {1, 5, 1, "B"},          {1, 5, 2, "C"},          {1, 5, 3, ""}, {1, 5, -1, ""},
        {1, 6, 0, "single"}, {1, 6, 1, ""},           {1, 7, 0, "only"},       {1, 7, 1, ""}, {1, 8, 0, ""},
        {1, 9, 0, "new"},    {12, -3, 0, "negative"}, {0, 1, 0, "group zero"}, {2, 1, 0, ""}, {1, 99, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " id " << c.id << " index " << c.index);
        EXPECT_EQ(bt_text_get_sub(c.group, c.id, c.index).str(), c.text);
    }
    EXPECT_EQ(bt_text_get(1, 5).str(), "A");
    EXPECT_TRUE(bt_text_get(1, 10).same_block(bt_text_get(1, 5))) << "equal texts of one file are stored once";
    EXPECT_TRUE(bt_text_get(3, 3).same_block(bt_text_get(4, 4))) << "one shared empty text";
    EXPECT_EQ(new_log(), "");
}

TEST_F(BtTextTest, LongArraysOutOfOrderAndRepeatedIdsKeepTheirTexts)
{
    // Far more texts than members, ids falling, and a repeated id whose later array wins.
    load(texts([](scope_t& root) {
        auto g = root.open_object("2");
        for (int id = 3; id >= 1; --id) {
            auto a = g.open_array(std::to_string(id));
            for (int e = 0; e < 300; ++e)
                a.put_string("text " + std::to_string(id) + "." + std::to_string(e));
        }
        g.open_array("2").put_string("again").put_string("text 1.1");
    }));
    EXPECT_EQ(bt_text_get_sub(2, 1, 299).str(), "text 1.299");
    EXPECT_EQ(bt_text_get_sub(2, 3, 150).str(), "text 3.150");
    EXPECT_EQ(bt_text_get_sub(2, 3, 300).str(), "");
    EXPECT_EQ(bt_text_get_sub(2, 2, 0).str(), "again");
    EXPECT_EQ(bt_text_get_sub(2, 2, 1).str(), "text 1.1");
    EXPECT_EQ(bt_text_get_sub(2, 2, 2).str(), "") << "the earlier array of id 2 is gone";
    EXPECT_TRUE(bt_text_get_sub(2, 2, 1).same_block(bt_text_get_sub(2, 1, 1)));
}

TEST_F(BtTextTest, LoadProblemsLogTheirWarningOnce)
{
    bt_text_reset();
    auto mark = log_text().size();
    EXPECT_EQ(bt_text_get(1, 1).str(), "");
    EXPECT_EQ(bt_text_get(1, 2).str(), "");
    EXPECT_EQ(warnings(log_text().substr(mark)), "battle\\btText(125): warning: btText load error.\n")
        << "a failed load is not retried until the next reset";

    auto array_root = hvdl_writer_t::open_root_array();
    array_root.put_string("x");
    load(array_root.finish());
    EXPECT_EQ(bt_text_get(0, 0).str(), "");
    EXPECT_EQ(new_log(), "battle\\btText(122): warning: btText unknown root type.\n");

    load({0xFF, 0x01, 0x02});
    EXPECT_EQ(bt_text_get(0, 0).str(), "");
    EXPECT_EQ(new_log(), "battle\\btText(122): warning: btText unknown root type.\n");

    load(texts([](scope_t& root) {
        root.key("0").put_string("not a group");
        auto g = root.open_object("1");
        g.key("7").put_int(3);
        g.key("8").put_string("kept");
    }));
    EXPECT_EQ(bt_text_get(1, 8).str(), "kept") << "loading goes on after a bad group and a bad value";
    EXPECT_EQ(new_log(), "battle\\btText(118): warning: btText unknown group type.\n"
                         "battle\\btText(114): warning: btText unknown value type. 7\n");
}

TEST_F(BtTextTest, TestSourceAnswersBeforeTheTable)
{
    load(texts([](scope_t& root) { root.open_object("1").key("1").put_string("from file"); }));
    bt_text_table_t stand_in;
    stand_in.set(1, 1, {"from test"});
    set_bt_text_source(&stand_in);
    EXPECT_EQ(bt_text_get(1, 1).str(), "from test");
    set_bt_text_source(nullptr);
    EXPECT_EQ(bt_text_get(1, 1).str(), "from file");
}

TEST(BtTextMarkup, RemovalMatchesTheTwoExpressions)
{
    // What replacing "<w([^>]+)>" by "$1" and then removing "<[dswi][^>]?>" gives.
    const struct {
        const wchar_t* text;
        const wchar_t* stripped;
    } cases[] = {
        {L"a<wxyz>b<s>c<d1>d", L"axyzbcd"},
        {L"<w>", L""},
        {L"<w>>", L">"},
        {L"<wab", L"<wab"},
        {L"<s12>", L"<s12>"},
        {L"<i>x<dd>", L"x"},
        {L"<<wa>>", L"<a>"},
        {L"<x1>", L"<x1>"},
        {L"<d", L"<d"},
        {L"", L""},
        {L"<w<s>>", L""},
        {L"<wa<d>b>", L"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "template of " << std::wcslen(c.text) << " characters");
        EXPECT_TRUE(bt_text_strip_markup(c.text) == c.stripped);
    }
}

TEST(BtTextMarkup, TagReplacementExpandsDollarLikeARegularExpression)
{
    // "$`" and "$'" are the text between the previous match and this one, and after this one.
    const struct {
        const wchar_t* replacement;
        const wchar_t* replaced;
    } cases[] = {
        {L"plain", L"xplainyplainz"},
        {L"$$", L"x$y$z"},
        {L"$&", L"x<unit>y<unit>z"},
        {L"$`", L"xxyyz"},
        {L"$'", L"xy<unit>zyzz"},
        {L"$0", L"x<unit>y<unit>z"},
        {L"$1", L"xyz"},
        {L"$12x", L"xxyxz"},
        {L"$", L"x$y$z"},
        {L"a$b", L"xa$bya$bz"},
        {L"[ff8000]$&[]", L"x[ff8000]<unit>[]y[ff8000]<unit>[]z"},
        {L"$$&", L"x$&y$&z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "replacement " << std::wcslen(c.replacement) << " characters long");
        EXPECT_TRUE(bt_text_replace_tag(L"x<unit>y<unit>z", L"<unit>", c.replacement) == c.replaced);
    }
}

TEST_F(BtTextTest, LogLinesFillTagsWithColouredNames)
{
    load(texts([](scope_t& root) {
        auto g1 = root.open_object("1");
        g1.key("20").put_string("Toru");
        g1.key("101").put_string("Slime");
        g1.key("16777217").put_string("Spike");
        g1.key("268435457").put_string("Bolt");
        g1.key("33554433").put_string("Potion");
        g1.key("33554434").put_string("Charm");
    }));
    log_line_t line(L"<item>/<item2>/<item2>");
    line.add_game_id(0x02000001).add_game_id(0x02000002);
    EXPECT_TRUE(line.text == L"[ffff40]Potion[]/[ffff40]Charm[]/[ffff40]Charm[]");
    EXPECT_EQ(line.item_tags, 2);
    line.add_game_id(0x02000001);
    EXPECT_TRUE(line.text == L"[ffff40]Potion[]/[ffff40]Charm[]/[ffff40]Charm[]") << "no <item2> left to fill";

    struct {
        std::uint32_t id;
        const wchar_t* expected;
    } const ids[] = {
        {20, L"[80ffff]Toru[]<skill><item><trap>"},          {101, L"[ff8000]Slime[]<skill><item><trap>"},
        {0x01000001, L"<unit><skill><item>[40ff40]Spike[]"}, {0x10000001, L"<unit>[ff80ff]Bolt[]<item><trap>"},
        {0x12000001, L"<unit>[ff80ff][]<item><trap>"},       {0x09000001, L"<unit><skill><item><trap>"},
        {0x11000001, L"<unit><skill><item><trap>"},
    };
    for (const auto& c : ids) {
        SCOPED_TRACE(testing::Message() << "game id " << std::hex << c.id);
        log_line_t l(L"<unit><skill><item><trap>");
        l.add_game_id(c.id);
        EXPECT_TRUE(l.text == c.expected);
    }

    log_line_t numbers(L"<num>:<col>:<str>:<num>");
    numbers.add_number(-42).add_colour(nullptr).fill(log_line_t::text_kind, L"t").fill(8, L"ignored");
    EXPECT_TRUE(numbers.text == L"-42::t:-42");
    EXPECT_EQ(numbers.to_string().str(), "-42::t:-42");
}

TEST_F(BtTextTest, SampleFileGivesTheBattleLog)
{
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
    bt_text_reset();
    log_line_t line(bt_text_plain(1));
    line.add_race_name(10).add_game_id(0x10000001).add_number(7);
    EXPECT_EQ(line.to_string().str(), testing_env::cp932("[80ffff]ミナ[]の[ff80ff]火の矢[]で7のダメージ。"));
    EXPECT_TRUE(bt_text_plain(6, 0) == L"フロアを踏破した。");
    EXPECT_TRUE(bt_text_plain(6, 1) == L"ここで休憩できる。");
    EXPECT_EQ(bt_text_get(0, 179).str(), "%s %dF");
}

TEST_F(BtTextTest, TemplatesAndNamesFollowATableLoadedAgain)
{
    // Stripped templates and converted names are kept between lines; a new table's texts must
    // still replace them, however often the old ones were asked for.
    const auto table = [](const char* templ, const char* name) {
        return texts([&](scope_t& root) {
            root.open_object("1").key("10").put_string(name);
            root.open_object("2").key("1").put_string(templ);
        });
    };
    load(table("<d><unit> strikes.", "Mina"));
    for (int i = 0; i < 3; ++i) {
        log_line_t line(bt_text_plain(1));
        line.add_race_name(10);
        EXPECT_EQ(line.to_string().str(), "[80ffff]Mina[] strikes.");
    }
    load(table("<s1><unit> falls.", "Rook"));
    for (int i = 0; i < 3; ++i) {
        log_line_t line(bt_text_plain(1));
        line.add_race_name(10);
        EXPECT_EQ(line.to_string().str(), "[80ffff]Rook[] falls.") << "after the table was loaded again";
    }
}
