#pragma once
// A headless frame core for the HUD's drawers, stepped one sub-step of game time at a time.
#include "core/core.h"
#include "menu/widget/image_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace halvex::Interface::testing {

class hud_fixture : public ::testing::Test {
protected:
    static constexpr double sub_step = 1.0 / 59.0;

    void step(double dt = sub_step)
    {
        advancer::input_gate_t gate;
        gate.dt = dt;
        core.advancers.advance_all(gate);
    }
    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += sub_step)
            step();
    }
    // The glyph codes a number lays out.
    static std::vector<std::int32_t> codes(widget::image_text_t& text)
    {
        draw::state_t state;
        text.prepare(state);
        return text.codes();
    }
    // Where a drawer's bone puts its widgets.
    static D3DXVECTOR2 translation(const draw::has_children_t& node) { return {node.bone()->_41, node.bone()->_42}; }

    core::core_t core;
};

} // namespace halvex::Interface::testing
