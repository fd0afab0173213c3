// The slots that the thunder, the thrusts, the poison bubbles, the blood splashes and the ice
// needle fill. As in the other installers, each adapter reads the call as the effect id's body
// made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/ice_needle.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/thrust_hits.h"
#include "effect/catalogue/thunder.h"
#include "effect/dispatch/catalogue.h"

#include <cmath>

namespace efEffect {
namespace {
namespace thrust_adapters {

using catalogue::call_t;

// The request's facing and the two floats after it, as one direction.
D3DXVECTOR3 orientation_of(const call_t& c)
{
    return {c.request.orientation[0], c.request.orientation[1], c.request.orientation[2]};
}

D3DXVECTOR3 facing_heading(const call_t& c)
{
    const float a = c.request.orientation[0];
    return {std::sin(a), 0.0f, std::cos(a)};
}

// The storm's width and circle units grow with the id.
CEffect* storm(const call_t& c)
{
    float a = 0.65f, b = 0.65f;
    if (c.request.id == 538) a = 0.9f, b = 0.95f;
    if (c.request.id == 539) a = 1.25f, b = 1.35f;
    return new CThunder(c.position, 40.0f, a, b);
}

// The blue flag, the delay and the start time; the delay of the call comes on top.
CEffect* thunder_volt(const call_t& c)
{
    const double delay = CallValue(c, 1, c.request.param) + c.delay;
    const double start = c.value_count > 2 ? double(c.values[2]) : c.request.start_time;
    return new CThunderVolt(c.position, CallValue(c, 0, 0) != 0, delay, start, c.size);
}

// Handed back unregistered: the requester registers it.
CEffect* lightning_volt(const call_t& c)
{
    return CLightningVolt::Create(PlacedRequest(c), false);
}

CEffect* ball_lightning(const call_t& c)
{
    SpawnBallLightning(c.position, c.size);
    return nullptr;
}

// 137 and 144 thrust along the facing's sign, half the size; 573 and 574 along the facing's
// angle, 574 in blue.
CEffect* thrust(const call_t& c)
{
    const int id = c.request.id;
    if (id == 573 || id == 574) {
        D3DXVECTOR3 d = facing_heading(c);
        D3DXVec3Normalize(&d, &d);
        return new CHitThrust2(c.position, d, id == 574, c.size);
    }
    return new CHitThrust2(c.position, D3DXVECTOR3(c.request.orientation[0], 0, 0), false, 0.5f * c.size);
}

CEffect* flare_burst(const call_t& c)
{
    return new CFlareBurst(c.position, 0.6, c.request.start_time, c.request.orientation[0], c.size);
}

CEffect* bubbles(const call_t& c)
{
    new CBubblePoison(c.position, c.direction, c.colours[0], c.size);
    return nullptr;
}

template <void (*F)(const halvex::core::EffectRequest&)> CEffect* by_request(const call_t& c)
{
    F(PlacedRequest(c));
    return nullptr;
}

// 26 splashes at a third of the scale, 513 at the scale itself.
CEffect* blood(const call_t& c)
{
    SpawnEffectId26(c.position, c.request.id == 26 ? c.size / 3 : c.size);
    return nullptr;
}

CEffect* blood_sheet(const call_t& c)
{
    SpawnEffectId467(c.position, c.size);
    return nullptr;
}

CEffect* ice_needle(const call_t& c)
{
    new CIceNeedle2(c.position, c.direction, int(CallValue(c, 0, 1)), CallValue(c, 1, 3.5f));
    return nullptr;
}

// 385 passes the flag and the size; 650 thrusts in blue along its orientation, half the size.
CEffect* thrust3(const call_t& c)
{
    if (c.value_count >= 2)
        new CHitThrust3(c.position, c.direction, c.values[0] != 0, c.values[1]);
    else
        new CHitThrust3(c.position, orientation_of(c), true, 0.5f * c.size);
    return nullptr;
}

CEffect* streaks(const call_t& c)
{
    SpawnEffectId255(c.position, c.colours[0], c.size);
    return nullptr;
}

CEffect* delayed_thrust(const call_t& c)
{
    SpawnEffectId90(c.position, c.size, c.delay, facing_heading(c));
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, float)> CEffect* by_facing(const call_t& c)
{
    F(c.position, c.size, c.request.orientation[0]);
    return nullptr;
}

CEffect* blue_thrust(const call_t& c)
{
    SpawnEffectId651(c.position, c.size, orientation_of(c));
    return nullptr;
}

} // namespace thrust_adapters
} // namespace

void InstallThunderAndThrusts()
{
    using S = catalogue::slot_t;
    namespace a = thrust_adapters;
    catalogue::slot(S::CThunder) = a::storm;
    catalogue::slot(S::CThunderVolt) = a::thunder_volt;
    catalogue::slot(S::SpawnEffectId103) = a::lightning_volt;
    catalogue::slot(S::SpawnEffectId488) = a::ball_lightning;
    catalogue::slot(S::CHitThrust2) = a::thrust;
    catalogue::slot(S::CFlareBurst) = a::flare_burst;
    catalogue::slot(S::CBubblePoison) = a::bubbles;
    catalogue::slot(S::SpawnEffectId137) = a::by_request<SpawnEffectId137>;
    catalogue::slot(S::SpawnEffectId138) = a::by_request<SpawnEffectId138>;
    catalogue::slot(S::SpawnEffectId141) = a::by_request<SpawnEffectId141>;
    catalogue::slot(S::SpawnEffectId26) = a::blood;
    catalogue::slot(S::SpawnEffectId467) = a::blood_sheet;
    catalogue::slot(S::CIceNeedle2) = a::ice_needle;
    catalogue::slot(S::CHitThrust3) = a::thrust3;
    catalogue::slot(S::SpawnEffectId255) = a::streaks;
    catalogue::slot(S::SpawnEffectId90) = a::delayed_thrust;
    catalogue::slot(S::SpawnEffectId189) = a::by_facing<SpawnEffectId189>;
    catalogue::slot(S::SpawnEffectId191) = a::by_facing<SpawnEffectId191>;
    catalogue::slot(S::SpawnEffectId233) = a::by_facing<SpawnEffectId233>;
    catalogue::slot(S::SpawnEffectId651) = a::blue_thrust;
}

} // namespace efEffect
