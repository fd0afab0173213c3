#include "system/title/title_cursor.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/registry.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"

#include <cstdlib>

namespace halvex::system {
namespace {

constexpr int page_up_key = 33, page_down_key = 34;
constexpr std::int32_t page_back_result = 1001, page_next_result = 1002;
constexpr int skip_speed = 10;

bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Whether `to` lies strictly in the direction from `from`.
bool lies_towards(int direction, LONG from_x, LONG from_y, LONG to_x, LONG to_y)
{
    switch (direction) {
    case 0: return to_x < from_x;
    case 1: return to_y < from_y;
    case 2: return from_x < to_x;
    default: return from_y < to_y;
    }
}

void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    PostMessageA(app::main_window, message, wparam, lparam);
}

struct stick_axis_t {
    double timer = 0;
    bool first = true;
};
stick_axis_t horizontal_axis, vertical_axis;

// One axis of the stick: a step when its timer has run out and it is pushed past the threshold.
int stick_step(stick_axis_t& axis, LONG position, LONG threshold, bool present, double dt)
{
    int step = 0;
    if (axis.timer == 0) {
        if (!present || (position > -threshold && position < threshold)) {
            axis.first = true;
        } else {
            step = position <= -threshold ? -1 : 1;
            const auto& delays = di_application().repeat;
            axis.timer = axis.first ? delays.first : delays.interval;
            axis.first = false;
        }
    }
    if (axis.timer > 0) axis.timer = std::max(0.0, axis.timer - dt);
    return step;
}

bool button_held(const BYTE* buttons, int i)
{
    return (buttons[i] & 0x80) != 0;
}

} // namespace
} // namespace halvex::system

using namespace halvex::system;

void CCursor::AddTarget(const RECT& rect, std::int32_t hot_key)
{
    SCursorTarget t;
    t.rect = rect;
    t.cx = (rect.left + rect.right) / 2;
    t.cy = (rect.top + rect.bottom) / 2;
    t.hot_key = hot_key;
    targets.push_back(t);
}

std::int32_t CCursor::NeighbourOverlapping(std::size_t index, int direction) const
{
    const SCursorTarget& from = targets[index];
    std::int32_t best = SCursorTarget::unset;
    long long best_distance = 0;
    for (std::size_t p = 0; p < targets.size(); ++p) {
        if (p == index) continue;
        const SCursorTarget& to = targets[p];
        const bool across = direction == 1 || direction == 3
                                ? to.rect.right >= from.rect.left && from.rect.right >= to.rect.left
                                : to.rect.bottom >= from.rect.top && from.rect.bottom >= to.rect.top;
        if (!across || !lies_towards(direction, from.cx, from.cy, to.cx, to.cy)) continue;
        const long long dx = to.cx - from.cx, dy = to.cy - from.cy;
        const long long distance = dx * dx + dy * dy;
        if (best == SCursorTarget::unset || distance < best_distance) best = std::int32_t(p), best_distance = distance;
    }
    return best;
}

std::int32_t CCursor::NeighbourNearest(std::size_t index, int direction) const
{
    const SCursorTarget& from = targets[index];
    std::int32_t best = SCursorTarget::unset;
    double best_distance = 0;
    for (std::size_t p = 0; p < targets.size(); ++p) {
        if (p == index) continue;
        const SCursorTarget& to = targets[p];
        if (!lies_towards(direction, from.cx, from.cy, to.cx, to.cy)) continue;
        const double dx = double(to.cx) - from.cx, dy = double(to.cy) - from.cy;
        const double distance = dx * dx + dy * dy;
        if (best == SCursorTarget::unset || distance < best_distance) best = std::int32_t(p), best_distance = distance;
    }
    return best;
}

const RECT* CCursor::TargetRect(std::size_t index) const
{
    return index < targets.size() ? &targets[index].rect : nullptr;
}

void CCursor::MovePointerTo(HWND window, const RECT& rect)
{
    const LONG x = (rect.left + rect.right) / 2, y = rect.bottom - 1;
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, LPARAM((y << 16) | (x & 0xFFFF)));
}

bool CCursor::OnKey(HWND window, POINT pointer, int key)
{
    if (targets.empty()) return false;
    for (const SCursorTarget& t : targets) {
        if (t.hot_key == 0 || t.hot_key != key) continue;
        MovePointerTo(window, t.rect);
        PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
        PostMessageA(window, WM_LBUTTONUP, 0, 0);
        return true;
    }
    int position = -1;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) {
            position = int(i);
            break;
        }
    if (position < 0) return false;
    if (position == 4) {
        PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
        PostMessageA(window, WM_LBUTTONUP, 0, 0);
        return true;
    }
    if (position == 5) {
        PostMessageA(window, WM_RBUTTONDOWN, 0, 0);
        PostMessageA(window, WM_RBUTTONUP, 0, 0);
        return true;
    }
    std::size_t destination = targets.size();
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (contains(targets[i].rect, pointer)) {
            destination = std::size_t(targets[i].neighbours[position]);
            break;
        }
    if (destination == targets.size()) {
        // Off every item: the nearest one that way, else the nearest one at all.
        long long best_distance = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const SCursorTarget& t = targets[i];
            if (contains(t.rect, pointer) || !lies_towards(position, pointer.x, pointer.y, t.cx, t.cy)) continue;
            const long long dx = t.cx - pointer.x, dy = t.cy - pointer.y;
            if (destination == targets.size() || dx * dx + dy * dy < best_distance)
                destination = i, best_distance = dx * dx + dy * dy;
        }
    }
    if (destination == targets.size()) {
        double best_distance = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const double dx = double(targets[i].cx) - pointer.x, dy = double(targets[i].cy) - pointer.y;
            if (destination == targets.size() || dx * dx + dy * dy < best_distance)
                destination = i, best_distance = dx * dx + dy * dy;
        }
    }
    if (const RECT* rect = TargetRect(destination)) MovePointerTo(window, *rect);
    return true;
}

namespace halvex::system {

void title_end_add_items()
{
    STitleState* state = title_state();
    if (!state) return;
    CCursor& cursor = state->cursor;
    cursor.targets.clear();
    for (const auto& item : state->items) {
        if (item->left_result == -1) continue;
        const std::int32_t hot = item->left_result == page_back_result   ? page_up_key
                                 : item->left_result == page_next_result ? page_down_key
                                                                         : 0;
        cursor.AddTarget(item->rect, hot);
    }
    for (std::size_t i = 0; i < cursor.targets.size(); ++i)
        for (int j = 0; j < 4; ++j) {
            std::int32_t n = cursor.NeighbourOverlapping(i, j);
            if (n == SCursorTarget::unset) n = cursor.NeighbourNearest(i, j);
            cursor.targets[i].neighbours[j] = n == SCursorTarget::unset ? std::int32_t(i) : n;
        }
}

title_stick_steps_t title_stick_repeat(double dt)
{
    const DIApplication& di = di_application();
    const LONG threshold = std::max<LONG>(1, di.pad_state.range * 9 / 10);
    const bool present = di.has_di_pad || di.has_xinput_pad;
    title_stick_steps_t steps;
    steps.horizontal = stick_step(horizontal_axis, di.pad_state.stick_x, threshold, present, dt);
    LONG y = di.pad_state.stick_y;
    bool vertical_present = present;
    const bool wheel_turned = app::shell_settings().WheelEnable && di.mouse_state.wheel != 0;
    if (wheel_turned && vertical_axis.timer == 0) {
        y = di.mouse_state.wheel > 0 ? -threshold : threshold;
        vertical_present = true;
    }
    steps.vertical = stick_step(vertical_axis, y, threshold, vertical_present, dt);
    if (wheel_turned && steps.vertical != 0) {
        // Every notch steps at once.
        vertical_axis.timer = 0;
        vertical_axis.first = true;
    }
    if (steps.horizontal != 0 && steps.vertical != 0) {
        if (std::abs(y) > std::abs(di.pad_state.stick_x))
            steps.horizontal = 0;
        else
            steps.vertical = 0;
    }
    return steps;
}

void title_reset_stick()
{
    horizontal_axis = {};
    vertical_axis = {};
}

double title_pump_input(double dt)
{
    const DIApplication& di = di_application();
    const BYTE* keys = di.keyboard_state;
    const BYTE* keys_before = di.keyboard_prev;
    const BYTE* mouse = di.mouse_state.buttons;
    const BYTE* mouse_before = di.mouse_state.buttons_prev;
    auto key_pressed = [&](int code) { return button_held(keys, code) && !button_held(keys_before, code); };
    auto mouse_pressed = [&](int b) { return button_held(mouse, b) && !button_held(mouse_before, b); };
    auto mouse_released = [&](int b) { return !button_held(mouse, b) && button_held(mouse_before, b); };

    if (title_input_lock()) {
        bool held = button_held(keys, DIK_NUMPADENTER) || button_held(keys, DIK_BACK) || button_held(keys, DIK_SPACE);
        for (int b = 0; b < 8; ++b)
            held = held || pad_button_down(b);
        for (int b : {0, 1, 3, 4})
            held = held || button_held(mouse, b);
        if (!held) title_input_lock() = false;
        if (STitleState* state = title_state()) state->left_held = state->right_held = 0;
    }

    const int skip_key = key_custom_entry(6);
    const bool skipping = (GetAsyncKeyState(VK_CONTROL) & 0x8000) || (skip_key < 256 && button_held(keys, skip_key)) ||
                          pad_button_down(2);
    const double title_dt = skipping ? skip_speed * dt : dt;

    const title_stick_steps_t steps = title_stick_repeat(title_dt);
    if (steps.horizontal) post(WM_KEYDOWN, steps.horizontal < 0 ? 37 : 39);
    if (steps.vertical) post(WM_KEYDOWN, steps.vertical < 0 ? 38 : 40);

    if (mouse_pressed(0)) post(WM_LBUTTONDOWN);
    if (mouse_released(0)) post(WM_LBUTTONUP);
    if (mouse_pressed(1)) post(WM_RBUTTONDOWN);
    if (mouse_released(1)) post(WM_RBUTTONUP);

    if (pad_button_pressed(0) || pad_button_pressed(3) || key_pressed(DIK_NUMPADENTER)) post(WM_KEYDOWN, 13);
    if (pad_button_pressed(1) || pad_button_pressed(2) || key_pressed(DIK_BACK) || key_pressed(DIK_SPACE))
        post(WM_KEYDOWN, 27);
    if (mouse_pressed(3) || pad_button_pressed(4) || pad_button_pressed(6)) post(WM_KEYDOWN, page_up_key);
    if (mouse_pressed(4) || pad_button_pressed(5) || pad_button_pressed(7)) post(WM_KEYDOWN, page_down_key);
    return title_dt;
}

} // namespace halvex::system
