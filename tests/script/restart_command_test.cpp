// The window's command 41036: posted from a callback, it restarts the scripts from the start
// script's "restart" once the message loop gets to it, without asking; without a start script
// it leaves a log line and nothing else.
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/window_services.h"
#include "base/seams.h"
#include "script/LuaScript/script_flow.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"
#include "script/shell_hooks.h"
#include "script_fixture.h"

#include <algorithm>

namespace {

class RestartCommand : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        halvex::app::reset_window_services();
        platform::window::reset_queue();
        halvex::script::register_with_shell();
        // The sample's "_global" makes the Script() tables the scripts are written in.
        write_script("_global",
                     testing_env::read_file_bytes(testing_env::source_dir() + "/data/script/src/_global.lua"));
        halvex::app::main_window = platform::window::create_main_window(
            "test", 1280, 720, halvex::app::main_window_proc, platform::window::mode_t::hidden);
        ASSERT_NE(halvex::app::main_window, nullptr);
    }
    void TearDown() override
    {
        if (halvex::app::main_window) DestroyWindow(halvex::app::main_window);
        halvex::app::main_window = nullptr;
        halvex::app::reset_window_services();
        halvex::app::clear_startup_hooks();
        halvex::app::clear_frame_hooks();
        platform::window::reset_queue();
        // The restart made a "Script" process.
        halvex::script::ShutdownScenario();
        halvex::script::scenario() = {};
        halvex::script::set_scenario_hooks(nullptr);
        script_fixture::TearDown();
    }
    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    bool printed(const char* line) { return log_text().find(line) != std::string::npos; }
};

TEST_F(RestartCommand, APostedCommandRestartsTheScriptsAfterThePosterReturned)
{
    write_script("start", R"(Script("start", {
  top = function() print("start: top") end,
  restart = function() print("start: restart") end,
}))");
    ASSERT_TRUE(EnsureScriptHost());
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "top"), 1);
    ASSERT_TRUE(RunScript());
    const auto installed = halvex::seams::installed();
    ASSERT_NE(std::find(installed.begin(), installed.end(), "set_window_script"), installed.end())
        << "the script host installs the command";

    // A leave callback posts the command and goes on with its own work.
    const auto leave = [&] {
        PostMessageA(halvex::app::main_window, WM_COMMAND, halvex::app::command_restart_script, 0);
        return printed("start: restart");
    };
    EXPECT_FALSE(leave()) << "nothing restarts while the poster runs";
    pump();
    ASSERT_TRUE(RunScript());
    EXPECT_TRUE(printed("start: restart")) << "the message loop ran the restart";
}

TEST_F(RestartCommand, WithoutAStartScriptTheCommandOnlyLogs)
{
    ASSERT_TRUE(EnsureScriptHost());
    SendMessageA(halvex::app::main_window, WM_COMMAND, halvex::app::command_restart_script, 0);
    EXPECT_TRUE(printed("vellory: error: the scripts could not restart")) << log_text();
}

} // namespace
