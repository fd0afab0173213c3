#include "script/LuaScript/script_flow.h"
#include "script_fixture.h"

#include <vector>

namespace {

// A script whose loop function answers from the queue answers_<id> (one answer a frame
// pass) and then stays (nil); every jump and loop call is appended to the global "log".
std::string queued_script(const std::string& id)
{
    return "log = log or ''\nanswers_" + id + " = answers_" + id + " or {}\n" + "function _" + id +
           "_exist_(l) return l == 'top' end\n" + "function _" + id + "_jump_(l) log = log .. 'jump " + id +
           " ' .. l .. ';' end\n" + "function _" + id + "_loop_(l) log = log .. 'loop " + id +
           " ' .. l .. ';' local r = table.remove(answers_" + id +
           ", 1) if r then return r[1], r[2], r[3] end return nil end\n";
}

class ScriptFlowTest : public script_fixture {
protected:
    std::vector<int> events;
    struct recording_hooks_t final : halvex::script::engine_hooks_t {
        std::vector<int>& events;
        explicit recording_hooks_t(std::vector<int>& to) : events(to) {}
        int on_entry(LuaScriptHost&, int event, int, std::uintptr_t) override
        {
            events.push_back(event);
            return 1;
        }
        void register_utilities(lua_State*) override {}
    } recording{events};

    void SetUp() override
    {
        script_fixture::SetUp();
        write_script("_global", "-- nothing");
        write_script("main", queued_script("main"));
        write_script("callee", queued_script("callee"));
        events.clear();
        halvex::script::set_engine_hooks(&recording);
        ASSERT_TRUE(EnsureScriptHost());
    }
    std::size_t depth() { return script_host()->entries.size(); }
};

} // namespace

TEST_F(ScriptFlowTest, ACallAndItsReturnRunWithinOneFrame)
{
    ASSERT_EQ(ExecScriptLabel(path_of("main").c_str(), "top"), 1);
    EXPECT_EQ(events, (std::vector<int>{4, 0}));
    run("answers_main = {{'c', 'callee', 'top'}} answers_callee = {{'r', nil, nil}}");
    events.clear();
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(global_text("log"), "jump main top;loop main top;jump callee top;loop callee top;"
                                  "jump main top;loop main top;");
    EXPECT_EQ(depth(), 1u);
    EXPECT_STREQ(ScriptEntryName(0), "main");
    EXPECT_STREQ(TopScriptLabel(), "top");
    // The callee's jump (4, and 1 as an outer call), its pop (5), the return (3), then the
    // caller's pop (5) and re-entry (4) without outer-call events.
    EXPECT_EQ(events, (std::vector<int>{4, 1, 5, 3, 5, 4}));
}

TEST_F(ScriptFlowTest, ExecWithAnEmptyScriptAndJumpWithAnEmptyLabelStayInTheFile)
{
    ASSERT_EQ(ExecScriptLabel(path_of("main").c_str(), "top"), 1);
    run("answers_main = {{'e', '', 'again'}, {'j', nil, ''}}");
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(global_text("log"), "jump main top;loop main top;jump main again;loop main again;"
                                  "jump main again;loop main again;");
    EXPECT_EQ(depth(), 1u);
    EXPECT_STREQ(TopScriptLabel(), "again");
    EXPECT_TRUE(ExistScriptLabel(nullptr, "top"));
    EXPECT_FALSE(ExistScriptLabel(nullptr, "elsewhere"));
}

TEST_F(ScriptFlowTest, AnInvalidCodeLogsTheCallStackAndStopsLaterFrames)
{
    ASSERT_EQ(ExecScriptLabel(path_of("main").c_str(), "top"), 1);
    run("answers_main = {{'x', nil, nil}, {'c', 'callee', 'top'}}");
    EXPECT_FALSE(RunScript());
    const std::string log = log_text();
    const auto at = log.find("error: RunScript: result code error. x\r\nx\r\n-- Script call stack\r\n");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find(path_of("main") + "[top]:\r\n--\r\n", at), std::string::npos) << log;
    EXPECT_FALSE(RunScript());
    EXPECT_EQ(global_text("log"), "jump main top;loop main top;") << "later frames call nothing";
}

TEST_F(ScriptFlowTest, ReturningFromTheLastEntryEmptiesTheStack)
{
    ASSERT_EQ(ExecScriptLabel(path_of("main").c_str(), "top"), 1);
    run("answers_main = {{'r', nil, nil}}");
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(depth(), 0u);
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(ScriptEntryName(0), nullptr);
}

TEST_F(ScriptFlowTest, MissingScriptsAndShortAnswersFailWithALogLine)
{
    EXPECT_EQ(ExecScriptLabel(path_of("nowhere").c_str(), "top"), 0);
    EXPECT_NE(log_text().find("error: ExecScript: script is not found. "), std::string::npos);
    EXPECT_FALSE(JumpScript("top"));
    EXPECT_NE(log_text().find("error: JumpScript: script is not found. [top]"), std::string::npos);

    write_script("short", "function _short_jump_(l) end function _short_loop_(l) return 5 end");
    ASSERT_EQ(ExecScriptLabel(path_of("short").c_str(), "top"), 1);
    // A number where the code should be.
    EXPECT_FALSE(RunScript());
    EXPECT_NE(log_text().find("error: RunScript: result code error."), std::string::npos);
}

TEST_F(ScriptFlowTest, AFileNameOutsideTheLuaNameRuleGetsItsIdentifier)
{
    write_script("two-part", queued_script("two_part"));
    ASSERT_EQ(ExecScriptLabel(path_of("main").c_str(), "top"), 1);
    run("answers_main = {{'c', 'two-part', 'top'}} answers_two_part = {{'r', nil, nil}}");
    EXPECT_TRUE(RunScript());
    EXPECT_NE(global_text("log").find("jump two_part top;loop two_part top;jump main top;"), std::string::npos);
    // Asked before it is entered (as a load asks of its save's script), it answers by its identifier.
    write_script("not-yet", queued_script("not_yet"));
    EXPECT_TRUE(ExistScriptLabel(path_of("not-yet").c_str(), "top"));
    EXPECT_FALSE(ExistScriptLabel(path_of("not-yet").c_str(), "elsewhere"));
}
