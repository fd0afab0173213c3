#pragma once
// The rising light that celebrates a change of the party. The effect belongs to the effect
// catalogue, which registers its maker here; until one is registered no light is made.
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

namespace halvex::camp {

struct rising_light_t {
    D3DXVECTOR3 position{0, 0, 0}; // in the world
    std::uint32_t colour = 0;      // ARGB
    float scale = 1.0f;
    std::int32_t sound = 1; // 1: the effect plays its sound
    std::int32_t layer = 5; // the child layer it draws in
    float size = 0.0f;
};

class rising_light_maker_t {
public:
    virtual void make(const rising_light_t& light) = 0;

protected:
    ~rising_light_maker_t() = default;
};
// The caller keeps it alive; null puts the stand-in back, which makes no light.
void set_rising_light_maker(rising_light_maker_t* maker);
// Makes the light through the installed maker.
void make_rising_light(const rising_light_t& light);

} // namespace halvex::camp
