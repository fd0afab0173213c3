#pragma once
// The input layer's one record: keyboard bytes by DirectInput code, the mouse, the first pad,
// each with the previous poll's copy so callers see new presses; key-repeat timing; the key
// stacks of the frame input; the canvas cursor.
#include "platform/input/dinput.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct key_repeat_delays_t {
    double first = 0.5;     // (system delay + 1) × 0.25 s
    double interval = 0.04; // 1.2 / (speed × 27.5 / 31 + 2.5) s
};
key_repeat_delays_t key_repeat_delays(int system_delay, int system_speed);

struct DIApplication {
    BYTE keyboard_state[256] = {};
    BYTE keyboard_prev[256] = {};

    struct mouse_state_t {
        LONG x = 0, y = 0;    // movement of the last poll
        BYTE buttons[8] = {}; // 0 left, 1 right, 2 middle, 3, 4 (system swap applied)
        BYTE buttons_prev[8] = {};
        LONG wheel = 0;          // the DirectInput z axis: 120 per notch
        int wheel_divisor = 120; // 0 without a wheel
        int wheel_step = 60;
        int wheel_rest = 59;
    } mouse_state;

    struct pad_state_t {
        DIJOYSTATE2 state;
        DIJOYSTATE2 prev;
        LONG range = 500; // stick axes run −range..range
        LONG stick_x = 0; // stick and POV combined, clamped to the range
        LONG stick_y = 0;
        int button_count = 10;
    } pad_state;

    bool has_keyboard = true;
    bool has_di_pad = false;
    bool has_xinput_pad = false;

    // The pad in use: its number (−1 none) and XInput button word; bits 16 and 17 carry the
    // two shortcut modifiers.
    struct current_pad_t {
        int number = -1;
        DWORD buttons = 0;
    } current_pad;
    // The XInput port polled for the pad (the player's choice, graphics/input/pad_settings.h);
    // -1 with pads turned off.
    int pad_port = 0;

    // Camp's switch-player button (input id 9) and input id 10, with their previous states,
    // and two held-key flags.
    BYTE fixed_buttons[2] = {};
    BYTE fixed_buttons_prev[2] = {};
    bool held_keys[2] = {};

    key_repeat_delays_t repeat;

    // Keys a window accelerator took (Alt+Enter): each reads as up until it is let go, so that
    // the press does not also act in the game.
    BYTE taken_keys[256] = {};
    void TakeKey(int code);

    // Starts the devices and reads the system's key-repeat settings.
    void Start();
    void Stop();
    // Copies current → previous, then samples the keyboard, the mouse and the pads once.
    void Poll();
    // The polls so far: a reader tells from it whether a poll came between two of its reads.
    unsigned polls = 0;
};

DIApplication& di_application();

// What the sub-steps of a frame core see of the keys and the pad's buttons. The layer is
// polled once a frame, but a core runs as many sub-steps as the frame's time makes, none in
// some frames: a press polled in such a frame would show to no step, whether it was let go
// before the next poll (a tap) or held on (its first frame is its only press). A core that
// reads the layer in its sub-steps keeps the presses of its frames without a step and shows
// them to its next step, against what its last step saw: a key tapped meanwhile is down for
// that step and up for the next, so it counts once; a key held on goes down then. Keys held
// or up throughout read as they are, and a frame that follows a frame with steps shows its
// poll unchanged.
class step_input_t {
public:
    // Each frame the core runs, after the frame's poll, with the sub-steps it is about to run;
    // with any, the layer shows the steps' view until `end`.
    void begin(DIApplication& di, int steps);
    // After the sub-steps: the layer shows the frame's poll again (or, when a step polled
    // again, what that poll read).
    void end(DIApplication& di);

private:
    // The keyboard and the pad's buttons, one byte each.
    static constexpr int button_count = 256 + 128;
    using buttons_t = std::array<BYTE, button_count>;
    static void read(const DIApplication& di, buttons_t& now, buttons_t& before);
    static void show(DIApplication& di, const buttons_t& now, const buttons_t& before);

    buttons_t seen_{};    // down at the last step
    buttons_t pressed_{}; // went down in a frame since then
    buttons_t frame_now_{}, frame_before_{};
    bool following_ = false; // the last poll was read here, so seen_ stands
    unsigned last_poll_ = 0;
    unsigned shown_at_ = 0;
    bool showing_ = false;
};
inline void DI_PollInput()
{
    di_application().Poll();
}
inline const BYTE* keyboard_state()
{
    return di_application().keyboard_state;
}

// Down now and up at the previous poll.
bool is_key_triggered(int code);
// Down at the previous poll and up now; only the codes below 128 are asked.
bool input_key_released(int code);
// The same for a mouse button (0 left, 1 right, 2 middle, ...).
bool is_button_triggered(int button);
// The other key of a left/right modifier pair; 0 for other keys.
int twin_key_code(int code);
// The left key for a right modifier; other keys unchanged.
int normalize_modifier_key(int code);

// Fires on the press and then, while held, after the first delay and every interval.
class key_repeater_t {
public:
    explicit key_repeater_t(key_repeat_delays_t delays) : delays_(delays) {}
    // Advances by `dt` seconds with the key's state; true when the key fires this step.
    bool update(bool down, double dt);

private:
    key_repeat_delays_t delays_;
    bool held_ = false;
    double wait_ = 0.0;
};

// The three key stacks of the frame input: bindings, direction keys, diagonal keys.
struct input_key_stacks_t {
    std::vector<std::pair<int, void*>> bindings, directions, diagonals;
    // Adds with id = last id + 1 (1 when empty); answers the id.
    static int add(std::vector<std::pair<int, void*>>& stack, void* entry);
    static bool remove(std::vector<std::pair<int, void*>>& stack, int id);
};
input_key_stacks_t& input_key_stacks();

namespace halvex::input_info {
struct input_inf_t {
    struct cursor_t {
        unsigned changes = 0; // raised whenever the position changes
        unsigned last_seen = 0;
        bool captured = false;
        float x = 0, y = 0; // canvas pixels
        int click_wheel = 0;
        // Takes a new position in canvas pixels; counts a change when it moved.
        void update(float canvas_x, float canvas_y);
    };
};
} // namespace halvex::input_info

// The first pad's button (0 A, 1 B, 2 X, 3 Y …): held now, and pressed since the last poll.
bool pad_button_down(int button);
bool pad_button_pressed(int button);
