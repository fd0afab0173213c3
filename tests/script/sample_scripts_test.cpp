#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/message_bindings.h"
#include "script/stage/stage_bindings.h"
#include "script_fixture.h"

// The sample scripts of data/script. Their Japanese pages stay UTF-8 here: Lua passes the
// bytes through, and without a device the message functions only queue and log.
class SampleScriptsTest : public script_fixture {
protected:
    void SetUp() override
    {
        halvex::script::install_script_functions(); // the harbour's save point among them
        script_fixture::SetUp();
        halvex::script::add_binding_family(halvex::script::message_binding_family);
        halvex::script::add_binding_family(halvex::script::stage_binding_family);
        for (const char* name : {"_global", "start", "side-trip", "title"})
            write_script(name,
                         testing_env::read_file_bytes(testing_env::source_dir() + "/data/script/src/" + name + ".lua"));
    }
    // The printed lines after `from`, joined by '|'.
    std::string printed(std::size_t from)
    {
        std::string out;
        std::string text = log_text().substr(from);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) break;
            out += text.substr(at, end - at) + "|";
            at = end + 2;
        }
        return out;
    }
};

TEST_F(SampleScriptsTest, StartCallsTheSideTripAndResumesAtItsLabel)
{
    script_init_has_run = false;
    ASSERT_TRUE(EnsureScriptHost());
    EXPECT_EQ(printed(0), "_global: reload|_global: init|");
    std::size_t mark = log_text().size();
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "new_game"), 1);
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(printed(mark), "start: entered at new_game|start: new game|side_trip: entered at top|side-trip: top|");
    EXPECT_EQ(script_host()->entries.size(), 2u);
    mark = log_text().size();
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(printed(mark), "side-trip: returning|start: entered at new_game|start: back at top|")
        << "the caller goes on after its call within the same frame";
    EXPECT_EQ(script_host()->entries.size(), 1u);
    mark = log_text().size();
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(printed(mark), "");

    // A reset enters "restart", which shows the title afresh (without a device, without its items).
    mark = log_text().size();
    ASSERT_TRUE(RestartScript());
    EXPECT_TRUE(RunScript());
    EXPECT_EQ(printed(mark).substr(0, 63), "start: entered at restart|start: restart|title: entered at top|");

    ScriptValueVector storage;
    ASSERT_TRUE(script_host()->CallFunction("DAT_GetStorageSettings", &storage, 3, nullptr));
    EXPECT_EQ(storage[0].value + storage[1].value + storage[2].value, 550);
}
