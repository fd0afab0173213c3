// The sample's camp scripts: "battle"'s return_title lets the floor go and shows the title; camp-scene
// allows load and save, opens the camp and waits for the camp's "Result" (or goes on at once
// when no camp opened). The camp itself is a stand-in here.
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/message_bindings.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"
#include "script_fixture.h"

namespace {

using namespace halvex::script;

class CampScripts : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        ClearScriptVariables();
        scenario() = {};
        add_binding_family(message_binding_family);
        install_script_functions();
        for (const char* name : {"_global", "battle", "camp-scene"})
            write_script(name,
                         testing_env::read_file_bytes(testing_env::source_dir() + "/data/script/src/" + name + ".lua"));
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        ClearScriptVariables();
        scenario() = {};
        script_fixture::TearDown();
    }
    // The camp as the scripts see it: `opens` decides what _DAT_Camp answers.
    void stand_in_camp(bool opens)
    {
        run(opens ? "camp_kinds = {} _DAT_Camp = function(k) table.insert(camp_kinds, k) return true end"
                  : "camp_kinds = {} _DAT_Camp = function(k) table.insert(camp_kinds, k) return false end");
    }
    bool printed(const std::string& line, std::size_t from = 0)
    {
        return log_text().find(line + "\r\n", from) != std::string::npos;
    }
};

TEST_F(CampScripts, ReturnTitleLetsTheFloorGoAndShowsTheTitle)
{
    run("_BTL_Release = function() print('floor released') end");
    write_script("title", "Script('title', { top = function() print('title: shown') end })");
    ASSERT_EQ(ExecScriptLabel(path_of("battle").c_str(), "return_title"), 1);
    EXPECT_TRUE(RunScript());
    const std::size_t released = log_text().find("floor released\r\n");
    ASSERT_NE(released, std::string::npos) << log_text();
    EXPECT_TRUE(printed("title: shown", released)) << "the title comes after the floor went: " << log_text();
}

TEST_F(CampScripts, TheCampSceneAllowsLoadAndSaveAndWaitsForTheCampsResult)
{
    stand_in_camp(true);
    ASSERT_EQ(ExecScriptLabel(path_of("camp-scene").c_str(), "top"), 1);
    EXPECT_TRUE(RunScript());
    EXPECT_TRUE(ScriptCmdGetSystemFlag(0)) << "loading allowed";
    EXPECT_TRUE(ScriptCmdGetSystemFlag(1)) << "saving allowed";
    EXPECT_EQ(number_of("#camp_kinds"), 1);
    EXPECT_EQ(number_of("camp_kinds[1]"), 1) << "the camp facility";
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(RunScript());
    EXPECT_FALSE(printed("camp-scene: Result\t-1")) << "the scene waits while the camp is open";

    run("SetVar('Result', 1)"); // the camp closed after a save
    EXPECT_TRUE(RunScript());
    EXPECT_TRUE(printed("camp-scene: Result\t1")) << log_text();
    EXPECT_EQ(number_of("#camp_kinds"), 1) << "one camp per scene";
}

TEST_F(CampScripts, WithoutACampTheSceneGoesOnAtOnce)
{
    stand_in_camp(false);
    ASSERT_EQ(ExecScriptLabel(path_of("camp-scene").c_str(), "top"), 1);
    EXPECT_TRUE(RunScript());
    EXPECT_TRUE(printed("camp-scene: no camp opened"));
    EXPECT_TRUE(printed("camp-scene: Result\t-1"));
    EXPECT_TRUE(script_host()->entries.empty());
}

} // namespace
