#pragma once
// Burning ground: a fire bottle bursting (a plume of smoke, hopping embers and up to three flame
// columns with ground rings), the shorter depth-tested fire, the smoke puff they share and a
// fireball flying from one point to another trailing smoke.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// The shape both burning classes share; they differ in their timings and their smoke.
struct burning_t {
    D3DXVECTOR3 position;
    float emberSize;
    float emberDistance;
    std::int32_t emberCount;
    D3DCOLOR fireColour;
    D3DCOLOR emberColour;
    double emberInterval;
    double emberLifetime;
    float smokeSize;
    // 0 or less: no rings and no columns.
    float flameSize;
};

class CBurning : public CCatalogueEffect {
public:
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float smokeSize;
    float flameSize;
    std::int32_t columnsMade = 0;
    double emberInterval;
    double emberLifetime;
    float emberSize;
    float emberDistance;
    std::int32_t embersMade = 0;
    std::int32_t emberCount;
    D3DCOLOR fireColour;
    D3DCOLOR emberColour;
    // Smoke, rings and columns on layer 3 instead of 5 (the embers stay on 5).
    std::uint8_t layer3 = 0;

protected:
    struct timing_t {
        int columnLimit;
        double columnInterval;
        bool depthTest;
        double endTime;
    };
    CBurning(const burning_t& b, bool layer3, const timing_t& timing);

private:
    void Ember();
    void Column(int layer);

    timing_t timing;
};

// Columns at 0.18, 0.36 and 0.54 s, the smoke drawn over the scene; ends at 0.8 s.
class CMolotov final : public CBurning {
public:
    explicit CMolotov(const burning_t& b);
};

// Columns at 0.1 and 0.2 s, depth-tested; ends at 0.5 s.
class CFire final : public CBurning {
public:
    CFire(const burning_t& b, bool layer3);
    // The fire spiral at double speed, then three rings of eight fires closing behind it
    // (tempest.cpp).
    static void Create(const D3DXVECTOR3& position, float scale);
};

// A fireball that flies to the target in the travel time and trails smoke all the way; a travel
// time of 0 or less has it there at once, with no trail.
class CMoveFire final : public CCatalogueEffect {
public:
    CMoveFire(const D3DXVECTOR3& start, const D3DXVECTOR3& target, D3DCOLOR colour, double travel_time, float size);
    bool Update(double dt) override;

    double travelTime;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target;
    float size;
    D3DCOLOR colour;
};

// A fireball's head: a "smoke" after-image billboard flying to `to` in its life while it
// shrinks to nothing, leaving a copy every 0.033 s that lasts 0.3 s.
CBBAfter* SpawnFireballHead(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double life);

// A smoke puff drifting off at a random angle, rising and swelling, `start_age` into its life.
CBillboard* SpawnSmokeRing(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double lifetime, bool depth_test,
                           double start_age, float spread, int layer);
CBillboard* SpawnSmokeRingOverlay(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double lifetime,
                                  double start_age, float spread, int layer);

// The fire bottles of three sizes, with their sounds.
void SpawnEffectId333(const D3DXVECTOR3& position, float size);
void SpawnEffectId46(const D3DXVECTOR3& position, float size);
void SpawnEffectId335(const D3DXVECTOR3& position, float size);
// The three blue bottles 531..533, by id.
CMolotov* SpawnBlueBottle(int id, const D3DXVECTOR3& position);
// The fire of ids 60 and 215 at the request's scale.
CFire* SpawnGroundFire(int id, const D3DXVECTOR3& position, float scale);

} // namespace efEffect
