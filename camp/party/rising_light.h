#pragma once
// The rising light that celebrates a change of the party. The effect belongs to the effect
// catalogue, which registers its maker here; until one is registered no light is made.
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <functional>

namespace halvex::camp {

struct rising_light_t {
    D3DXVECTOR3 position{0, 0, 0}; // in the world
    std::uint32_t colour = 0;      // ARGB
    float scale = 1.0f;
    std::int32_t sound = 1; // 1: the effect plays its sound
    std::int32_t layer = 5; // the child layer it draws in
    float size = 0.0f;
};

using rising_light_maker_t = std::function<void(const rising_light_t&)>;
rising_light_maker_t& rising_light_maker();
// Makes the light through the registered maker; nothing without one.
void make_rising_light(const rising_light_t& light);

} // namespace halvex::camp
