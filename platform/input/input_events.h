#pragma once
// Input events as text, for recording a game and playing it back: one event a line, the
// words of the input log (app/input_log.h) after its frame number.
//   key down|up <key name>             SDL's key name: "Return", "Escape", "Left Ctrl", "Down"
//   mouse move <x> <y>                 canvas pixels
//   mouse down|up <button> [<x> <y>]   left, right, middle, x1, x2; at the last move by default
//   wheel <notches>                    positive away from the user
//   pad <n> down|up <button>           a, b, x, y, back, start, leftshoulder, dpup, ...
//   pad <n> axis <axis> <value>        leftx, lefty, rightx, righty, lefttrigger, righttrigger
// Played back events enter SDL's event queue, so the input state and the window's messages
// see them as they see real ones.
#include <string>
#include <string_view>

namespace platform::input {

struct input_event_t {
    enum class kind_t { key_down, key_up, mouse_move, mouse_down, mouse_up, wheel, pad_down, pad_up, pad_axis };
    kind_t kind = kind_t::key_down;
    int code = 0;              // SDL scancode, mouse button (1 left, 2 middle, 3 right, 4, 5), pad button or axis
    int pad = 0;               // pad number
    int value = 0;             // wheel notches or axis value
    int x = 0, y = 0;          // mouse position
    bool has_position = false; // a mouse button given with its position
};

// Reads the words of one event; false with the reason in `error`.
bool parse_input_event(std::string_view text, input_event_t& out, std::string& error);
std::string format_input_event(const input_event_t& event);

// The event of an SDL_Event (as a pointer) that the log keeps; false for any other event.
// Mouse positions are the event's window coordinates.
bool input_event_from_sdl(const void* sdl_event, input_event_t& out);

// Puts the event into SDL's queue (and through the input state's watch); without SDL video,
// feeds the input state directly. Mouse positions are window coordinates here.
void push_input_event(const input_event_t& event);

// Hears every event the input state takes from SDL.
class event_recorder_t {
public:
    // `sdl_event` is an SDL_Event.
    virtual void record(const void* sdl_event) = 0;

protected:
    ~event_recorder_t() = default;
};
// The caller keeps it alive until it clears it with null.
void set_event_recorder(event_recorder_t* recorder);

} // namespace platform::input
