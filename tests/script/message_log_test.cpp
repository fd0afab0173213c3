#include "base/log.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "script/message/message_log.h"
#include "script/scenario/scenario_state.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

namespace {

using halvex::script::scenario;

// CP932 of a UTF-8 literal.
std::string cp932_line(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}

class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log().Clear();
        scenario() = {};
    }
    void TearDown() override
    {
        log().Clear();
        scenario() = {};
    }
    static CMessageLog& log() { return GetMessageLog(); }
    // Logs one message and answers the stored entry's lines.
    std::vector<std::string> logged(const std::string& text)
    {
        const std::size_t before = log().entries.size();
        ScriptCmdMessage(log(), text.c_str(), nullptr, nullptr, nullptr);
        EXPECT_EQ(log().entries.size(), before + 1) << "\"" << text << "\" was not stored";
        return log().entries.empty() ? std::vector<std::string>{} : log().entries.back().msg;
    }
};

TEST_F(MessageLogTest, RecordLogSplitsCleansAndKeepsRuby)
{
    struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty text", "", {""}},
        {"CR LF pairs make lines, empty lines vanish", "a\r\n\r\nb", {"a", "b"}},
        {"a lone CR breaks too", "a\rb\nc", {"a", "b", "c"}},
        {"glyph codes go, ruby stays",
         cp932_line("{1f}word {港町/みなとまち}"),
         {cp932_line("word {港町/みなとまち}")}},
        {"an empty glyph code goes", "{}x", {"x"}},
        {"marks and a leading &-x go", "&-a@word!*", {"word"}},
        {"a leading & with a letter, repeatedly", "&a&bword", {"word"}},
        {"full-width marks stay", cp932_line("！＊"), {cp932_line("！＊")}},
        {"CR CR LF", "a\r\r\nb", {"a", "b"}},
        {"each line is cleaned from its start", "x\n&ay+", {"x", "y"}},
        {"a mark before & lets the & go next round", "!*&aword", {"word"}},
        {"& with an underscore", "&_x", {"x"}},
        {"& and dash before no word character stay", "&-!", {"&-"}},
        {"& and dash before another &", "&-&a", {"&-&a"}},
        {"a removed mark lets & dash digit go", "!&-1", {""}},
        {"& alone", "&", {"&"}},
        {"& inside the line stays", "a&bc", {"a&bc"}},
        {"& before a full-width digit stays", cp932_line("&１x"), {cp932_line("&１x")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logged(c.text), c.lines);
    }
}

TEST_F(MessageLogTest, AnEmptyRecordIsKeptForItsVoiceElement)
{
    ScriptCmdMessage(log(), "", nullptr, nullptr, nullptr);
    ASSERT_EQ(log().entries.size(), 1u);
    EXPECT_EQ(log().entries[0].voice, std::vector<std::string>{""});
    EXPECT_EQ(log().entries[0].msg, std::vector<std::string>{""});
}

TEST_F(MessageLogTest, MoreThanThreeLinesFoldAroundTheWidest)
{
    const auto line = [](int width) { return std::string(std::size_t(width), 'x'); };
    // Widths 10, 30, 5, 30, 8: line 0, line 1, and lines 2 to 4 joined.
    EXPECT_EQ(logged(line(10) + "\n" + line(30) + "\n" + line(5) + "\n" + line(30) + "\n" + line(8)),
              (std::vector<std::string>{line(10), line(30), line(5) + " []" + line(30) + " []" + line(8)}));
    // The widest last: everything before it joined; the widest first: everything after it.
    EXPECT_EQ(logged("a\nbb\ncc\nddddd"), (std::vector<std::string>{"a []bb []cc", "ddddd"}));
    EXPECT_EQ(logged("aaaaa\nbb\ncc\nd"), (std::vector<std::string>{"aaaaa", "bb []cc []d"}));
    // Blank lines go first when more than three lines remain.
    EXPECT_EQ(logged(cp932_line("a\n　\nb\n[ff0000][]\nc")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MessageLogTest, JoinTrimsBlanksAndTagsKeepingTheOpeningColour)
{
    const std::vector<std::wstring> lines{L"[ff0000]word[]", L"  second  "};
    EXPECT_EQ(JoinLogLines(lines, 0, 2), L"[ff0000]word []second");
    EXPECT_EQ(TrimLogLine(L"\x3000 [a][b] x [c] "), L"[ab]x");
    EXPECT_EQ(TrimLogLine(L"[open"), L"[open") << "an unclosed bracket ends the skip";
    EXPECT_EQ(TrimLogLine(L"]"), L"]");
}

TEST_F(MessageLogTest, NothingIsRecordedWhileTheBacklogIsOpenOrRecordingIsOff)
{
    log().current.msg = {"collecting"};
    log().view = reinterpret_cast<CBacklogView*>(&log()); // any non-null view
    log().view_open = true;
    ScriptCmdMessage(log(), "text", "name", "voice", "face");
    EXPECT_TRUE(log().entries.empty());
    EXPECT_EQ(log().current.msg, std::vector<std::string>{"collecting"}) << "the entry being collected is untouched";
    log().view = nullptr;
    log().view_open = false;

    ScriptCmdMessage(log(), "kept", nullptr, nullptr, nullptr);
    scenario().flags[halvex::script::DisableRecord] = 1;
    log().current.msg = {"page"};
    log().Commit();
    ScriptCmdMessage(log(), "dropped", nullptr, nullptr, nullptr);
    ASSERT_EQ(log().entries.size(), 1u) << "entries logged before stay";
    EXPECT_EQ(log().entries[0].msg[0], "kept");
}

TEST_F(MessageLogTest, CommitKeepsOnlyPagesWithTextOrVoice)
{
    log().current.msg = {cp932_line("　 \t")};
    log().Commit();
    EXPECT_TRUE(log().entries.empty()) << "blanks alone are not kept";
    log().current.msg = {cp932_line("　x")};
    log().current.name = "Mina";
    log().Commit();
    ASSERT_EQ(log().entries.size(), 1u);
    EXPECT_EQ(log().entries[0].name, "Mina");
    EXPECT_TRUE(log().current.name.empty()) << "the current entry is reset";
}

TEST_F(MessageLogTest, ACommitThatKeepsNothingKeepsTheEntrysStorage)
{
    // The scenario commits in every frame that shows a page: those commits allocate nothing.
    log().current.msg.reserve(3);
    log().current.voice.reserve(2);
    const std::string* lines = log().current.msg.data();
    const std::string* voices = log().current.voice.data();
    for (int frame = 0; frame < 3; ++frame)
        log().Commit();
    EXPECT_TRUE(log().entries.empty());
    EXPECT_EQ(log().current.msg.data(), lines) << "an empty commit made new storage for the lines";
    EXPECT_EQ(log().current.voice.data(), voices) << "an empty commit made new storage for the voices";

    log().current.msg.push_back("page");
    log().Commit();
    log().Commit();
    ASSERT_EQ(log().entries.size(), 1u) << "a page shown for several frames is logged once";
    EXPECT_EQ(log().entries[0].msg, std::vector<std::string>{"page"});
    EXPECT_TRUE(log().current.msg.empty());
}

TEST_F(MessageLogTest, DumpWritesTheNewestEntryOrNone)
{
    const std::string dir = testing_env::make_temp_dir("message_log");
    set_log_file_path(platform::wide_from_utf8(dir + "/dump.log"));
    DumpMessageLog();
    ScriptCmdMessage(log(), "old", nullptr, nullptr, nullptr);
    ScriptCmdMessage(log(), "line one\nline two", "Mina", "v01", "mina");
    DumpMessageLog();
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/dump.log"),
              "<none>\r\n name  : Mina\r\n face  : mina\r\n voice : v01\r\n msg   : line one\r\n         line two\r\n");
}

} // namespace

namespace {

TEST_F(MessageLogTest, LongTextsAreLoggedWithoutRunningOutOfStack)
{
    const std::string line(200000, 'w');
    const auto lines = logged(line + "\n" + line + "*");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], line);
}

} // namespace
