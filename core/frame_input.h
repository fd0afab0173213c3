#pragma once
// The input of one frame as the frame core's nodes read it.

// direction: -1 none, 0..7 the eight directions; state: 0 none, 1 fresh press, 2 held past
// the repeat delay.
struct direction_record_t {
    int direction = -1;
    int state = 0;
    float strength = 0.0f;
    bool active() const { return state != 0; }
};

struct frame_input_record {
    float mouse_x = 0.0f, mouse_y = 0.0f; // screen pixels
    direction_record_t move;
    direction_record_t facing;
    int wheel = 0;
    bool consumed = false; // a node or the input guard took it
};
