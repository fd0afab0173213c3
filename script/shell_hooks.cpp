#include "script/shell_hooks.h"

#include "app/hooks.h"
#include "base/log.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/function_index.h"
#include "script/scenario/page_commands.h"
#include "script/stage/snapshot.h"

namespace halvex::script {

void register_with_shell()
{
    install_scenario();
    install_script_functions();
    app::add_startup_hook(app::startup_step::script_engine, [] { return EnsureScriptHost(); });
    app::add_startup_hook(app::startup_step::first_script, [] {
        // A scenario that cannot start is logged; the shell still runs its frames.
        if (!ExecScriptLabel(ScriptPath("start").c_str(), "top"))
            log_write_line("error: the start script did not start\r\n");
        return true;
    });
    app::add_frame_hook(app::frame_slot::after_present, [](const app::frame_args_t&) {
        if (snapshot_state().pending) TakeSaveSnapshot();
        return true;
    });
    app::add_exit_hook(app::exit_step::script_engine, [] {
        ShutdownScenario();
        DestroyScriptHost();
    });
}

} // namespace halvex::script
