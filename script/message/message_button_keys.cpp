// Keyboard and pad on the button bar: left and right walk the buttons, activate runs the one
// under the cursor, cancel leaves the bar; and the cursor's resting place beside the bar.
#include "app/cursor.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "base/registry.h"
#include "graphics/input/di_application.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"

#include <algorithm>
#include <cstdlib>

namespace halvex::script {

namespace {

enum bar_key : int { key_none, key_left, key_right, key_activate, key_cancel };

KeyRepeat bar_repeat;

bool pressed(int code)
{
    return code > 0 && code < 256 && is_key_triggered(code);
}

bool rect_empty(const RECT& r)
{
    return r.left >= r.right && r.top >= r.bottom;
}

bool rect_contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT centre_of(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The button whose rectangle holds the point, available or not (the last wins); 8 for none.
int button_under(POINT p)
{
    int found = message_button_count;
    for (int i = 0; i < message_button_count; ++i)
        if (rect_contains(MessageButtonRect(i), p)) found = i;
    return found;
}

// The last of the frame's inputs in the order left, right, activate, cancel, stick left,
// stick right, pad activate, pad cancel.
int chosen_key()
{
    const auto& pad = di_application().pad_state;
    const LONG threshold = std::max<LONG>(1, pad.range * 9 / 10);
    int key = key_none;
    if (IsLeftKeyDown()) key = key_left;
    if (IsRightKeyDown()) key = key_right;
    if (pressed(DIK_RETURN) || pressed(DIK_NUMPADENTER) || pressed(key_custom_entry(4))) key = key_activate;
    if (pressed(DIK_ESCAPE) || pressed(DIK_BACK) || pressed(key_custom_entry(5))) key = key_cancel;
    if (pad.stick_x <= -threshold) key = key_left;
    if (pad.stick_x >= threshold) key = key_right;
    if (pad_button_pressed(0) || pad_button_pressed(3)) key = key_activate;
    if (pad_button_pressed(1) || pad_button_pressed(2)) key = key_cancel;
    return key;
}

void warp_cursor(POINT p)
{
    if (app::main_window) ClientToScreen(app::main_window, &p);
    SetCursorPos(p.x, p.y);
}

// Warped when the setting asks for no animation or the move wrapped round the bar.
void move_cursor(POINT target, bool wrapped)
{
    auto& bar = button_bar();
    if (!app::shell_settings().CursorAutoMove || wrapped) {
        warp_cursor(target);
        bar.cursor_move = 1;
    } else {
        app::cursor_glide.set(target.x, target.y);
        bar.cursor_move = 2;
    }
}

// Off the bar: beside the button, else a little above the canvas bottom.
void leave_bar(POINT mouse)
{
    POINT target;
    if (!MessageButtonAnchor(mouse, target)) target = POINT{mouse.x, LONG(canvas_rect().bottom - 24 * canvas_scale())};
    move_cursor(target, false);
}

// The nearest button strictly on the key's side of `from`; when there is none, the farthest
// on the other side (the walk wraps). Rectangles only count: enabled flags do not.
int neighbour(int from, bool toward_smaller, bool& wrapped)
{
    const int side = message_bar_side();
    const bool vertical = side == -2 || side == -1;
    auto coordinate = [&](int i) {
        const POINT c = centre_of(MessageButtonRect(i));
        return vertical ? c.y : c.x;
    };
    const LONG origin = coordinate(from);
    int best = message_button_count;
    LONG best_distance = 0;
    for (int i = 0; i < message_button_count; ++i) {
        if (i == from || rect_empty(MessageButtonRect(i))) continue;
        const LONG d = toward_smaller ? origin - coordinate(i) : coordinate(i) - origin;
        if (d > 0 && (best == message_button_count || d < best_distance)) best = i, best_distance = d;
    }
    wrapped = best == message_button_count;
    if (!wrapped) return best;
    for (int i = 0; i < message_button_count; ++i) {
        if (i == from || rect_empty(MessageButtonRect(i))) continue;
        const LONG d = toward_smaller ? coordinate(i) - origin : origin - coordinate(i);
        if (d > 0 && (best == message_button_count || d > best_distance)) best = i, best_distance = d;
    }
    return best;
}

int nearest_to(POINT mouse)
{
    int best = message_button_count;
    long long best_distance = 0;
    for (int i = 0; i < message_button_count; ++i) {
        const RECT r = MessageButtonRect(i);
        if (rect_empty(r)) continue;
        const POINT c = centre_of(r);
        const long long dx = c.x - mouse.x, dy = c.y - mouse.y;
        const long long d = dx * dx + dy * dy;
        if (best == message_button_count || d < best_distance) best = i, best_distance = d;
    }
    return best;
}

} // namespace

bool MessageButtonAnchor(POINT point, POINT& anchor)
{
    const int button = button_under(point);
    if (button >= message_button_count) return false;
    const RECT r = MessageButtonRect(button);
    const LONG step = LONG(24 * canvas_scale());
    anchor = point;
    switch (message_bar_side()) {
    case 1: anchor.y = r.bottom + step; break;
    case 2: anchor.y = r.top - step; break;
    case -2: anchor.x = r.right + step; break;
    case -1: anchor.x = r.left - step; break;
    default:
        anchor.y = r.bottom > canvas_rect().bottom - LONG(32 * canvas_scale()) ? r.top - step : r.bottom + step;
        break;
    }
    return true;
}

void MoveCursorToMessageButtons(POINT mouse)
{
    POINT anchor;
    if (system_menu_open() || !IsMessageWindowActive() || !MessageButtonAnchor(mouse, anchor)) return;
    auto& cursor = app::cursor_state;
    if (cursor.pad_active)
        cursor.pad_position = anchor;
    else
        warp_cursor(anchor);
    button_bar().cursor_move = 1;
}

void HandleMessageButtonKeys(bool& handled, POINT mouse, double dt)
{
    const auto& s = scenario();
    if (handled || system_menu_open() || !s.page_click_wait || s.flags[MsgAutoMode] || s.flags[MsgSkipFlag] ||
        !IsMessageWindowActive()) {
        bar_repeat.Update(dt, key_none);
        return;
    }
    int key = bar_repeat.Update(dt, chosen_key());
    if ((key == key_activate || key == key_cancel) && button_bar().show < 0.9) key = key_none;
    if (key == key_none) return;
    const int hovered = button_under(mouse);
    if (hovered >= message_button_count) {
        if (key != key_left && key != key_right) return;
        const int target = nearest_to(mouse);
        if (target < message_button_count) move_cursor(centre_of(MessageButtonRect(target)), false);
        return;
    }
    switch (key) {
    case key_cancel:
        leave_bar(mouse);
        play_interface_sound("se002");
        return;
    case key_activate:
        if (app::cursor_state.state == 0) return;
        if (!IsMessageButtonAvailable(hovered)) {
            play_interface_sound("se003");
            return;
        }
        handled = DoMessageButton(hovered, true);
        leave_bar(mouse);
        return;
    default: {
        bool wrapped = false;
        const int target = neighbour(hovered, key == key_left, wrapped);
        if (target < message_button_count) move_cursor(centre_of(MessageButtonRect(target)), wrapped);
        return;
    }
    }
}

} // namespace halvex::script
