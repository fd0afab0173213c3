#pragma once
// The wind family: a tornado column of wisps, a travelling tornado laid out at once, a sonic
// wind blast, and the wisps, swirls and drifting smoke they are made of.
#include "effect/catalogue/catalogue_effect.h"

#include <vector>

class CBillboard;

namespace efEffect {

// Wisps winding up two turns from the foot to the top, five every 0.02 / 1.5 s, bulging in the
// middle, with shrinking swirls at mid height.
class CTornado final : public CCatalogueEffect {
public:
    CTornado(const D3DXVECTOR3& position, float radius, float height);
    bool Update(double dt) override;

    double speed = 1.5;
    D3DXVECTOR3 position;
    D3DXVECTOR3 centre;
    float radius;
    float height;
    std::int32_t emitted = 0;
    std::int32_t total;
    std::int32_t sounds = 1;
};

// 120 wisps laid out at once that travel 15 × factor along x; a carrier billboard the effect
// keeps (and never draws) times it.
class CMoveTornado final : public CCatalogueEffect {
public:
    CMoveTornado(const D3DXVECTOR3& position, double speed, double start_time, float factor, float size);
    ~CMoveTornado() override;
    bool Update(double dt) override;
    // The carrier's screen rectangle, each side moved in by a fifth of its extent.
    void CollectScreenRects(std::vector<RECT>& rects) override;

    float size;
    D3DCOLOR carrierColour = 0xA06464C8;
    CBillboard* carrier = nullptr;
};

// A sonic blast: swirls converging for 0.3 s, then a burst and three pulses of shock cylinders
// and rings 0.2 s apart; the ringed form adds tumbling wind rings and a sound per pulse.
class CWindSonic final : public CCatalogueEffect {
public:
    CWindSonic(const D3DXVECTOR3& position, bool ringed, float alpha_factor, double delay, float size);
    bool Update(double dt) override;

    double chargeTime = 0.3;
    D3DXVECTOR3 position;
    float size;
    std::int32_t repeats = 1;
    std::int32_t swirls = 0;
    std::int32_t pulses = 0;
    std::uint32_t alpha;
    std::uint8_t ringed;
    std::uint8_t extraSound;

private:
    D3DCOLOR Tint(std::uint32_t share, D3DCOLOR rgb) const;
};

// A "wind_00" wisp orbiting its start point half a turn per second of its life.
bool SpawnWindParticle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float target, float orbit, float angle,
                       int layer, double lifetime);
// A wisp that orbits and travels `travel` along x.
void SpawnTornadoSwirl(const D3DXVECTOR3& position, float size, float target, float orbit, float angle, float travel,
                       double lifetime);
// A turning "wind_03" swirl that grows or shrinks.
CBillboard* SpawnWindBillboard(const D3DXVECTOR3& position, float start_size, float end_size, D3DCOLOR colour,
                               int layer, double lifetime);
void SpawnEffectId57(const D3DXVECTOR3& position, float scale);
void SpawnEffectId58(const D3DXVECTOR3& position, float scale);
// A smoke puff thrown out and slowed down; its path does not depend on its lifetime.
CBillboard* SpawnSmokeDrift(const D3DXVECTOR3* velocity, double lifetime, const D3DXVECTOR3& position, D3DCOLOR colour,
                            float size);

} // namespace efEffect
