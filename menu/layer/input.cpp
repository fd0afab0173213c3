// The input half of the widget layer's frame step: the state of keyboard, mouse and pad
// becomes a queue of menu input events handed to the front group's widgets.
#include "app/cursor.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "base/clock.h"
#include "base/seams.h"
#include "graphics/input/di_application.h"
#include "menu/layer/advancable.h"
#include "menu/layer/input_services.h"
#include "menu/layer/widgets.h"
#include "platform/window/window.h"

#include <climits>
#include <cmath>

namespace menu2 {
namespace {

real_input_services_t real_services;
halvex::seams::slot_t<input_services_t> services_slot(real_services);

bool held(const DIApplication& di, int key)
{
    return (di.keyboard_state[key] & 0x80) != 0;
}

bool pad(const DIApplication& di, int button)
{
    return (di.pad_state.state.rgbButtons[button] & 0x80) != 0;
}

bool mouse(const DIApplication& di, int button)
{
    return (di.mouse_state.buttons[button] & 0x80) != 0;
}

std::uint32_t modifiers(const DIApplication& di)
{
    std::uint32_t m = 0;
    if (held(di, DIK_LSHIFT) || held(di, DIK_RSHIFT)) m |= MOD_SHIFT;
    if (held(di, DIK_LCONTROL) || held(di, DIK_RCONTROL)) m |= MOD_CONTROL;
    if (held(di, DIK_LMENU) || held(di, DIK_RMENU)) m |= MOD_ALT;
    if (mouse(di, 0)) m |= MOD_LEFT_BUTTON;
    if (mouse(di, 1)) m |= MOD_RIGHT_BUTTON;
    if (mouse(di, 2)) m |= MOD_MIDDLE_BUTTON;
    return m;
}

} // namespace

double real_input_services_t::clock()
{
    return now_seconds();
}

DIApplication* real_input_services_t::input_layer()
{
    return &di_application();
}

bool real_input_services_t::pointer(POINT& out)
{
    HWND window = halvex::app::main_window;
    if (!window || GetActiveWindow() != window) return false;
    return GetCursorPos(&out) && ScreenToClient(window, &out);
}

void real_input_services_t::set_cursor_kind(int kind)
{
    halvex::app::set_cursor_kind(kind);
}

void set_input_services(input_services_t* services)
{
    services_slot.install("set_input_services", services);
}

input_services_t& input_services()
{
    return *services_slot;
}

void reset_input_services()
{
    set_input_services(nullptr);
}

// The stick's direction as an input id (0 when not deflected). Computed in float32 with
// these constants: boundary angles then fall into the sector they belong to.
int StickDirection(long x, long y, long min, long max)
{
    auto axis = [&](long v) {
        return v >= 0 ? (max ? float(v) / float(max) : 0.0f) : (min ? float(v) / float(-min) : 0.0f);
    };
    const float fx = axis(x), fy = axis(y);
    if (!(std::hypot(fx, fy) >= 0.5f)) return 0;
    float angle = std::atan2(fy, fx);
    if (!std::isnan(angle)) {
        while (angle < 0.0f)
            angle += 6.2831855f;
        angle = std::fmod(angle, 6.2831855f);
    }
    if (angle >= 0.7853982f && angle < 2.3561945f) return INPUT_DOWN;
    if (angle >= 2.3561945f && angle < 3.9269907f) return INPUT_LEFT;
    if (angle >= 3.9269907f && angle < 5.497787f) return INPUT_UP;
    return INPUT_RIGHT;
}

void CWidgets::ResetInput()
{
    if (!input_active) return;
    menu2_guard_t guard(menu2_lock());
    input_active = false;
    DIApplication* di = input_services().input_layer();
    wheel_accumulator = di ? di->mouse_state.wheel_rest : 0;
    key_states.fill(0);
    event_queue.clear();
    force_pointer_event = true;
    if (pointer_over_widget) {
        pointer_over_widget = false;
        if (last_cursor_kind == 2) {
            std::shared_ptr<CWidget> owner = pointer_owner.lock();
            pointer_owner.reset();
            auto* mixin = dynamic_cast<CHasChangeMouseCursor*>(owner.get());
            if (!(mixin && mixin->change_mouse_cursor && mixin->change_mouse_cursor(false))) {
                last_cursor_kind = 1;
                input_services().set_cursor_kind(1);
            }
        }
    }
}

void CWidgets::UpdateWidgets(double seconds)
{
    UpdateInput();
    UpdateBalloon(seconds);
    if (!LiveAdvancablesEmpty()) AdvanceAll(seconds);
}

void CWidgets::UpdateInput()
{
    if (Empty()) {
        ResetInput();
        return;
    }
    DIApplication* layer = input_services().input_layer();
    if (!layer) return;
    const DIApplication& di = *layer;
    menu2_guard_t guard(menu2_lock());
    input_active = true;

    // Pointer warp: a new (or asking) widget of the front group moves the pointer onto its
    // cursor once it has been drawn; the offer lapses after two drawn frames without one.
    if (mouse_move_countdown > 0) {
        if (Empty()) {
            mouse_move_countdown = 0;
        } else {
            const std::uint32_t front_group = FrontWidget()->group;
            bool offer = true, drawn_seen = false, request_found = false;
            PassWidgets(false, [&](CWidget* w) {
                if (!offer || w->drawn_frame != last_draw_frame) return true;
                drawn_seen = true;
                if (w->mouse_move_request != 0 && w->IsActive() && w->group == front_group) {
                    request_found = true;
                    if (w->MoveMouseToCursor(w->mouse_move_request == 2, w->mouse_move_force)) offer = false;
                }
                return true;
            });
            if (request_found)
                mouse_move_countdown = 0;
            else if (drawn_seen)
                --mouse_move_countdown;
            if (mouse_move_countdown < 1)
                PassWidgets(false, [](CWidget* w) {
                    w->mouse_move_request = 0;
                    return true;
                });
        }
    }

    const std::uint32_t mods = modifiers(di);
    POINT p{INT_MIN, INT_MIN};
    if (!input_services().pointer(p)) p = POINT{INT_MIN, INT_MIN};
    const int px = int(p.x), py = int(p.y);
    if (px == last_pointer_x && py == last_pointer_y) {
        if (force_pointer_event) {
            event_queue.push_back(SInputEvent{INPUT_POINTER_MOVED, mods | EVENT_SYNTHETIC, px, py});
            pointer_over_widget = false;
        }
    } else {
        last_pointer_x = px;
        last_pointer_y = py;
        event_queue.push_back(SInputEvent{INPUT_POINTER_MOVED, mods, px, py});
        pointer_over_widget = false;
    }
    force_pointer_event = false;

    const int stick =
        StickDirection(di.pad_state.stick_x, di.pad_state.stick_y, -di.pad_state.range, di.pad_state.range);
    const bool shift = (mods & MOD_SHIFT) != 0;
    bool down[input_id_count] = {};
    down[INPUT_UP] = held(di, DIK_UP) || held(di, DIK_NUMPAD8) || stick == INPUT_UP;
    down[INPUT_DOWN] = held(di, DIK_DOWN) || held(di, DIK_NUMPAD2) || stick == INPUT_DOWN;
    down[INPUT_LEFT] = held(di, DIK_LEFT) || held(di, DIK_NUMPAD4) || stick == INPUT_LEFT;
    down[INPUT_RIGHT] = held(di, DIK_RIGHT) || held(di, DIK_NUMPAD6) || stick == INPUT_RIGHT;
    down[INPUT_PAGE_UP] = (held(di, DIK_PRIOR) && !shift) || pad(di, 4) || mouse(di, 4);
    down[INPUT_PAGE_DOWN] = (held(di, DIK_NEXT) && !shift) || pad(di, 5) || mouse(di, 3);
    down[INPUT_PAGE_LEFT] = held(di, DIK_PRIOR) && shift;
    down[INPUT_PAGE_RIGHT] = held(di, DIK_NEXT) && shift;
    down[INPUT_FIRST_ROW] = held(di, DIK_HOME) && !shift;
    down[INPUT_LAST_ROW] = held(di, DIK_END) && !shift;
    down[INPUT_FIRST_COLUMN] = held(di, DIK_HOME) && shift;
    down[INPUT_LAST_COLUMN] = held(di, DIK_END) && shift;
    down[INPUT_PREVIOUS_MENU] = (held(di, DIK_TAB) && shift) || pad(di, 6);
    down[INPUT_NEXT_MENU] = (held(di, DIK_TAB) && !shift) || pad(di, 7);
    down[INPUT_DECIDE] = held(di, DIK_RETURN) || held(di, DIK_NUMPADENTER) || pad(di, 0) || pad(di, 3);
    down[INPUT_CANCEL] = held(di, DIK_ESCAPE) || held(di, DIK_BACK) || held(di, DIK_SPACE) || pad(di, 1) || pad(di, 2);
    down[INPUT_LEFT_CLICK] = mouse(di, 0);
    down[INPUT_RIGHT_CLICK] = mouse(di, 1);
    static constexpr int pairs[][2] = {{3, 4},   {1, 2},   {19, 20}, {9, 10}, {11, 12},
                                       {13, 14}, {15, 16}, {17, 18}, {21, 22}};
    for (const auto& pr : pairs)
        if (down[pr[0]] && down[pr[1]]) down[pr[0]] = down[pr[1]] = false;

    for (int id = 1; id < input_id_count; ++id) {
        if (down[id]) continue;
        if (key_states[id] == 2) event_queue.push_back(SInputEvent{id, mods, px, py});
        key_states[id] = 1;
    }
    auto clock = [] { return input_services().clock(); };
    for (int id = 1; id < input_id_count; ++id) {
        if (!down[id]) continue;
        if (key_states[id] == 1) {
            key_states[id] = 2;
            next_repeat[id] = clock() + di.repeat.first;
            event_queue.push_back(SInputEvent{id, mods | EVENT_PRESSED, px, py});
        } else if (key_states[id] == 2 && clock() >= next_repeat[id]) {
            // A late frame moves the schedule half-way towards now instead of firing a burst.
            const double t = next_repeat[id];
            next_repeat[id] = t + di.repeat.interval + (clock() - t) * 0.5;
            event_queue.push_back(SInputEvent{id, mods | EVENT_KIND_MASK, px, py});
        }
    }

    const int step = di.mouse_state.wheel_step, rest = di.mouse_state.wheel_rest;
    if (halvex::app::shell_settings().WheelEnable && step > 0) {
        auto emit = [&](int id) {
            if (key_states[id] == 2) {
                event_queue.push_back(SInputEvent{id, mods | EVENT_KIND_MASK, px, py});
            } else {
                event_queue.push_back(SInputEvent{id, mods | EVENT_PRESSED, px, py});
                event_queue.push_back(SInputEvent{id, mods, px, py});
            }
        };
        wheel_accumulator += int(di.mouse_state.wheel);
        if (wheel_accumulator < -step) {
            wheel_accumulator = rest;
            emit(INPUT_WHEEL_BACKWARD);
        }
        if (wheel_accumulator > step) {
            wheel_accumulator = -rest;
            emit(INPUT_WHEEL_FORWARD);
        }
    }

    // Dispatch to the front group's active widgets drawn last frame, until one consumes.
    std::weak_ptr<CWidget> target;
    bool target_collected = false;
    if (!event_queue.empty()) {
        const std::uint32_t front_group = FrontWidget() ? FrontWidget()->group : 0;
        while (!event_queue.empty()) {
            const SInputEvent event = event_queue.front();
            event_queue.pop_front();
            std::uint32_t flags = 0;
            PassWidgets(false, [&](CWidget* w) {
                if (!w->IsActive() || w->group != front_group || w->group < input_floor ||
                    w->drawn_frame != last_draw_frame)
                    return true;
                flags = w->HandleEvent(event, flags) | HANDLE_NOT_FIRST;
                if (flags & HANDLE_POINTER_OVER) {
                    pointer_over_widget = true;
                    auto* mixin = dynamic_cast<CHasChangeMouseCursor*>(w);
                    if (!target_collected && mixin && mixin->change_mouse_cursor) {
                        target = w->weak_from_this();
                        target_collected = true;
                    }
                }
                return (flags & HANDLE_CONSUMED) == 0;
            });
        }
    }

    // The pointer picture: the widget under the pointer owns it.
    auto cursor_of = [](const std::shared_ptr<CWidget>& w) { return dynamic_cast<CHasChangeMouseCursor*>(w.get()); };
    auto set_kind = [&](int kind) {
        last_cursor_kind = kind;
        input_services().set_cursor_kind(kind);
    };
    if (pointer_over_widget) {
        std::shared_ptr<CWidget> t = target.lock();
        if (t) {
            std::shared_ptr<CWidget> owner = pointer_owner.lock();
            if (owner && owner != t && cursor_of(owner) && cursor_of(owner)->change_mouse_cursor)
                cursor_of(owner)->change_mouse_cursor(false);
            pointer_owner.reset();
            if (cursor_of(t)->change_mouse_cursor) {
                pointer_owner = t;
                if (cursor_of(t)->change_mouse_cursor(true)) return;
            }
            set_kind(2);
        } else {
            std::shared_ptr<CWidget> owner = pointer_owner.lock();
            if (owner && cursor_of(owner) && cursor_of(owner)->change_mouse_cursor &&
                cursor_of(owner)->change_mouse_cursor(true))
                return;
            set_kind(2);
        }
    } else {
        std::shared_ptr<CWidget> owner = pointer_owner.lock();
        pointer_owner.reset();
        if (owner && cursor_of(owner) && cursor_of(owner)->change_mouse_cursor &&
            cursor_of(owner)->change_mouse_cursor(false))
            return;
        set_kind(1);
    }
}

} // namespace menu2
