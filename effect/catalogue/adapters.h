#pragma once
// What the installers' adapters read from a slot's call: the id's further constants, and the
// request as the call placed and sized it.
#include "effect/dispatch/catalogue.h"

#include <cstddef>

namespace efEffect {

// The id's i-th constant, or `otherwise` when it passes fewer.
inline float CallValue(const catalogue::call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

// The request with the call's position and size.
inline halvex::core::EffectRequest PlacedRequest(const catalogue::call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    return r;
}

// A burst that takes only the call's position and size.
template <void (*F)(const D3DXVECTOR3&, float)> CEffect* AtSize(const catalogue::call_t& c)
{
    F(c.position, c.size);
    return nullptr;
}

// A call of a slot at a point with a size, for the effects that start another piece of the
// catalogue through its slot.
inline catalogue::call_t SlotCall(catalogue::slot_t slot, const D3DXVECTOR3& position, float size)
{
    halvex::core::EffectRequest r;
    r.position = {position.x, position.y, position.z};
    r.scale = size;
    return catalogue::call_t(slot, r);
}

} // namespace efEffect
