#include "script/shell_hooks.h"

#include "app/hooks.h"
#include "app/settings.h"
#include "base/log.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/functions/online_functions.h"
#include "script/message/message_bank.h"
#include "script/process/page_commands.h"
#include "script/process/script_process.h"
#include "script/stage/snapshot.h"
#include "sprite/puppet/sprite_holder.h"

#include <string>

namespace halvex::script {

void register_with_shell()
{
    install_scenario();
    install_script_functions();
    app::add_startup_hook(app::startup_step::script_engine, [] {
        // Pages open in the user's browser only where there is a desktop to show them.
        class desktop_opener_t final : public web_page_opener_t {
        public:
            bool open(const std::string& url) override
            {
                if (platform::window::offscreen()) return false;
                open_in_desktop_browser(url);
                return true;
            }
        };
        static desktop_opener_t desktop;
        set_web_page_opener(&desktop);
        if (!EnsureScriptHost()) return false;
        PreloadMessagePictures();
        WarmUpSceneDraws();
        return true;
    });
    app::add_startup_hook(app::startup_step::first_script, [] {
        // Without its first script the game shows nothing: a failed start, as missing data is.
        // The start parameter scene=title starts on the title screen.
        const char* scene = app::login_params("scene");
        const std::string path = ScriptPath(scene && std::string(scene) == "title" ? "title" : "start");
        if (ExecScriptLabel(path.c_str(), "top")) return true;
        log_write_line(("vellory: error: the start script \"" + path +
                        "\" did not start: it is missing or damaged (see the lines above). Check the data "
                        "folder's archives.\r\n")
                           .c_str());
        return false;
    });
    app::add_frame_hook(app::frame_slot::after_present, [](const app::frame_args_t&) {
        if (snapshot_state().pending) TakeSaveSnapshot();
        return true;
    });
    app::add_exit_hook(app::exit_step::script_engine, [] {
        ReleasePreloadedMessagePictures();
        puppet::release_warm_up_pictures();
        ShutdownScenario();
        DestroyScriptHost();
    });
}

} // namespace halvex::script
