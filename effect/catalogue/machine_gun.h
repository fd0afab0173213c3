#pragma once
// A machine-gun shot (a glowing slug and the beam that gives its screen rectangle), its muzzle
// flash, the one-frame shear mark with its bursts, and the explosion burst of flashes,
// gathering streaks, explosion sprites and rings.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"

#include <memory>
#include <vector>

class CBillboard;

namespace efEffect {

// One shot along the facing (+1 or −1), built unregistered: its requester registers it. The
// slug is in its layer at once; the beam, which no layer holds, only measures the shot.
class CMachineGun final : public CCatalogueEffect {
public:
    CMachineGun(const D3DXVECTOR3& position, float facing, float size, float length, double duration,
                double start_time);
    ~CMachineGun() override;
    bool Update(double dt) override;
    // The beam's rectangle, 20 % off at top and bottom, its half on the muzzle's side.
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double duration;
    float facing;
    // Owned.
    std::unique_ptr<CBillboard> beam;
};

// Marks of "recite_0" and a ball spray, all stamped on the first update, which ends it.
class CShearHit final : public CCatalogueEffect {
public:
    CShearHit(const D3DXVECTOR3& position, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
};

// The muzzle flash and the shot, which it returns unregistered.
CMachineGun* SpawnEffectId209(const halvex::core::EffectRequest& request);
// A cylinder, two explosions, 24 sparks, a spark circle and a shear mark; 465 is the green one.
void SpawnEffectId186(const D3DXVECTOR3& position, float size);
void SpawnEffectId465(const D3DXVECTOR3& position, float size);
// Flashes, gathering streaks, twenty explosion sprites trailing out, explosions and rings;
// the strong form is a fifth larger and gathers in two colours.
void SpawnEffectId187(const D3DXVECTOR3& position, bool strong, float size);

} // namespace efEffect
