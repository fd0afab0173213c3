#pragma once
// Every key and mouse button of the input layer up, now and at the previous poll: an input test
// starts and ends with the input at rest.
#include "graphics/input/di_application.h"

#include <algorithm>
#include <iterator>

inline void release_all_input()
{
    auto& di = di_application();
    std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
    std::fill(std::begin(di.keyboard_prev), std::end(di.keyboard_prev), BYTE(0));
    std::fill(std::begin(di.mouse_state.buttons), std::end(di.mouse_state.buttons), BYTE(0));
    std::fill(std::begin(di.mouse_state.buttons_prev), std::end(di.mouse_state.buttons_prev), BYTE(0));
}
