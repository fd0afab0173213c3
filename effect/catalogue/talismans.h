#pragma once
// Paper talismans thrown by a caster: one flying to the target, six rising round it to burst
// into a binding smoke ring, seven hovering high above it to call down lightning, and three
// with a spiral of hearts. Each effect owns its talisman (kept out of the layers), moves and
// draws it itself, and is appended to the table so that layer 2 draws them in creation order.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// What the four share: the owned talisman, advanced once per update (by no time while the
// update groups are masked out) and drawn in world space with lighting off.
class CTalismanEffect : public CCatalogueEffect {
public:
    ~CTalismanEffect() override;
    bool Draw() override;

    double duration;
    D3DXVECTOR3 start;
    D3DXVECTOR3 end;
    float size;
    float angle;
    // Null when it could not be made: the effect then lives its time without it.
    CBillboard* talisman = nullptr;

protected:
    CTalismanEffect(double duration, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float angle, float size);
    // A "fuda" strip of the effect's size, its life the effect's, fading out over its last 5 %.
    void MakeTalisman(bool world_quad, D3DCOLOR colour);
    // Ages and animates the talisman, then puts it at the point with that rotation.
    void MoveTalisman(double dt, const D3DXVECTOR3& at, float rotation);
};

// One talisman flying straight to the target.
class COlvaneAttack final : public CTalismanEffect {
public:
    COlvaneAttack(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float angle, double duration, float size);
    bool Update(double dt) override;
};

// A talisman that flies up to its hover point, spins there crackling, and on arrival calls a
// halo, a ground glow, three strikes and ball lightning onto the ground below it.
class COlvaneGourai final : public CTalismanEffect {
public:
    COlvaneGourai(const D3DXVECTOR3& start, const D3DXVECTOR3& hover, float angle, double flight_time,
                  double hover_time, float size);
    bool Update(double dt) override;
    // Where the talisman is and how it is turned at the share u (0..1) of the effect's life.
    D3DXVECTOR3 PointAt(double u) const;
    float RotationAt(double u) const;

    float flightShare;
};

// A talisman that spins up to its hover point and on arrival bursts into a smoke ring, a cloud
// and the binding of the target.
class COlvaneHold final : public CTalismanEffect {
public:
    COlvaneHold(const D3DXVECTOR3& start, const D3DXVECTOR3& hover, float angle, double flight_time, double hover_time,
                float size);
    bool Update(double dt) override;

    double flightTime;
    double hoverTime;
};

// A pink talisman spinning out to the start of the heart spiral in 0.3 s.
class COlvaneSexy final : public CTalismanEffect {
public:
    COlvaneSexy(const D3DXVECTOR3& start, const D3DXVECTOR3& end);
    // Three talismans 0.05 s apart and 80 points of hearts and flashes twice round the point.
    static void Create(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;
};

} // namespace efEffect
