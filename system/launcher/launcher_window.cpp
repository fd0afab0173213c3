#include "system/launcher/launcher_window.h"

#include "app/application.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/shell.h"
#include "base/log.h"
#include "base/registry.h"
#include "graphics/device/application.h"
#include "menu/dialog/help_balloon.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"
#include "menu/dialog/render.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/sync.h"
#include "platform/window/window.h"
#include "system/launcher/launcher_dialog.h"
#include "system/online/account.h"
#include "system/online/update_check.h"

#include <string>

namespace halvex::system {
namespace {

// オンライン機能を使いますか？ / お知らせの表示、ログインとアップデートの確認のためにインターネットに
// 接続します。 / 設定のページでいつでも変えられます。
constexpr const char* consent_question =
    "\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93\x8b\x40\x94\x5c\x82\xf0\x8e\x67\x82\xa2\x82\xdc\x82\xb7\x82\xa9\x81"
    "\x48\x0a\x82\xa8\x92\x6d\x82\xe7\x82\xb9\x82\xcc\x95\x5c\x8e\xa6\x81\x41\x83\x8d\x83\x4f\x83\x43\x83\x93\x82"
    "\xc6\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xcc\x8a\x6d\x94\x46\x82\xcc\x82\xbd\x82\xdf\x82\xc9"
    "\x83\x43\x83\x93\x83\x5e\x81\x5b\x83\x6c\x83\x62\x83\x67\x82\xc9\x90\xda\x91\xb1\x82\xb5\x82\xdc\x82\xb7\x81"
    "\x42\x0a\x90\xdd\x92\xe8\x82\xcc\x83\x79\x81\x5b\x83\x57\x82\xc5\x82\xa2\x82\xc2\x82\xc5\x82\xe0\x95\xcf\x82"
    "\xa6\x82\xe7\x82\xea\x82\xdc\x82\xb7\x81\x42";
constexpr const char* consent_title = "\x8a\x6d\x94\x46";

// The launcher's window title: the test harnesses and window managers tell it from the game's.
constexpr const char* launcher_title = "vellory launcher";

// The dialog the launcher's window hands its close box to.
dialog::dialog_t* shown_launcher_dialog = nullptr;

void (*close_handler)() = nullptr;

LRESULT startup_window_proc(HWND, UINT message, WPARAM, LPARAM)
{
    // The close box (or the session ending the program) is the shown dialog's own close.
    if (message == WM_CLOSE && close_handler) close_handler();
    return 0;
}

void close_launcher()
{
    if (shown_launcher_dialog && !shown_launcher_dialog->ended())
        shown_launcher_dialog->send({dialog::msg::close, 0, 0, 0});
}

void launcher_log(const std::string& text)
{
    log_write_line((text + "\r\n").c_str());
}

int run_launcher_dialog()
{
    dialog::template_t layout;
    if (!dialog::load_layout("dialog\\" + std::to_string(launcher_dialog_id) + ".json", layout)) {
        launcher_log("launcher: warning: its layout cannot be read; the game starts without it");
        return launcher_start;
    }
    dialog::dialog_t frame(std::move(layout), launcher_dialog_proc);
    const POINT origin = dialog::centred_origin(app::screen_size, frame.rect());
    dialog::renderer_t renderer;
    dialog::help_balloon_t balloon;
    const bool display = !platform::window::offscreen();
    shown_launcher_dialog = &frame;
    ask_network_consent();
    const app::shell_settings_t& shell = app::shell_settings();
    const int result = frame.ended() ? frame.result() : dialog::run_modal(frame, 0, origin, [&] {
        renderer.draw(frame, origin.x, origin.y);
        balloon.update(frame, origin, shell.BalloonEnable != 0, int(shell.BalloonTime));
        balloon.draw();
        // A display whose swaps do not wait would spin a core for a still picture.
        if (display) Sleep(5);
    });
    shown_launcher_dialog = nullptr;
    return result;
}

} // namespace

void ask_network_consent()
{
    if (registry_value_exists("main", "ConnectNetwork")) return;
    const bool yes = MessageBoxA(app::main_window, consent_question, consent_title,
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    registry_write_dword(yes ? 1 : 0, "main", "ConnectNetwork");
    app::shell_settings().ConnectNetwork = yes ? 1 : 0;
    launcher_log(std::string("launcher: online use ") + (yes ? "allowed" : "not allowed"));
}

startup_window_t::startup_window_t(const char* title, void (*on_close)())
{
    const bool display = !platform::window::offscreen();
    window_ = platform::window::create_main_window(title, app::screen_size.cx, app::screen_size.cy, startup_window_proc,
                                                   display ? platform::window::mode_t::normal
                                                           : platform::window::mode_t::offscreen);
    if (!window_) {
        launcher_log(std::string(title) + ": warning: no window");
        return;
    }
    install_window_lookup();
    const bool on_window = display && platform::window::native_handle(window_);
    if (!D3DApplication::Create(on_window ? window_ : nullptr, UINT(app::screen_size.cx), UINT(app::screen_size.cy))) {
        launcher_log(std::string(title) + ": warning: no device");
        DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    close_handler = on_close;
    previous_main_ = app::main_window;
    app::main_window = window_;
    ready_ = true;
}

startup_window_t::~startup_window_t()
{
    if (!window_) return;
    close_handler = nullptr;
    app::main_window = previous_main_;
    D3DApplication::Release();
    DestroyWindow(window_);
}

int run_launcher()
{
    int result = launcher_start;
    {
        const startup_window_t window(launcher_title, close_launcher);
        if (!window.ready()) {
            launcher_log("launcher: warning: the game starts without it");
            return launcher_start;
        }
        launcher_log("launcher: open");
        result = run_launcher_dialog();
    }
    launcher_log(result == launcher_start ? "launcher: start" : "launcher: quit");
    // Start logs in by the stored token first, when the player allowed it; the game starts
    // either way.
    if (result == launcher_start && silent_login()) launcher_log("launcher: logged in");
    return result;
}

void install_launcher()
{
    // Before the launcher, with the player's consent to both: the check asks and shows its
    // progress in a window of its own.
    app::add_startup_hook(app::startup_step::update_check, [] {
        if (!update_check_wanted()) return true;
        const startup_window_t window("vellory update", nullptr);
        if (window.ready()) run_update_check();
        return true;
    });
    app::add_startup_hook(app::startup_step::launcher, [] {
        if (!app::launcher_wanted()) return true;
        if (run_launcher() == launcher_start) return true;
        app::stop_startup(0);
        return false;
    });
}

} // namespace halvex::system
