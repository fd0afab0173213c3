#pragma once
// The railgun: a long straight beam fired sideways from a point, with a ring and a spinning
// tube pulsing at its mouth until 90 % of its life, launched with its sounds, two flashes and
// fans of short bolts. Beside it the two pieces of the arrow trails, the ramp of the beam's
// width, the mouth's pulse (the laser's too) and the screen rectangle of an area billboard.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"

#include <vector>

class CEffectModel;

namespace efEffect {

// Rises over the first 5 % of the life, holds to 90 % and falls to 0 at the end.
float EaseRamp5Fall10(double u);

// The area's rectangle on screen grown by half its height above and below (nothing without an
// area).
void CollectAreaScreenRects(const CBillboard* area, std::vector<RECT>& rects);

// The look of a beam's mouth.
struct muzzle_look_t {
    D3DCOLOR ring;
    D3DCOLOR tube;
    // The ring stands along the axis turned toward the camera, instead of square to the axis.
    bool ringFacesCamera;
    bool depthTest;
};
// A widening ring and a tube narrowing toward its top, both 0.3 s, at the mouth and along
// `axis`; `z` sizes them. A tube whose mesh cannot be made stays bare for its 0.3 s.
void SpawnMuzzlePulse(const D3DXVECTOR3& origin, const D3DXVECTOR3& axis, float z, const muzzle_look_t& look);

class CRailgun final : public CCatalogueEffect {
public:
    // Fired to +x for a facing of 0 and above, to −x below; `width` sizes the beam and the
    // mouth, the beam is `length` long and lives `lifetime` seconds.
    CRailgun(const D3DXVECTOR3& position, float width, bool blue, double lifetime, float facing, float length);
    ~CRailgun() override;
    // From the request: position, scale, facing, the lifetime as its first value, blue when its
    // second value is not 0. Plays the launch, flashes twice, throws the bolt fans and fires
    // the railgun 1 unit nearer the viewer.
    static CRailgun* Create(const halvex::core::EffectRequest& request);
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    // Owned; never handed to a layer: it gives the screen rectangle and the lifetime.
    CBillboard* area = nullptr;
    double lifetime;
    D3DXVECTOR3 position;
    float facing;
    float length;
    float width;
    std::uint8_t blue;
    std::uint8_t spare = 0;
};

// A thin streak thrown from a ring of `radius` around the flight direction `direction`
// (unit) outward and back along it; the colour is red, green, blue in 0..1 (its alpha is the
// streak's own). Null when the layer refused it.
CPrimitive* SpawnArrowTrailStreak(D3DXVECTOR3 position, D3DXVECTOR3 direction, D3DXVECTOR4 colour, float radius,
                                  float size);
// A short-lived ring mesh widening around the axis; null (nothing left) when its mesh cannot
// be built.
CEffectModel* SpawnArrowTrailRing(D3DXVECTOR3 position, D3DXVECTOR3 axis, D3DXVECTOR4 colour, float size);

// A colour part in 0..1 as a byte, rounded; outside 0..1 clamped.
std::uint32_t ColourByte(float value);

} // namespace efEffect
