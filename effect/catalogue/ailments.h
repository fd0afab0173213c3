#pragma once
// A bad status falling on a unit: the failed item's sinking smoke, the blinding smoke (the
// dispatcher builds `CBatBlind` itself; its behaviour is in ailments.cpp), the falling streaks
// of a lowered status and its coloured variants, the spider web, the poison spiral and the
// double poison cloud.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// Sixty groups of smoke trios over 1.2 s, spreading and sinking onto the unit. The second
// colour is kept for the callers and changes nothing.
class CBatFailItem final : public CCatalogueEffect {
public:
    CBatFailItem(const D3DXVECTOR3& position, float size, float height, D3DCOLOR colour, D3DCOLOR second_colour);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    float height;
    D3DCOLOR colour;
    D3DCOLOR secondColour;
};

// Sixty streaks falling past the unit, one every 0.015 s; its owner may carry it along.
class CDowner final : public CCatalogueEffect {
public:
    CDowner(const D3DXVECTOR3& position, float height, float spread, D3DCOLOR colour);
    void SetPosition(const D3DXVECTOR3& position) override;
    bool Update(double dt) override;

    static constexpr int streak_count = 60;

    D3DXVECTOR3 position;
    float height;
    float spread;
    D3DCOLOR colour;
    int emitted = 0;
};

// The red (39, 355) and orange (40, 356) lowered status.
void SpawnEffectId39(const D3DXVECTOR3& position, float scale);
void SpawnEffectId40(const D3DXVECTOR3& position, float scale);
// Forty crosses coming down one after the other over 0.8 s, then blue streaks.
void SpawnEffectId391(const D3DXVECTOR3& position, float scale);
// Five webs growing one after the other, with their sounds.
void SpawnEffectId93(const D3DXVECTOR3& position, float scale);
// Two arms of dark and purple smoke winding in from `radius` to the centre over `duration`
// seconds, in the plane that faces the camera, then two poison clouds.
void SpawnEffectId94(const D3DXVECTOR3& position, float scale, float radius, float turn, double duration);
// A black and a red poison cloud, with their sounds.
void SpawnEffectId711(const D3DXVECTOR3& position, float scale);

// One smoke puff that drifts out, brakes and rises, the same path for every duration; null
// when the layer refused it.
CBillboard* SpawnRisingSmokePuff(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float speed, int layer,
                                 double duration, double start_age);
// The same path for a puff of another picture.
CBillboard* SpawnRisingPuff(const char* texture, const D3DXVECTOR3& position, D3DCOLOR colour, float size, float speed,
                            int layer, double duration, double start_age);

} // namespace efEffect
