#pragma once
// The title's keyboard and pad: the cursor targets rebuilt at every item commit, and the input
// pump that turns pad buttons, the stick, raw mouse buttons, the wheel and a few keys into the
// window messages the title handles, speeding the title's clock up while a skip input is held.
#include "system/title/title_state.h"

namespace halvex::system {

// Targets and neighbours for the clickable items of the title state.
void title_end_add_items();
// The pump, once per title update: posts its messages to the main window and answers the
// title's elapsed time (dt, or 10 × dt while skipping).
double title_pump_input(double dt);

struct title_stick_steps_t {
    int horizontal = 0, vertical = 0; // -1, 0 or +1
};
title_stick_steps_t title_stick_repeat(double dt);
// The stick's repeat timers back to their start (tests).
void title_reset_stick();

} // namespace halvex::system
