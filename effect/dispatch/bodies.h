#pragma once
// The bodies of the effect ids, shared by the dispatcher's files: a body makes the pieces of
// one id and returns its main effect (or null).
#include "core/effect_port.h"
#include "effect/dispatch/catalogue.h"

#include <array>

class CEffect;

namespace efEffect::dispatch {

using request_t = halvex::core::EffectRequest;
using S = catalogue::slot_t;
constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;
using body_fn = CEffect* (*)(const request_t& request);

constexpr int last_effect_id = 716;
using body_table_t = std::array<body_fn, last_effect_id + 1>;

// The bodies of the ids with constants or logic of their own.
void add_family_bodies(body_table_t& table);
void add_placed_bodies(body_table_t& table);
void add_built_bodies(body_table_t& table);

// Helpers of the bodies.
D3DXVECTOR3 position_of(const request_t& r);
D3DXVECTOR3 direction_of(const request_t& r);
inline catalogue::call_t piece(catalogue::slot_t slot, const request_t& r)
{
    return catalogue::call_t(slot, r);
}
void play_sound(const char* name, double delay = 0, int volume = 100);
// A uniform draw in [0, 1) of the global generator.
float uniform();
// The colour with its alpha shifted right by one bit.
D3DCOLOR halve_alpha(D3DCOLOR colour);
// (sin a, 0, cos a).
D3DXVECTOR3 heading(float angle);
// The growing glows and flat rings of the bursts, put back by `delay` seconds.
void growing_billboard(const char* texture, const D3DXVECTOR3& p, double life, float size, D3DCOLOR colour, int layer,
                       double delay = 0);
void growing_primitive(const char* texture, const D3DXVECTOR3& p, double life, float size, D3DCOLOR colour,
                       double delay = 0, const D3DXVECTOR3* axis = nullptr);
// The sparks, streaks and flash pieces most hit effects share.
void spark_balls(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double delay = 0);
void spark_circle(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double delay = 0);

} // namespace efEffect::dispatch
