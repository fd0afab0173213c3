#include "system/disguise/disguise.h"

#include "app/application.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/system_info.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "script/LuaScript/scenario_services.h"
#include "sound/music.h"
#include "system/disguise/editor.h"
#include "system/disguise/memo.h"

#include <algorithm>
#include <iterator>

namespace halvex::system {
namespace {

std::string cp932(const wchar_t* text)
{
    return to_multibyte(text, 932);
}

std::string utf8_of(const std::string& cp932_text)
{
    return to_multibyte(to_wide(cp932_text, 932), 65001);
}

void send_music_level()
{
    sound::SendMusicMessage(sound::music_level_message, WPARAM(sound::music_state().current_level.load()), 0);
}

// The keys, characters and pointer messages of a window.
bool input_message(UINT message)
{
    return (message >= WM_KEYDOWN && message <= WM_KEYDOWN + 9) || (message >= WM_MOUSEMOVE && message <= 0x20E);
}

IDirect3DDevice9* disguise_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

// The whole back buffer, the letterbox bars too; the viewport is put back.
template <class F> bool on_whole_back_buffer(F&& draw)
{
    IDirect3DDevice9* d = disguise_device();
    if (!d) return true;
    D3DVIEWPORT9 saved{};
    const bool read = SUCCEEDED(d->GetViewport(&saved));
    const D3DVIEWPORT9 full{0, 0, UINT(screen_width), UINT(screen_height), 0, 1};
    d->SetViewport(&full);
    draw(d);
    if (read) d->SetViewport(&saved);
    return true;
}

// While a disguise is up the game sees no key down and no button: a key or button held when it
// ends reads as up until it is let go.
void hold_game_input()
{
    if (!disguise_state().current) return;
    DIApplication& di = di_application();
    for (int code = 1; code < 256; ++code) {
        if (!(di.keyboard_state[code] & 0x80)) continue;
        di.keyboard_state[code] = 0;
        di.TakeKey(code);
    }
    std::fill(std::begin(di.mouse_state.buttons), std::end(di.mouse_state.buttons), BYTE(0));
    std::fill(std::begin(di.mouse_state.buttons_prev), std::end(di.mouse_state.buttons_prev), BYTE(0));
    di.mouse_state.wheel = 0;
}

// Makes a disguise current: the game is held from now on and the next frame shows it.
void make_current(std::unique_ptr<TDISGUISE> made)
{
    disguise_state().current = std::move(made);
    app::pause_flag = 1;
    app::request_frame();
}

void make_black()
{
    if (disguise_state().current) return;
    make_current(std::make_unique<TDISGUISE_BLACK>());
    log_printf("disguise: black");
}

} // namespace

disguise_state_t& disguise_state()
{
    static disguise_state_t state;
    return state;
}

TDISGUISE::TDISGUISE(const char* title, int icon)
{
    disguise_state().under_construction = this;
    saved_master_volume_ = script::scenario_services().master_volume();
    saved_music_cap_ = sound::music_state().level_cap;
    if (title) {
        title_ = title;
        title_record_ = {app::main_window, platform::window::title(app::main_window)};
        platform::window::set_title(app::main_window, utf8_of(*title_));
    }
    icon_record_ = {app::main_window, platform::window::set_icon(app::main_window, icon ? icon : program_icon)};
    script::scenario_services().set_master_volume(-10000);
    sound::music_state().level_cap = 0;
    send_music_level();
    sound::SendMusicMessage(sound::music_pause_message, 1, 0);
}

TDISGUISE::~TDISGUISE()
{
    sound::music_state().level_cap = saved_music_cap_;
    send_music_level();
    script::scenario_services().set_master_volume(saved_master_volume_);
    sound::SendMusicMessage(sound::music_pause_message, 0, 0);
    if (icon_record_.window) platform::window::set_icon(icon_record_.window, icon_record_.former);
    if (title_record_.window) platform::window::set_title(title_record_.window, title_record_.former);
    if (disguise_state().under_construction == this) disguise_state().under_construction = nullptr;
}

bool TDISGUISE::end()
{
    // Out of the state first: what the destructor runs (the memo's save) finds no disguise.
    std::unique_ptr<TDISGUISE> gone = std::move(disguise_state().current);
    gone.reset();
    log_printf("disguise: ends");
    return true;
}

int TDISGUISE::ask_yes_no(const char* text, HWND owner, const char* caption)
{
    if (!text) text = "";
    if (!owner) owner = app::main_window;
    if (!caption) caption = title() ? title() : program_file_description();
    asking_ = true;
    const int answer = MessageBoxA(owner, text, caption, MB_YESNO | MB_DEFBUTTON2);
    asking_ = false;
    // The box's last picture must not stay on the screen of a held game.
    app::request_frame();
    return answer;
}

int TDISGUISE::refuse_restore(HWND owner, const char* caption)
{
    const bool kept = confirm_enabled() && ask_yes_no(cp932(L"戻しますか？").c_str(), owner, caption) == IDNO;
    if (kept) log_printf("disguise: kept");
    return kept ? 1 : 0;
}

int TDISGUISE::refuse_quit(HWND owner, const char* caption)
{
    const bool kept = confirm_enabled() && ask_yes_no(cp932(L"終了しますか？").c_str(), owner, caption) == IDNO;
    log_printf(kept ? "disguise: kept" : "disguise: the program quits");
    return kept ? 1 : 0;
}

bool TDISGUISE::draw()
{
    // The question's box draws its own frames over the black one it copied.
    if (asking_) return true;
    return on_whole_back_buffer([](IDirect3DDevice9* d) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    });
}

int TDISGUISE::filter_message(HWND, UINT message, WPARAM, LPARAM)
{
    if (input_message(message)) return 0;
    // The window was sized, shown or activated: the disguise is drawn again.
    app::request_frame();
    return 1;
}

TDISGUISE_EDITOR::TDISGUISE_EDITOR(const char* caption, std::function<void(UINT)> on_command)
    : TDISGUISE(cp932(L"無題 - エディタ").c_str(), editor_icon),
      editor_(std::make_unique<memo_editor_t>(caption, std::move(on_command)))
{
    memo_state().loaded = false;
    std::string text;
    if (load_memo(text)) editor_->set_text(text);
}

TDISGUISE_EDITOR::~TDISGUISE_EDITOR()
{
    if (editor_) save_memo(editor_->text());
}

bool TDISGUISE_EDITOR::draw()
{
    if (asking_) return true;
    IDirect3DDevice9* d = disguise_device();
    if (!d || FAILED(d->BeginScene())) return true;
    on_whole_back_buffer([this](IDirect3DDevice9*) { editor_->draw(); });
    d->EndScene();
    return true;
}

TDISGUISE_EDITOR_WINDOW::TDISGUISE_EDITOR_WINDOW()
    : TDISGUISE_EDITOR(nullptr, [](UINT command) {
          // As the window's accelerators do: the main window acts on it later.
          PostMessageA(app::main_window, WM_COMMAND, MAKELONG(WORD(command), 0), 0);
      })
{
    // The frames go on (the editor is drawn by them) while the game stands still.
    app::EnableDialogBox(true);
    dialog_mode_ = true;
}

TDISGUISE_EDITOR_WINDOW::~TDISGUISE_EDITOR_WINDOW()
{
    if (dialog_mode_) app::EnableDialogBox(false);
}

int TDISGUISE_EDITOR_WINDOW::filter_message(HWND, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!input_message(message)) return 1;
    editor_->handle(message, wparam, lparam);
    return 0;
}

TDISGUISE_EDITOR_FULLSCREEN::TDISGUISE_EDITOR_FULLSCREEN()
    : TDISGUISE_EDITOR(cp932(L"無題 - エディタ").c_str(), [this](UINT command) { this->command(command); })
{
}

int TDISGUISE_EDITOR_FULLSCREEN::filter_message(HWND, UINT message, WPARAM wparam, LPARAM)
{
    // The editor keeps the activation while it is up.
    if (message == WM_ACTIVATEAPP && wparam != 0) return 0;
    return 1;
}

void TDISGUISE_EDITOR_FULLSCREEN::command(UINT id)
{
    const std::string caption = cp932(L"エディタ");
    switch (id) {
    case app::command_exit:
        if (refuse_quit(nullptr, caption.c_str()) == 0) {
            PostMessageA(app::main_window, app::quit_message, 0, 0);
            finished_ = true;
        }
        break;
    case app::command_disguise:
    case app::command_disguise_alt:
        if (refuse_restore(nullptr, caption.c_str()) == 0) finished_ = true;
        break;
    default: break;
    }
}

bool TDISGUISE_EDITOR_FULLSCREEN::handle(const MSG& msg)
{
    // The window's accelerators do not reach this loop: the editor reads them itself.
    const bool system_key = msg.message == WM_SYSKEYDOWN;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        command(app::command_disguise);
    } else if (system_key && msg.wParam == VK_F4) {
        command(app::command_exit);
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && editor_->open_menu() < 0) {
        command(app::command_exit);
    } else {
        editor_->handle(msg.message, msg.wParam, msg.lParam);
    }
    return finished_;
}

int current_disguise_type()
{
    const app::shell_settings_t& s = app::shell_settings();
    return int(app::windowed_flag ? s.WindowDisguiseType : s.FullScreenDisguiseType);
}

bool disguise_enabled()
{
    return disguise_state().current != nullptr || current_disguise_type() != disguise_type::none;
}

bool run_fullscreen_editor()
{
    disguise_state_t& state = disguise_state();
    if (state.current || app::windowed_flag) return false;
    auto made = std::make_unique<TDISGUISE_EDITOR_FULLSCREEN>();
    TDISGUISE_EDITOR_FULLSCREEN* editor = made.get();
    make_current(std::move(made));
    log_printf("disguise: editor (full screen)");
    app::EnableDialogBox(true);
    app::modal_frame_t frame;
    frame.input = [editor](const MSG& msg) { return editor->handle(msg); };
    while (app::run_modal_frame(frame) == app::modal_result_t::waiting) {
    }
    app::EnableDialogBox(false);
    TDISGUISE::end();
    state.under_construction = nullptr;
    return true;
}

bool create_disguise()
{
    disguise_state_t& state = disguise_state();
    if (TDISGUISE* current = state.current.get()) {
        if (current->refuse_restore(nullptr, nullptr) != 0) return false;
        return TDISGUISE::end();
    }
    const int type = current_disguise_type();
    if (type == disguise_type::none) return false;
    if (type == disguise_type::editor && app::windowed_flag) {
        make_current(std::make_unique<TDISGUISE_EDITOR_WINDOW>());
        log_printf("disguise: editor");
    } else if (type == disguise_type::editor) {
        if (!run_fullscreen_editor()) make_black();
    } else if (type == disguise_type::tray) {
        log_printf("disguise: there is no task tray here: the black screen instead");
    }
    if (!state.current && type != disguise_type::editor) make_black();
    state.under_construction = nullptr;
    return true;
}

void install_disguise()
{
    class disguise_window_t final : public app::window_disguise_t {
    public:
        std::optional<LRESULT> filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
        {
            TDISGUISE* d = disguise_state().current.get();
            if (d && d->filter_message(window, message, wparam, lparam) == 0) return LRESULT(0);
            return std::nullopt;
        }
        bool enabled() override { return disguise_enabled(); }
        bool exists() override { return disguise_state().current != nullptr; }
        void create() override { create_disguise(); }
        int quit_question() override
        {
            TDISGUISE* d = disguise_state().current.get();
            return d ? d->refuse_quit(nullptr, nullptr) : 2;
        }
        int show_command(int show) override
        {
            disguise_state_t& s = disguise_state();
            TDISGUISE* d = s.current ? s.current.get() : s.under_construction;
            return d ? d->deactivate_show_command(show) : show;
        }
        void resize() override
        {
            if (TDISGUISE* d = disguise_state().current.get()) d->on_window_resized();
        }
    };
    static disguise_window_t window;
    app::set_window_disguise(&window);
    app::add_frame_hook(app::frame_slot::disguise_draw, [](const app::frame_args_t&) {
        TDISGUISE* d = disguise_state().current.get();
        return d ? d->draw() : true;
    });
    // After the input layer's poll.
    app::add_frame_hook(
        app::frame_slot::input_tick,
        [](const app::frame_args_t&) {
            hold_game_input();
            return true;
        },
        100);
    // A disguise still up at the end goes first: its memo is saved and the sound given back.
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] {
        if (disguise_state().current) TDISGUISE::end();
    });
}

} // namespace halvex::system
