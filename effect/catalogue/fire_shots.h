#pragma once
// Thrown and breathed fire: a fire shot flying straight or in an arc, fireballs thrown down to
// the ground or spiralling out from a point, and the fan of jets of a fire breath. The shot and
// the fireballs are built unregistered: whoever asked for them registers them.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"

#include <vector>

class CBillboard;

namespace efEffect {

// The flight of a fireball: the carrier (which no layer holds) ages and moves, smoke every
// 0.025 s follows it with its depth test off; false once the carrier has finished, or without
// one.
bool AdvanceFireballFlight(CEffect& effect, CBillboard* carrier, float size, D3DCOLOR colour, double dt);
// The carrier's screen rectangle kept to its middle 60 % each way; nothing without a carrier.
void CollectCarrierRect(const CBillboard* carrier, std::vector<RECT>& rects);

// A fire shot from the requester along its facing, straight or in an arc to the ground,
// trailing smoke; it lives on while the ground flames it keeps still burn.
class CFireShoot final : public CCatalogueEffect {
public:
    CFireShoot(const D3DXVECTOR3& position, D3DCOLOR colour, float speed, float flight_time, float arc_height,
               bool ground_flames, double start_time, float facing, float size);
    ~CFireShoot() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double flightTime;
    D3DXVECTOR3 start;
    D3DXVECTOR3 landing;
    float size;
    D3DCOLOR colour;
    CBillboard* carrier = nullptr;
    // Kept out of the table and advanced here; owned.
    std::vector<CEffect*> groundFlames;
};

// A fireball thrown along (dx, dy) at 20 units per second until it meets the ground plane. A
// direction that never comes down to the ground gives no flight: it is logged and the ball
// ends on its first update.
class CFireBall final : public CCatalogueEffect {
public:
    CFireBall(const D3DXVECTOR3& position, D3DCOLOR colour, float dy, double start_time, float dx, float size);
    ~CFireBall() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double flightTime = 0;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target{0, 0, 0};
    float size;
    D3DCOLOR colour;
    CBillboard* carrier = nullptr;
};

// A fireball spiralling out from its centre through one turn in 3 s, leaving at the angle of
// `phase` turns and turning towards larger angles for a phase ≥ 0.
class CRotateFireBall final : public CCatalogueEffect {
public:
    CRotateFireBall(const D3DXVECTOR3& position, float phase, double start_time, float size);
    ~CRotateFireBall() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double duration = 3.0;
    D3DXVECTOR3 centre;
    float size;
    D3DCOLOR colour = 0xC8C85032;
    CBillboard* carrier = nullptr;
};

// One jet of a fire breath: smoke every 0.01 s along the line to its target, growing from a
// fifth of its size, at 100 units per second.
class CFireBreath final : public CCatalogueEffect {
public:
    // Five jets 18° apart around the line from the breather to the target, repeated every
    // 0.2 s for the duration (at least once); each jet registers itself.
    static void Create(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float size, int kind, double duration);
    CFireBreath(double delay, const D3DXVECTOR3& position, const D3DXVECTOR3& offset, float size, D3DCOLOR colour);
    bool Update(double dt) override;

    double flightTime;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target;
    float size;
    D3DCOLOR colour;
    std::uint8_t nearLayer = 1;
};

// The smoke fan at the requester, then a fire shot (unregistered); with the arc flag the second
// value is the arc height and a tenth of it the flight time, without it the flight time.
CEffect* SpawnEffectId114(const halvex::core::EffectRequest& request, D3DCOLOR colour, bool arc, bool ground_flames);
// A shine flash, then a straight fire shot.
CEffect* SpawnEffectId96(const halvex::core::EffectRequest& request);
// One smoke particle of a breath jet, thrown out a little and rising.
CBillboard* SpawnBreathSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int layer, double lifetime);

} // namespace efEffect
