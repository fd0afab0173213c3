#include "system/layer/system_menu.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"
#include "script/scenario/scenario_state.h"

#include <cfloat>

namespace halvex::system {
namespace {

constexpr UINT settings_command = 41012;

constexpr const char* save_text = "\x83\x5A\x81\x5B\x83\x75"; // セーブ
constexpr const char* load_text = "\x83\x8D\x81\x5B\x83\x68"; // ロード
constexpr const char* full_screen_text =
    "\x83\x74\x83\x8B\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x82\xC9\x82\xB7\x82\xE9"; // フルスクリーンにする
constexpr const char* windowed_text =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x95\x5C\x8E\xA6\x82\xC9\x82\xB7\x82\xE9"; // ウィンドウ表示にする
constexpr const char* settings_text = "\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8";               // 環境設定
constexpr const char* title_text = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9"; // タイトルに戻る
constexpr const char* quit_text = "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9";                  // ゲーム終了
constexpr const char* back_text = "\x82\xE0\x82\xC7\x82\xE9";                                  // もどる

bool system_flag_set(int flag)
{
    return script::scenario().flags[flag] != 0;
}

void post_command(UINT command)
{
    PostMessageA(app::main_window, WM_COMMAND, command, 0);
}

} // namespace

const char* system_menu_t::screen_mode_text()
{
    return app::windowed_flag ? full_screen_text : windowed_text;
}

system_menu_t::system_menu_t() : toplevel_menu_ex(1)
{
    menu2::CMenu2& m = *menu_;
    m.wrap = true;
    const bool slot_menu_open = toplevel_has_save_load_menu();
    const auto add = [&m](const char* text, int id, bool enabled) {
        menu2::CMenu2Item item(0, text, enabled ? enabled_colour : disabled_colour);
        item.SetUserInt(enabled ? id : disabled);
        m.AddItem(std::move(item));
    };
    add(save_text, save, !slot_menu_open && system_flag_set(script::SaveEnable));
    add(load_text, load, !slot_menu_open && system_flag_set(script::LoadEnable));
    add(screen_mode_text(), screen_mode, true);
    add(settings_text, settings, true);
    add(title_text, title, system_flag_set(script::RestartEnable));
    add(quit_text, quit, true);
    add(back_text, back, true);
}

void system_menu_t::decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell)
{
    if (!decided) {
        play_system_sound("se002");
        toplevel_close_all(0);
        return;
    }
    const int row = cell ? cell->row : -1;
    if (row < 0 || row >= menu.GetItemCount()) return;
    // The press that chose goes no further than this menu.
    DI_PollInput();
    flush_key_messages(app::main_window);
    flush_mouse_messages(app::main_window);
    const menu2::CMenu2Item* item = menu.GetItem(std::size_t(row));
    if (!item || (item->flags & menu2::CMenu2Item::flag_unselectable)) {
        play_system_sound("se003");
        return;
    }
    switch (item->GetUserInt()) {
    case save:
    case load: {
        // Made in front of this menu, in its group.
        slot_menu_factory_t& slots = slot_menu_factory();
        auto slot_menu = item->GetUserInt() == save ? slots.make_save_menu(1, 0, false) : slots.make_load_menu(1, 0);
        if (!slot_menu) {
            play_system_sound("se003");
            return;
        }
        play_system_sound("se001");
        toplevel_menu_stack_push(std::move(slot_menu));
        return;
    }
    case back:
        play_system_sound("se002");
        toplevel_close_all(0);
        return;
    case screen_mode:
        play_system_sound("se001");
        post_command(app::command_screen_mode);
        return;
    case settings:
        play_system_sound("se001");
        toplevel_close_all(0);
        post_command(settings_command);
        return;
    case title: post_command(app::command_back_to_title); return;
    case quit: PostMessageA(app::main_window, WM_CLOSE, 0, 0); return;
    default: play_system_sound("se003"); return;
    }
}

bool system_menu_t::message(HWND window, UINT msg, WPARAM wparam, LPARAM)
{
    if (msg == WM_COMMAND && LOWORD(wparam) == app::command_screen_mode) {
        // The switch still happens; the item learns of it afterwards.
        PostMessageA(window, screen_mode_changed, 0, 0);
        return true;
    }
    if (msg == WM_COMMAND && LOWORD(wparam) == settings_command) {
        // Handled afresh once the layer is gone; the pointer's position is sent again so that
        // what lies beneath knows where it is.
        toplevel_clear();
        POINT p{};
        if (GetCursorPos(&p) && ScreenToClient(window, &p))
            PostMessageA(window, WM_MOUSEMOVE, 0, LPARAM((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16)));
        PostMessageA(window, WM_COMMAND, settings_command, 0);
        return false;
    }
    if (msg == screen_mode_changed) {
        const char* text = screen_mode_text();
        bool changed = false;
        for (int i = 0; i < menu_->GetItemCount(); ++i) {
            menu2::CMenu2Item* item = menu_->GetItem(std::size_t(i));
            if (!item || item->GetUserInt() != screen_mode || item->text == text) continue;
            item->SetText(text);
            item->Touch();
            changed = true;
        }
        if (changed) menu_->dirty_flags |= menu2::CMenu2::dirty_size | menu2::CMenu2::dirty_grid;
        return true;
    }
    return true;
}

bool toplevel_has_system_menu()
{
    return toplevel_stack_has<system_menu_t>();
}

bool toplevel_open_system_menu()
{
    if (toplevel_has_system_menu()) return false;
    toplevel_menu_stack_push(std::make_shared<system_menu_t>());
    return true;
}

bool toplevel_can_open_system_menu()
{
    if (toplevel_has_save_load_menu()) return false;
    if (toplevel_has_system_menu()) {
        for (const auto& menu : toplevel_menu_stack())
            if (menu->group() != 0 && !dynamic_cast<system_menu_t*>(menu.get())) return false;
        return true;
    }
    return !system_flag_set(script::DisableSystemMenu);
}

bool toplevel_toggle_system_menu()
{
    if (toplevel_has_system_menu()) return toplevel_close_all(0);
    return toplevel_can_open_system_menu() && toplevel_open_system_menu();
}

} // namespace halvex::system
