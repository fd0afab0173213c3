#pragma once
// Thunder: two beams spiralling out from a centre in opposite senses with bolts thrown between
// points of the spiral and flickering glows along it; a short spherical discharge; and the
// planet spark of effect 105, which launches four beams 0.2 s apart and two discharges and two
// explosions at 1.4 s.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/field_marks.h"

#include <vector>

class CEffectBeam;
class CEffectModel;

namespace efEffect {

// Owns its two beams (out of the table, kept after their end): updates, draws and deletes them.
class CThunderBeam final : public CCatalogueEffect {
public:
    CThunderBeam(const D3DXVECTOR3& centre, float start_angle, bool blue, bool keep_bolt_texture, double spiral_time,
                 float width, float radius);
    ~CThunderBeam() override;
    bool Update(double dt) override;
    bool Draw() override;

    CEffectBeam* beams[2] = {nullptr, nullptr};
    double spiralTime;
    D3DXVECTOR3 centre;
    float width;
    float radius;
    float startAngle;
    bool blue;
    bool keepBoltTexture;
    bool stopped = false;

    // The arm's point at the share p of the spiral (arm 1 mirrored through the centre).
    D3DXVECTOR3 Arm(int arm, double p) const;

private:
    double Share(double t) const;
};

class CThunderBomb final : public CCatalogueEffect {
public:
    CThunderBomb(const D3DXVECTOR3& centre, float size);
    bool Update(double dt) override;

    double duration = 0.7;
    D3DXVECTOR3 centre;
    float size;
    // Not owned: it lives in the table on its own.
    CEffectModel* cylinder = nullptr;
};

// Built unregistered; its requester registers it.
class CPlanetThunderSpark final : public CHeldEffect {
public:
    CPlanetThunderSpark(const D3DXVECTOR3& centre, double start_time);
    ~CPlanetThunderSpark() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    D3DXVECTOR3 centre;
    std::int32_t beamsLaunched = 1;
};

} // namespace efEffect
