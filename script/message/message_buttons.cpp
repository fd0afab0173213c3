// The button bar of the lower message window: enabling, hover, press and release, the
// sliding auto-hide and the actions of the eight buttons.
#include "app/cursor.h"
#include "app/hooks.h"
#include "app/process.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/format.h"
#include "graphics/input/di_application.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/scenario/scenario_state.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>

namespace halvex::script {

namespace {

const char* const button_names[message_button_count] = {"SKIP", "AUTO",  "LOG",  "MENU",
                                                        "SAVE", "QSAVE", "LOAD", "QLOAD"};
const char* const state_names[4] = {"ENABLE", "OVER", "DOWN", "DOWN"};

bool empty_rect(const RECT& r)
{
    return r.left >= r.right && r.top >= r.bottom;
}

bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// S: the scenario is on top and no system, save or load menu is open.
bool scenario_on_top()
{
    const CProcess* top = top_process();
    return top && top->name == "Script" && !system_menu_open();
}

void refresh_animation(int index)
{
    auto& bar = button_bar();
    ISprite* sprite = bar.sprites[index];
    if (!sprite) return;
    const std::string name = bar.enabled[index]
                                 ? halvex::format("%s_%s", button_names[index], state_names[bar.states[index]])
                                 : halvex::format("%s_DISABLE", button_names[index]);
    if (!sprite->SetAnimationByName(name.c_str(), ISprite::flag_playing, 0.0)) sprite->frame = -1;
}

void set_state(int index, int state)
{
    auto& bar = button_bar();
    if (index < 0 || index >= message_button_count || state < 0 || state > 3 || bar.states[index] == state) return;
    bar.states[index] = state;
    refresh_animation(index);
    const auto& s = scenario();
    if (state == 1 && bar.enabled[index] && !s.flags[MsgSkipFlag] && !(index == 1 && s.flags[MsgAutoMode]))
        play_interface_sound("se004");
}

bool rule_enabled(int index)
{
    const auto& s = scenario();
    const bool I = scenario_on_top() && !s.flags[DisableInput];
    const bool log_open = GetMessageLog().IsViewOpen();
    switch (index) {
    case 0: return s.flags[MsgSkipMode] || (I && !s.flags[DisableSkip] && !log_open && classic_menus_idle());
    case 1: return s.flags[MsgAutoMode] || (I && !log_open && classic_menus_idle());
    case 2: return I && !s.flags[DisableLog] && !GetMessageLog().entries.empty();
    default: return IsMessageButtonAvailable(index);
    }
}

bool left_down(const BYTE* buttons)
{
    return (buttons[0] & 0x80) != 0;
}

} // namespace

button_bar_t& button_bar()
{
    static button_bar_t bar;
    return bar;
}

void DestroyMessageButtons()
{
    auto& bar = button_bar();
    for (auto*& sprite : bar.sprites) {
        delete sprite;
        sprite = nullptr;
    }
    bar.pressed = message_button_count;
}

void ResetMessageButtons()
{
    DestroyMessageButtons();
    button_bar() = button_bar_t{};
}

RECT MessageButtonRect(int index)
{
    RECT r{0, 0, 0, 0};
    if (index < 0 || index >= message_button_count) return r;
    const ISprite* sprite = button_bar().sprites[index];
    if (!sprite || !sprite->data || sprite->frame < 0) return r;
    r = RECT{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    for (const SpriteCell& cell : sprite->data->cells) {
        if (cell.id != sprite->frame) continue;
        const float x0 = sprite->position[0] + cell.offset_x * sprite->scale[0];
        const float y0 = sprite->position[1] + cell.offset_y * sprite->scale[1];
        r.left = std::min(r.left, LONG(x0));
        r.top = std::min(r.top, LONG(y0));
        r.right = std::max(r.right, LONG(x0 + cell.width() * sprite->scale[0]));
        r.bottom = std::max(r.bottom, LONG(y0 + cell.height() * sprite->scale[1]));
    }
    if (r.left > r.right) r = RECT{0, 0, 0, 0};
    return r;
}

bool IsMessageWindowActive()
{
    const MessageBank& bank = current_bank();
    return bank.state == 2 && bank.text_texture && bank.line_count > 0 && scenario().ramp_timer == 0.0f &&
           !GetMessageLog().IsViewOpen();
}

bool IsMessageButtonAvailable(int index)
{
    const auto& s = scenario();
    const bool S = scenario_on_top();
    const bool menu = S && can_open_system_menu();
    switch (index) {
    case 0:
    case 1:
    case 2: return rule_enabled(index);
    case 3: return menu;
    case 4: return menu && s.flags[SaveEnable];
    case 5: return S && s.flags[SaveEnable];
    case 6: return menu && s.flags[LoadEnable];
    case 7: return S && s.flags[LoadEnable] && quick_save_exists();
    default: return false;
    }
}

void UpdateMessageButtonEnables()
{
    auto& bar = button_bar();
    for (int i = 0; i < message_button_count; ++i) {
        const bool enabled = rule_enabled(i);
        if (enabled != bar.enabled[i]) {
            bar.enabled[i] = enabled;
            refresh_animation(i);
            return;
        }
    }
}

void RefreshMessageButtonStates()
{
    auto& bar = button_bar();
    const auto& s = scenario();
    if (s.flags[MsgSkipFlag])
        bar.states[0] = 3;
    else if (bar.states[0] == 3)
        bar.states[0] = 0;
    if (s.flags[MsgAutoMode])
        bar.states[1] = 3;
    else if (bar.states[1] == 3)
        bar.states[1] = 0;
    for (int i = 0; i < message_button_count; ++i)
        refresh_animation(i);
}

int UpdateMessageButtonHover(bool active, bool ignore_availability, POINT mouse)
{
    auto& bar = button_bar();
    int hovered = message_button_count;
    if (IsMessageWindowActive() && bar.show >= 0.9) {
        const bool cursor_in_use = app::cursor_state.state != 0;
        for (int i = 0; i < message_button_count; ++i) {
            if ((active || cursor_in_use) && (ignore_availability || IsMessageButtonAvailable(i)) &&
                contains(MessageButtonRect(i), mouse))
                hovered = i;
        }
    }
    for (int i = 0; i < message_button_count; ++i)
        if (bar.states[i] != 2) set_state(i, i == hovered ? 1 : 0);
    if (scenario().flags[MsgSkipFlag]) set_state(0, 3);
    if (scenario().flags[MsgAutoMode]) set_state(1, 3);
    return hovered;
}

void HandleMessageButtonInput(bool& handled, POINT mouse, double dt)
{
    auto& bar = button_bar();
    HandleMessageButtonKeys(handled, mouse, dt);
    if (handled) {
        if (bar.pressed < message_button_count) set_state(bar.pressed, 0);
        bar.pressed = message_button_count;
        return;
    }
    const auto& mouse_state = di_application().mouse_state;
    const bool down = left_down(mouse_state.buttons);
    const bool was_down = left_down(mouse_state.buttons_prev);
    const int hover = UpdateMessageButtonHover(false, false, mouse);
    if (down && !was_down) {
        if (hover < message_button_count) {
            if (bar.pressed < message_button_count) set_state(bar.pressed, 0);
            bar.pressed = hover;
            set_state(hover, 2);
            handled = true;
        } else if (UpdateMessageButtonHover(false, true, mouse) < message_button_count) {
            UpdateMessageButtonHover(false, false, mouse);
            play_interface_sound("se003");
            handled = true;
        }
        return;
    }
    if (bar.pressed >= message_button_count) return;
    if (down) {
        set_state(bar.pressed, hover == bar.pressed ? 2 : 0);
        return;
    }
    const int pressed = bar.pressed;
    bar.pressed = message_button_count;
    set_state(pressed, hover == pressed ? 1 : 0);
    if (hover == pressed) {
        DoMessageButton(pressed, true);
        handled = true;
    }
}

namespace {

// The union of the buttons' rectangles where the bar rests (fully shown).
RECT resting_union()
{
    auto& bar = button_bar();
    const RECT canvas = canvas_rect();
    RECT u{0, 0, 0, 0};
    for (int i = 0; i < message_button_count; ++i) {
        ISprite* sprite = bar.sprites[i];
        if (!sprite) continue;
        const float x = sprite->position[0], y = sprite->position[1];
        sprite->position[0] = float(canvas.left), sprite->position[1] = float(canvas.bottom);
        const RECT r = MessageButtonRect(i);
        sprite->position[0] = x, sprite->position[1] = y;
        if (empty_rect(r)) continue;
        if (empty_rect(u)) u = r;
        u.left = std::min(u.left, r.left), u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right), u.bottom = std::max(u.bottom, r.bottom);
    }
    return u;
}

int bar_side(const RECT& u)
{
    if (empty_rect(u)) return 0;
    if (u.right - u.left < u.bottom - u.top) return (u.left + u.right) / 2 < 640 ? -2 : -1;
    const MessageBank& bank = message_bank(0);
    return (u.top + u.bottom) / 2 < bank.points[2].y + message_line_pitch() ? 1 : 2;
}

// Pushes the bar off by (1 − show) of its own size toward its side.
void place_bar(const RECT& u, int side)
{
    auto& bar = button_bar();
    const double off = 1.0 - bar.show;
    double dx = 0, dy = 0;
    switch (side) {
    case -2: dx = -off * (u.right - u.left); break;
    case -1: dx = off * (u.right - u.left); break;
    case 1: dy = -off * (u.bottom - u.top); break;
    case 2: dy = off * (u.bottom - u.top); break;
    default: break;
    }
    const RECT canvas = canvas_rect();
    for (ISprite* sprite : bar.sprites) {
        if (!sprite) continue;
        sprite->position[0] = float(canvas.left + dx);
        sprite->position[1] = float(canvas.bottom + dy);
    }
}

} // namespace

int message_bar_side()
{
    return bar_side(resting_union());
}

void UpdateMessageButtonAutoHide(POINT mouse, double dt)
{
    auto& bar = button_bar();
    if (!app::shell_settings().MsgBtnAutoHide) {
        if (bar.show != 1.0) {
            bar.show = 1.0;
            place_bar(resting_union(), 0);
        }
        return;
    }
    if (!IsMessageWindowActive()) return;
    const RECT u = resting_union();
    const int side = bar_side(u);
    const LONG m16 = LONG(canvas_scale() * 16), m32 = LONG(canvas_scale() * 32);
    RECT zone{0, 0, 0, 0};
    switch (side) {
    case 1: zone = RECT{-m16, (u.top >= m32 ? u.top : 0) - m16, 1280 + m16, u.bottom + m16}; break;
    case 2: zone = RECT{-m16, u.top - m16, 1280 + m16, (720 - u.bottom < m32 ? 720 : u.bottom) + m16}; break;
    case -2: zone = RECT{(u.left >= m32 ? u.left : 0) - m16, -m16, u.right + m16, 720 + m16}; break;
    case -1: zone = RECT{u.left - m16, -m16, (1280 - u.right < m32 ? 1280 : u.right) + m16, 720 + m16}; break;
    default: break;
    }
    const double step = dt / 0.2;
    bar.show = contains(zone, mouse) ? std::min(1.0, bar.show + step) : std::max(0.0, bar.show - step);
    place_bar(u, side);
}

bool DoMessageButton(int index, bool press)
{
    auto& s = scenario();
    auto& log = GetMessageLog();
    bool accepted = false;
    switch (index) {
    case 0:
    case 1:
        if (index == 0)
            ToggleSkipMode();
        else
            ToggleAutoMode();
        play_interface_sound("se001");
        return true;
    case 2:
        if (!press && log.IsViewOpen()) {
            CloseBacklogView();
            play_interface_sound("se002");
            return true;
        }
        if (press && !log.IsViewOpen() && !log.entries.empty() && backlog_open_conditions()) {
            OpenBacklogView(false);
            play_interface_sound("se001");
            return true;
        }
        break;
    case 3:
        if (press && toggle_system_menu()) {
            play_interface_sound("se001");
            accepted = true;
        }
        break;
    case 5:
    case 7:
        if (index == 5 ? app::window_system().save_load_menu_command(40400, -1, -1)
                       : app::window_system().save_load_menu_command(40200, 1, -1))
            return true;
        break;
    default: break;
    }
    (void)s;
    if (!accepted) play_interface_sound("se003");
    return accepted;
}

void DrawMessageButtons(int alpha)
{
    auto& bar = button_bar();
    const int a = std::clamp(int(alpha * bar.show), 0, 255);
    for (int i = message_button_count - 1; i >= 0; --i) {
        ISprite* sprite = bar.sprites[i];
        if (!sprite || sprite->frame < 0) continue;
        sprite->colour = (sprite->colour & 0x00FFFFFFu) | (std::uint32_t(a) << 24);
        sprite->Draw(true);
    }
}

} // namespace halvex::script
