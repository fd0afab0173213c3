#pragma once
// The hits of a piercing blow and a few small hits: the thrust (two light spikes, cones racing
// forward and stretched tubes with rings at the point of impact), the spray of 24 spark
// streaks, ice shards with a blue thrust, an invisible area that lives a set time, poison
// bubbles blown along a direction, a fan of glow blades, and blood splashes.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBillboard;

namespace efEffect {

// The pieces of a thrust along a direction, shared by the two thrust classes: they differ in
// the racing cones' bottom colour of the red thrust and in the burst rings' lifetime.
struct ThrustPieces {
    D3DXVECTOR3 at;
    D3DXVECTOR3 along;
    float size;
    bool blue;
    // RGB at the racing cones' bottom ring of the red thrust (the blue one's is always 0x1E91FF).
    D3DCOLOR redRaceBottom;
    double ringLifetime;
};
// One frame of a thrust at `time`: the spikes at 0.005 s, a racing cone every 0.045 s, and a
// tube with a ring every 0.035 s while fewer than four were made at the frame's start (all of
// the frame's steps are then made). False once the thrust is over at 0.35 s, or at once when a
// tube cannot be built.
bool UpdateThrust(const ThrustPieces& thrust, double time, double dt, std::int32_t& bursts);

// A thrust of size w along B from the point of impact A, red or blue, with its two sounds.
class CHitThrust2 final : public CCatalogueEffect {
public:
    CHitThrust2(const D3DXVECTOR3& at, const D3DXVECTOR3& along, bool blue, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t ringsMade = 0;
    std::uint8_t blue;
};

// An invisible area of 1.4·s × 1.2·s that gives its screen rectangle while it lives; built
// unregistered for its requester.
class CFlareBurst final : public CCatalogueEffect {
public:
    CFlareBurst(const D3DXVECTOR3& position, double lifetime, double start_time, float facing, float size);
    ~CFlareBurst() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    // Owned; no layer holds it.
    std::unique_ptr<CBillboard> area;
};

// Ten bubbles every 0.1 s for a second, blown along N and spread around it.
class CBubblePoison final : public CCatalogueEffect {
public:
    CBubblePoison(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, D3DCOLOR colour, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    D3DCOLOR colour;
    // Turns the y axis onto the direction.
    D3DXMATRIX turn;
};

// 24 spark streaks bursting from the point; colour 0 gives white ones, any other its RGB (its
// own alpha byte is not used).
void SpawnEffectId255(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
// White streaks at the request's point, and their sounds.
void SpawnEffectId137(const halvex::core::EffectRequest& request);
// Ice shards flung out in the x-y plane, the white streaks and a blue thrust along the facing.
void SpawnEffectId138(const halvex::core::EffectRequest& request);
// Twenty glow blades sweeping half a turn below the target, and two glow balls.
void SpawnEffectId141(const halvex::core::EffectRequest& request);
// 24 blood drops that start 0.28 s late, one every 0.02 s, around a centre splash; a third of
// `size` is the splash unit.
void SpawnEffectId26(const D3DXVECTOR3& position, float size);
// One splash of the second blood sheet.
void SpawnEffectId467(const D3DXVECTOR3& position, float size);

} // namespace efEffect
