#include "system/title/title_process.h"

#include "app/cursor.h"
#include "app/main_window.h"
#include "app/window_menu.h"
#include "base/name.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "graphics/device/application.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/title_data.h"
#include "script/functions/title_screen.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/scene.h"
#include "script/variables/script_variables.h"
#include "system/save/slot_menu.h"
#include "system/title/title_cursor.h"
#include "system/title/title_items.h"
#include "system/title/title_state.h"

#include <cstring>
#include <string>
#include <vector>

using namespace halvex;
using namespace halvex::system;

namespace {

constexpr const char code_word[] = "allshown";
constexpr UINT window_menu_message = 1024;
constexpr int menu_key = 93;
constexpr int escape_key = 27;

// Into the default layer, which the next scene starts from.
void capture_screen()
{
    halvex::script::CaptureLayer("BG", 0);
}

// "allshown" at the end of the typed characters opens every item; the flag file is left as
// it is until the next flag change.
void take_code_word()
{
    char* typed = halvex::app::typed_char_buffer;
    const std::size_t n = std::strlen(typed), w = sizeof code_word - 1;
    if (n < w || !halvex::names::equal(std::string_view(typed + n - w, w), code_word)) return;
    typed[0] = '\0';
    for (std::uint8_t& flag : halvex::script::title_lists().flags)
        flag = 0xFF;
}

void advance_motions(STitleState& state, double dt)
{
    for (auto& item : state.items)
        for (STitleMotion& m : item->motions) {
            if (m.duration == 0) continue;
            m.elapsed += float(dt);
            if (m.elapsed >= m.delay + m.duration) m.duration = 0;
        }
}

void update_effects(double dt)
{
    SetupEffectCamera();
    BindEffectLights();
    UpdateEffects(dt);
    InvalidateEffectCamera();
}

// Enters the script at the label as a call; a script name that resolves to nothing means the
// script running now. The wheel turned on the title does not count afterwards.
bool call_into(const std::string& script, const std::string& label)
{
    if (!EnsureScriptHost()) return false;
    halvex::script::scenario_services().reset_wheel();
    const std::string path = script.empty() ? std::string() : ScriptPath(script);
    return CallScriptLabel(path.empty() ? nullptr : path.c_str(), label.c_str()) == 1;
}

bool top_named(const char* a, const char* b = nullptr)
{
    const CProcess* top = top_process();
    return top && (top->name == a || (b && top->name == b));
}

POINT pointer_in_client(HWND window)
{
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}

// The window menu pop-up: the load sub-menu's commands in one list.
struct window_popup_t {
    CMenu* menu = nullptr;
    std::vector<UINT> commands;
} window_popup;

int window_popup_callback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    if (message == 1) {
        if (argument < 0 || std::size_t(argument) >= window_popup.commands.size()) return 0;
        if (menu->GetItem(int(argument)).flags & CMenuItem::flag_disabled) return 0;
        const UINT command = window_popup.commands[std::size_t(argument)];
        title_window_menu_close();
        PostMessageA(halvex::app::main_window, WM_COMMAND, command, 0);
        return 1;
    }
    if (message == 2) {
        title_window_menu_close();
        return 1;
    }
    return 0;
}

void add_popup_rows(CMenu& menu, const halvex::app::menu_t& source)
{
    for (const auto& item : source.items) {
        if (item.popup) {
            add_popup_rows(menu, *item.popup);
            continue;
        }
        if (item.command == 0) continue;
        CMenuItem row;
        row.text = item.text.c_str();
        row.flags = item.grayed ? CMenuItem::flag_disabled : 0;
        row.colour = item.grayed ? 0xFF808080 : 0xFFFFFFFF;
        menu.AddItem(row);
        window_popup.commands.push_back(item.command);
    }
}

} // namespace

namespace halvex::system {

void title_window_menu_popup()
{
    title_window_menu_close();
    app::menu_t& file = app::file_menu();
    update_save_slot_list(&file);
    const app::menu_t* load = file.sub_menu(0);
    if (!load) return;
    CMenu* menu = CMenu::Open(new CMenu(), CMenu::centred, 0, window_popup_callback, 0, 0);
    if (!menu) return;
    window_popup.menu = menu;
    add_popup_rows(*menu, *load);
    menu->Layout();
    menu->SetFocus();
}

bool title_window_menu_open()
{
    return window_popup.menu && CMenu::listed(window_popup.menu);
}

void title_window_menu_close()
{
    if (title_window_menu_open()) delete window_popup.menu;
    window_popup = {};
}

} // namespace halvex::system

CTitleProcess::CTitleProcess() : CProcess("Title") {}

CTitleProcess::~CTitleProcess()
{
    title_forget(this);
}

bool CTitleProcess::Update(double dt)
{
    title_drawn() = false;
    STitleState* state = title_state();
    if (!state) return true;
    take_code_word();
    const double title_dt = title_pump_input(dt);
    state->hover_time += title_dt;
    advance_motions(*state, title_dt);
    update_effects(title_dt);

    if (state->exit_requested) {
        Draw();
        capture_screen();
        title_forget(this);
        Release();
        return true;
    }

    if (top_named("Title")) {
        bool item_called = false, variant_called = false;
        const std::int32_t selected = state->selected;
        if (selected >= 0 && std::size_t(selected) < state->items.size() && !state->items[selected]->label.empty()) {
            const std::string script = state->items[selected]->script, label = state->items[selected]->label;
            // Before the jump: the script may make a new title state.
            state->last_called = selected;
            state->selected = -1;
            item_called = true;
            call_into(script, label);
        }
        auto& variants = script::title_me_menu_state();
        if (variants.chosen != -1) {
            set_script_variable("Result", std::uint32_t(variants.chosen));
            title_drop_tooltip();
            script::title_me_menu_reset();
            variant_called = call_into("title", "_mecall");
        }
        if (item_called || variant_called) Draw();
        if (item_called) capture_screen();
    }

    if (!title_drawn() && !top_named("Title", "SystemMenu")) {
        Draw();
        capture_screen();
        active = visible = 0;
    }
    return true;
}

bool CTitleProcess::Draw()
{
    title_drawn() = true;
    STitleState* state = title_state();
    if (!state) return true;
    title_draw_items(*state);
    if (CBalloon* tooltip = title_tooltip()) DrawBalloon(tooltip);
    return true;
}

LRESULT CTitleProcess::Message(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    STitleState* state = title_state();
    if (!state || app::dialog_box_depth > 0) return 1;
    if (script::title_me_menu_open_now() || title_window_menu_open()) return 1;
    const POINT p = pointer_in_client(window);
    const bool locked = title_input_lock();
    auto valid = [&](std::int32_t i) { return i >= 0 && std::size_t(i) < state->items.size(); };
    switch (message) {
    case WM_KEYDOWN: {
        const int key = int(wparam);
        if (!locked && (!focused_menu() || (key != 38 && key != 40)))
            state->cursor.OnKey(window, p, key == menu_key ? escape_key : key);
        return 1;
    }
    case WM_MOUSEMOVE: {
        const bool before = title_hover_clickable();
        const std::int32_t old = state->hover;
        title_update_hover(p);
        const bool after = title_hover_clickable();
        app::set_cursor_kind(after ? 2 : 1);
        if (after && (!before || state->hover != old)) script::play_interface_sound("se004");
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (locked) return 1;
        if (state->left_held) return 0;
        state->left_held = 1;
        const std::int32_t i = title_hit_test(p);
        if (i != -1) state->hover = i;
        state->pressed = i;
        return 0;
    }
    case WM_LBUTTONUP: {
        state->left_held = 0;
        if (locked) return 1;
        const std::int32_t j = title_hit_test_left(p);
        if (j == -1) {
            const std::int32_t old = state->hover;
            state->pressed = -1;
            state->hover = title_hit_test(p);
            if (state->hover != old) {
                state->hover_time = 0;
                title_drop_tooltip();
            }
        } else if (state->pressed != j) {
            state->hover = j;
            state->pressed = -1;
        } else {
            state->clicked = state->hover = state->selected = j;
            state->pressed = -1;
            if (valid(j)) set_script_variable("Result", std::uint32_t(state->items[j]->left_result));
            script::play_interface_sound("se001");
        }
        return 0;
    }
    case WM_RBUTTONDOWN: {
        if (locked) return 1;
        if (state->right_held) return 0;
        state->right_held = 1;
        const std::int32_t i = title_hit_test_right(p);
        if (i != -1) {
            state->selected = i;
            set_script_variable("Result", std::uint32_t(state->items[i]->right_result));
            script::play_interface_sound("se002");
        }
        return 0;
    }
    case WM_RBUTTONUP: state->right_held = 0; return 0;
    case window_menu_message: title_window_menu_popup(); return 0;
    default: return 1;
    }
}
