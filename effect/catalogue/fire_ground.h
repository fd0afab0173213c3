#pragma once
// Fire thrown at an angle: a fireball flying down to the ground, a falling streak that bursts
// into eight, and rows of flames along the ground. The fireball, the burst and the row are
// built unregistered: whoever asked for them registers them. A throw with no way down to the
// ground (a level one) is logged and ends on its first update.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"

#include <vector>

class CBillboard;

namespace efEffect {

// sqrt(4 t) up to a quarter, then 1.
float EaseRiseSqrt25(double t);

// A fireball thrown at −π × the first value (mirrored for a negative facing) at 20 units per
// second, down to the ground plane.
class CFireBreath2 final : public CCatalogueEffect {
public:
    CFireBreath2(const D3DXVECTOR3& position, D3DCOLOR colour, float first_value, double start_time, float facing,
                 float size);
    ~CFireBreath2() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double flightTime = 0;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target{0, 0, 0};
    float size;
    D3DCOLOR colour;
    CBillboard* head = nullptr;
};

// A streak falling to a point that bursts there into eight streaks and a shock ring.
class CFireBurst final : public CCatalogueEffect {
public:
    static CFireBurst* Create(const halvex::core::EffectRequest& request, D3DCOLOR colour);
    ~CFireBurst() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    float angle;
    CBillboard* head = nullptr;
    std::vector<CBillboard*> streaks;

private:
    CFireBurst(const D3DXVECTOR3& position, float size, D3DCOLOR colour, float angle, double start_time);
    void Burst();
};

// A row of |trunc(first value)| flames 0.1 s apart along the facing (against it for a negative
// value), each 1.5 × size further, with an area billboard per flame for the screen rectangles.
class CGroundFlame final : public CCatalogueEffect {
public:
    static CGroundFlame* Create(const halvex::core::EffectRequest& request, D3DCOLOR colour, bool large);
    ~CGroundFlame() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double flameLife = 0.8;
    double flameInterval = 0.1;
    D3DXVECTOR3 position;
    float direction;
    float size;
    D3DCOLOR colour;
    std::int32_t flamesMade = 0;
    std::int32_t flameCount;
    std::uint8_t large;
    // Owned; an entry is null once its billboard has ended.
    std::vector<CBillboard*> areas;

private:
    CGroundFlame(const halvex::core::EffectRequest& request, D3DCOLOR colour, bool large);
};

// One flame: rising smoke every 0.03 s for 0.4 s.
class CFlame final : public CCatalogueEffect {
public:
    CFlame(const D3DXVECTOR3& position, float particle_size, float rise, D3DCOLOR colour);
    bool Update(double dt) override;

    double endTime = 0.4;
    double particleLife = 0.4;
    double interval = 0.03;
    D3DXVECTOR3 position;
    float particleSize;
    float rise;
    D3DCOLOR colour;
};

// A streak of `distance` at `angle` in the x-y plane: a smoke trail with after-images, and the
// head billboard that carries it, which no layer holds: the caller owns it.
CBillboard* SpawnFireStreak(const D3DXVECTOR3& start, D3DCOLOR colour, float angle, float distance, double lifetime,
                            float size);
// One flame particle thrown out and rising.
CBillboard* SpawnFlameSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float rise, double lifetime);

} // namespace efEffect
