#pragma once
// The frame core's input record as the input layer makes it once a frame: the eight-way move
// direction from the topmost direction-key tables (or the pad's stick), the cursor in canvas
// pixels and the wheel's notches.
#include "core/frame_input.h"
#include "graphics/input/di_application.h"

#include <optional>

namespace halvex::input_info {

class frame_input_source_t {
public:
    // Refreshes `record` after the layer's poll; `cursor` is the pointer in canvas pixels, none
    // when the window has no pointer.
    void update(frame_input_record& record, const DIApplication& di, const input_key_stacks_t& stacks, double elapsed,
                std::optional<std::pair<float, float>> cursor);

private:
    int direction_ = -1;
    double held_ = 0.0;
    int wheel_rest_ = 0;
};

// The record the shell's frames hand to the frame core, refreshed by the input tick.
frame_input_record& shell_frame_input_record();
void update_shell_frame_input(double elapsed);

} // namespace halvex::input_info
