#pragma once
// The catalogue table: one slot per catalogue effect class or burst function that the effect
// ids name (catalogue_slots.def). The dispatcher calls a slot with a call record holding the
// request as the id's body saw it and the constants the id passes; the slot creates its effects
// and returns its main effect, or null. The catalogue's pieces fill every slot when they install
// themselves; a slot still empty (a table not installed) logs once and creates nothing.
#include "core/effect_port.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CEffect;

namespace efEffect::catalogue {

enum class slot_t : std::uint16_t {
#define CATALOGUE_SLOT(name) name,
#include "effect/dispatch/catalogue_slots.def"
#undef CATALOGUE_SLOT
    count
};

constexpr std::size_t slot_count = std::size_t(slot_t::count);

// One call of a slot. Positions, sizes and colours are the ones the id passes (the request's
// own unless the id says otherwise); `values` are the id's further constants in the order the
// id tables give them; `delay` puts the piece's start back by that many seconds.
struct call_t {
    slot_t slot = slot_t::count;
    halvex::core::EffectRequest request;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 direction{0, 0, 0};
    float size = 0;
    std::array<D3DCOLOR, 2> colours{};
    std::array<float, 8> values{};
    int value_count = 0;
    int layer = 5;
    // A picture or texture name the id passes, if any.
    const char* text = nullptr;
    double delay = 0;
    // A number the slot hands back besides its effect (the impact time of a flash, say).
    mutable double result = 0;

    call_t() = default;
    call_t(slot_t s, const halvex::core::EffectRequest& r);

    call_t& at(const D3DXVECTOR3& p)
    {
        position = p;
        return *this;
    }
    call_t& toward(const D3DXVECTOR3& d)
    {
        direction = d;
        return *this;
    }
    call_t& sized(float s)
    {
        size = s;
        return *this;
    }
    call_t& colour(D3DCOLOR c, D3DCOLOR second = 0)
    {
        colours = {c, second};
        return *this;
    }
    call_t& in_layer(int l)
    {
        layer = l;
        return *this;
    }
    call_t& named(const char* name)
    {
        text = name;
        return *this;
    }
    call_t& after(double seconds)
    {
        delay = seconds;
        return *this;
    }
    call_t& with(std::initializer_list<float> list);
    // Runs the slot and returns its main effect (null from an empty slot).
    CEffect* run() const;
};

using slot_fn = CEffect* (*)(const call_t& call);

// The slot's function; null while the slot is empty.
slot_fn& slot(slot_t s);
const char* slot_name(slot_t s);
// Empties every slot (the catalogue's pieces fill them again when they install themselves).
void clear_slots();

} // namespace efEffect::catalogue
