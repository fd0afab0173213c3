#pragma once
// The device states the heads-up display draws under, put on before its first drawer: whatever
// the field, the puppets and the effects left behind, the HUD's pictures, boxes and texts blend
// by their alpha over the scene, with no depth test, lighting or fog.
#include "core/draw/node.h"

#include <cstdint>

namespace halvex::Interface {

class hud_states_t : public draw::node_t {
public:
    // Just below the lowest key of the HUD's drawers (the actors' icons and marks).
    static constexpr std::int32_t draw_key = 0x7fff7fff;

    hud_states_t() : draw::node_t(draw_key) {}
    void draw(draw::state_t& state) override;
};

} // namespace halvex::Interface
