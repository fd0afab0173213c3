#pragma once
// The plain press test the key benchmarks hold the binding queries against: a binding's key or
// pad button is down now and was up at the previous poll.
#include "battle/keycfg/keycfg.h"
#include "graphics/input/di_application.h"

namespace bench_battle {

inline bool pressed_in_bytes(const halvex::data::KEYCFG::binding_t& b)
{
    const DIApplication& di = di_application();
    const bool key = (di.keyboard_state[b.key] & 0x80) && !(di.keyboard_prev[b.key] & 0x80);
    const int button = b.pad > 0 ? b.pad - 1 : 0;
    const bool pad =
        b.pad > 0 && (di.pad_state.state.rgbButtons[button] & 0x80) && !(di.pad_state.prev.rgbButtons[button] & 0x80);
    return key || pad;
}

} // namespace bench_battle
