#pragma once
// Things dropped onto a point: the frying pan that falls and lands with a double impact, and
// the strike, a beam with a glowing head that falls from a start point to its target shedding
// sparks; the strike rain over a wide disc, the strike pair from a caster with the ring flash
// where it lands.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

class CEffectBeam;

namespace efEffect {

// The pan falls 40 units in the fall time; the landing at the fall time and the rebound
// 0.12 s later each burst at the point, and the rebound ends it (both in one long frame).
class CMorningShot final : public CCatalogueEffect {
public:
    CMorningShot(const D3DXVECTOR3& point, float size);
    bool Update(double dt) override;

    double fallTime = 0.5;
    D3DXVECTOR3 point;
    float size;
};

// One strike. Its first update makes the beam (an effect of its own that carries the head);
// it falls for the fall time, then the head fades over the trail life and the strike ends on
// that update, leaving the beam to run out. A fall time of 0 or less arrives at once.
class CByako final : public CCatalogueEffect {
public:
    CByako(const D3DXVECTOR3& start, const D3DXVECTOR3& target, float size, int variant, double fall_time);
    bool Update(double dt) override;

    std::uint8_t arrived = 0;
    double trailLife = 0.3;
    double fallTime;
    D3DXVECTOR3 current;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target;
    float size;
    int variant;
    // Not the strike's to delete: the table ends it when its points and head have run out.
    CEffectBeam* beam = nullptr;

    // The beam's, the head's and the sparks' colours of a variant (green for any but 1, 4, 5, 7).
    struct colours_t {
        D3DCOLOR beam, head, sparks;
    };
    static colours_t ColoursOf(int variant);

private:
    void MakeBeam();
    void Spark();
};

// Thirty glows over a disc of radius 20 round the point, 0.075 s apart, each struck by two
// strikes 1 s after it shows and burst by an explosion 0.1 s after those.
void SpawnEffectId429(const D3DXVECTOR3& position, float scale);
// Spark circles and flashes at the caster, two strikes to the target in the fall time, and the
// ring flash at the target when they arrive.
void SpawnEffectId400(const D3DXVECTOR3& start, const D3DXVECTOR3& target, float scale, int variant, double fall_time);
// Two coloured flat rings, a white one and an explosion at the point after the delay.
void SpawnCircleFlash(const D3DXVECTOR3& position, int variant, float scale, double delay);

} // namespace efEffect
