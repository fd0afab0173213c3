#include "graphics/input/di_application.h"

#include <algorithm>
#include <cstring>

key_repeat_delays_t key_repeat_delays(int system_delay, int system_speed)
{
    system_delay = std::clamp(system_delay, 0, 3);
    system_speed = std::clamp(system_speed, 0, 31);
    return key_repeat_delays_t{(system_delay + 1) * 0.25, 1.2 / (system_speed * 27.5 / 31.0 + 2.5)};
}

DIApplication& di_application()
{
    static DIApplication app;
    return app;
}

void DIApplication::Start()
{
    platform::input::start();
    repeat = key_repeat_delays(platform::input::keyboard_delay(), platform::input::keyboard_speed());
    const bool wheel = platform::input::mouse_has_wheel();
    mouse_state.wheel_divisor = wheel ? 120 : 0;
    mouse_state.wheel_step = wheel ? 60 : 0;
    mouse_state.wheel_rest = wheel ? 59 : 0;
}

void DIApplication::TakeKey(int code)
{
    if (code > 0 && code < 256) taken_keys[code] = 1;
}

void DIApplication::Stop()
{
    platform::input::stop();
}

void DIApplication::Poll()
{
    ++polls;
    std::memcpy(keyboard_prev, keyboard_state, sizeof keyboard_state);
    std::memcpy(mouse_state.buttons_prev, mouse_state.buttons, sizeof mouse_state.buttons);
    pad_state.prev = pad_state.state;
    std::memcpy(fixed_buttons_prev, fixed_buttons, sizeof fixed_buttons);

    platform::input::get_keyboard_state(keyboard_state);
    for (int code = 0; code < 256; ++code) {
        if (!taken_keys[code]) continue;
        if (keyboard_state[code] & 0x80)
            keyboard_state[code] = 0;
        else
            taken_keys[code] = 0;
    }

    DIMOUSESTATE2 m;
    platform::input::get_mouse_state(m);
    mouse_state.x = m.lX;
    mouse_state.y = m.lY;
    mouse_state.wheel = mouse_state.wheel_divisor ? m.lZ : 0;
    std::memcpy(mouse_state.buttons, m.rgbButtons, sizeof m.rgbButtons);
    if (platform::input::mouse_buttons_swapped()) std::swap(mouse_state.buttons[0], mouse_state.buttons[1]);

    XINPUT_STATE x;
    has_xinput_pad = pad_port >= 0 && XInputGetState(DWORD(pad_port), &x) == ERROR_SUCCESS;
    has_di_pad = has_xinput_pad;
    DIJOYSTATE2& j = pad_state.state;
    j = DIJOYSTATE2{};
    current_pad = current_pad_t{};
    if (has_xinput_pad) {
        const WORD b = x.Gamepad.wButtons;
        const WORD order[10] = {XINPUT_GAMEPAD_A,
                                XINPUT_GAMEPAD_B,
                                XINPUT_GAMEPAD_X,
                                XINPUT_GAMEPAD_Y,
                                XINPUT_GAMEPAD_LEFT_SHOULDER,
                                XINPUT_GAMEPAD_RIGHT_SHOULDER,
                                XINPUT_GAMEPAD_BACK,
                                XINPUT_GAMEPAD_START,
                                XINPUT_GAMEPAD_LEFT_THUMB,
                                XINPUT_GAMEPAD_RIGHT_THUMB};
        for (int i = 0; i < 10; ++i)
            j.rgbButtons[i] = (b & order[i]) ? 0x80 : 0;
        const LONG r = pad_state.range;
        // Stick y grows downwards in DirectInput.
        j.lX = LONG(x.Gamepad.sThumbLX) * r / 32767;
        j.lY = -LONG(x.Gamepad.sThumbLY) * r / 32767;
        j.lX = std::clamp(j.lX, -r, r);
        j.lY = std::clamp(j.lY, -r, r);
        const bool up = b & XINPUT_GAMEPAD_DPAD_UP, down = b & XINPUT_GAMEPAD_DPAD_DOWN;
        const bool left = b & XINPUT_GAMEPAD_DPAD_LEFT, right = b & XINPUT_GAMEPAD_DPAD_RIGHT;
        const int px = (right ? 1 : 0) - (left ? 1 : 0), py = (down ? 1 : 0) - (up ? 1 : 0);
        if (px || py) {
            static const DWORD pov[3][3] = {{31500, 0, 4500}, {27000, 0xFFFFFFFF, 9000}, {22500, 18000, 13500}};
            j.rgdwPOV[0] = pov[py + 1][px + 1];
        }
        pad_state.stick_x = std::clamp(j.lX + px * r, -r, r);
        pad_state.stick_y = std::clamp(j.lY + py * r, -r, r);
        current_pad.number = pad_port;
        current_pad.buttons = b;
    } else {
        pad_state.stick_x = pad_state.stick_y = 0;
    }
}

namespace {
// The byte arrays of one poll a step view is made of, current or previous. The mouse's
// buttons read as polled: logs recorded with them rely on it, and a click kept for the next
// step would act once more in them.
template <class DI, class F> void for_each_button_array(DI& di, bool previous, F&& f)
{
    f(previous ? di.keyboard_prev : di.keyboard_state, 256);
    f(previous ? di.pad_state.prev.rgbButtons : di.pad_state.state.rgbButtons, 128);
}
} // namespace

void step_input_t::read(const DIApplication& di, buttons_t& now, buttons_t& before)
{
    for (auto [out, previous] : {std::pair{&now, false}, std::pair{&before, true}}) {
        BYTE* to = out->data();
        for_each_button_array(di, previous, [&to](const BYTE* from, int n) {
            std::memcpy(to, from, std::size_t(n));
            to += n;
        });
    }
}

void step_input_t::show(DIApplication& di, const buttons_t& now, const buttons_t& before)
{
    for (auto [in, previous] : {std::pair{&now, false}, std::pair{&before, true}}) {
        const BYTE* from = in->data();
        for_each_button_array(di, previous, [&from](BYTE* to, int n) {
            std::memcpy(to, from, std::size_t(n));
            from += n;
        });
    }
}

void step_input_t::begin(DIApplication& di, int steps)
{
    read(di, frame_now_, frame_before_);
    // A core that starts, or was not run for some polls, takes the poll as it is.
    if (!following_ || di.polls != last_poll_ + 1) {
        seen_ = frame_before_;
        pressed_.fill(0);
    }
    following_ = true;
    last_poll_ = di.polls;
    for (int i = 0; i < button_count; ++i)
        if ((frame_now_[i] & 0x80) && !(frame_before_[i] & 0x80)) pressed_[i] = 0x80;
    if (steps <= 0) return;
    buttons_t now, before;
    for (int i = 0; i < button_count; ++i) {
        now[i] = BYTE(frame_now_[i] | pressed_[i]);
        // A key let go and pressed again since the last step still shows its press.
        before[i] = pressed_[i] ? BYTE(0) : seen_[i];
    }
    show(di, now, before);
    seen_ = now;
    pressed_.fill(0);
    shown_at_ = di.polls;
    showing_ = true;
}

void step_input_t::end(DIApplication& di)
{
    if (!showing_) return;
    showing_ = false;
    if (di.polls == shown_at_) {
        show(di, frame_now_, frame_before_);
    } else {
        // A step polled again (to drop a key it used): the steps go on from what it read.
        buttons_t before;
        read(di, seen_, before);
    }
    last_poll_ = di.polls;
}

bool is_key_triggered(int code)
{
    if (code < 0 || code >= 256) return false;
    const DIApplication& di = di_application();
    return (di.keyboard_state[code] & 0x80) && !(di.keyboard_prev[code] & 0x80);
}

bool input_key_released(int code)
{
    if (code < 0 || code >= 128) return false;
    const DIApplication& di = di_application();
    return (di.keyboard_prev[code] & 0x80) && !(di.keyboard_state[code] & 0x80);
}

bool is_button_triggered(int button)
{
    if (button < 0 || button >= 8) return false;
    const auto& mouse = di_application().mouse_state;
    return (mouse.buttons[button] & 0x80) && !(mouse.buttons_prev[button] & 0x80);
}

int twin_key_code(int code)
{
    switch (code) {
    case DIK_LCONTROL: return DIK_RCONTROL;
    case DIK_RCONTROL: return DIK_LCONTROL;
    case DIK_LSHIFT: return DIK_RSHIFT;
    case DIK_RSHIFT: return DIK_LSHIFT;
    case DIK_LMENU: return DIK_RMENU;
    case DIK_RMENU: return DIK_LMENU;
    case DIK_LWIN: return DIK_RWIN;
    case DIK_RWIN: return DIK_LWIN;
    default: return 0;
    }
}

int normalize_modifier_key(int code)
{
    switch (code) {
    case DIK_RCONTROL: return DIK_LCONTROL;
    case DIK_RSHIFT: return DIK_LSHIFT;
    case DIK_RMENU: return DIK_LMENU;
    case DIK_RWIN: return DIK_LWIN;
    default: return code;
    }
}

bool key_repeater_t::update(bool down, double dt)
{
    if (!down) {
        held_ = false;
        return false;
    }
    if (!held_) {
        held_ = true;
        wait_ = delays_.first;
        return true;
    }
    wait_ -= dt;
    if (wait_ > 1e-9) return false;
    wait_ += delays_.interval;
    return true;
}

input_key_stacks_t& input_key_stacks()
{
    static input_key_stacks_t stacks;
    return stacks;
}

int input_key_stacks_t::add(std::vector<std::pair<int, void*>>& stack, void* entry)
{
    const int id = stack.empty() ? 1 : stack.back().first + 1;
    stack.emplace_back(id, entry);
    return id;
}

bool input_key_stacks_t::remove(std::vector<std::pair<int, void*>>& stack, int id)
{
    auto it = std::find_if(stack.begin(), stack.end(), [id](const auto& e) { return e.first == id; });
    if (it == stack.end()) return false;
    stack.erase(it);
    return true;
}

namespace halvex::input_info {
void input_inf_t::cursor_t::update(float canvas_x, float canvas_y)
{
    if (canvas_x == x && canvas_y == y) return;
    x = canvas_x;
    y = canvas_y;
    ++changes;
}
} // namespace halvex::input_info

bool pad_button_down(int button)
{
    if (button < 0 || button >= 128) return false;
    return (di_application().pad_state.state.rgbButtons[button] & 0x80) != 0;
}

bool pad_button_pressed(int button)
{
    if (button < 0 || button >= 128) return false;
    const auto& pad = di_application().pad_state;
    return (pad.state.rgbButtons[button] & 0x80) && !(pad.prev.rgbButtons[button] & 0x80);
}
