#pragma once
// The menu input events that the widget layer queues each frame and hands to the widgets.
#include <cstdint>

namespace menu2 {

enum Input_ID : int {
    INPUT_UP = 1,
    INPUT_DOWN = 2,
    INPUT_LEFT = 3,
    INPUT_RIGHT = 4,
    INPUT_PAGE_UP = 9,
    INPUT_PAGE_DOWN = 10,
    INPUT_PAGE_LEFT = 11,
    INPUT_PAGE_RIGHT = 12,
    INPUT_FIRST_ROW = 13,
    INPUT_LAST_ROW = 14,
    INPUT_FIRST_COLUMN = 15,
    INPUT_LAST_COLUMN = 16,
    INPUT_PREVIOUS_MENU = 17,
    INPUT_NEXT_MENU = 18,
    INPUT_DECIDE = 19,
    INPUT_CANCEL = 20,
    INPUT_LEFT_CLICK = 21,
    INPUT_RIGHT_CLICK = 22,
    INPUT_WHEEL_FORWARD = 23,
    INPUT_WHEEL_BACKWARD = 24,
    INPUT_POINTER_MOVED = 25,
};
constexpr int input_id_count = 25; // ids 0..24 carry key states

// Event flags: the low 16 bits are the modifiers and buttons held when it happened.
constexpr std::uint32_t MOD_SHIFT = 0x1, MOD_CONTROL = 0x2, MOD_ALT = 0x4, MOD_LEFT_BUTTON = 0x8,
                        MOD_RIGHT_BUTTON = 0x10, MOD_MIDDLE_BUTTON = 0x20;
constexpr std::uint32_t EVENT_PRESSED = 0x10000, EVENT_REPEATED = 0x20000, EVENT_SYNTHETIC = 0x40000;
constexpr std::uint32_t EVENT_KIND_MASK = EVENT_PRESSED | EVENT_REPEATED;

// Flags a widget's HandleEvent answers with (and the layer passes on).
constexpr std::uint32_t HANDLE_CONSUMED = 0x1, HANDLE_NOT_FIRST = 0x4, HANDLE_POINTER_OVER = 0x8;

struct SInputEvent {
    int id = 0;
    std::uint32_t flags = 0;
    int x = 0, y = 0; // client pixels of the main window; INT_MIN when it is not active

    bool pressed() const { return (flags & EVENT_KIND_MASK) == EVENT_PRESSED; }
    bool repeated() const { return (flags & EVENT_KIND_MASK) == EVENT_KIND_MASK; }
    bool released() const { return (flags & EVENT_KIND_MASK) == 0; }
};

} // namespace menu2
