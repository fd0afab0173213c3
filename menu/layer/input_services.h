#pragma once
// What the widget layer reads from outside each frame, replaceable by tests: the clock of key
// repeat, the input layer, the pointer in client pixels of the main window, the pointer
// picture request.
#include "platform/win32/types.h"

struct DIApplication;

namespace menu2 {

struct input_services_t {
    double (*clock)();               // seconds, monotonic
    DIApplication* (*input_layer)(); // null: no input layer
    // The pointer in client pixels of the main window; false while that window is not active.
    bool (*pointer)(POINT& out);
    void (*set_cursor_kind)(int kind);
};
input_services_t& input_services();
// Puts the real services back.
void reset_input_services();

} // namespace menu2
