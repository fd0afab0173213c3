#pragma once
// Drains: glowing orbs that leave a point upward on a random lean, bend toward a target and fly
// into it, trailing a beam and shedding drops; sent three (or six) at a time, 0.1 s apart, in a
// blue, a purple or a green set. And the tinted glow motes that rise from a disc.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

class CEffectBeam;

namespace efEffect {

// The beam's, the orb's and the falling drops' colours of one set.
struct drain_colours_t {
    D3DCOLOR beam;
    D3DCOLOR head;
    D3DCOLOR drop;
    // Set for the blue set.
    std::uint8_t blue;
};
extern const drain_colours_t drain_blue;
extern const drain_colours_t drain_purple;
extern const drain_colours_t drain_green;

// One orb of size w from S to T, waiting `delay` seconds; `rate` speeds up its clock. It ends on
// the update on which it arrives; its beam (an effect of its own, which carries the orb as its
// head) then fades and ends by itself.
class CDrain final : public CCatalogueEffect {
public:
    CDrain(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float w, const drain_colours_t& colours, double rate,
           double delay);
    bool Update(double dt) override;

    // Three blue drains 0.1 s apart, then "ef104".
    static void Create(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size);

    std::uint8_t arrived = 0;
    double trailTime = 0.3;
    D3DXVECTOR3 point;
    D3DXVECTOR3 target;
    D3DXVECTOR3 launch;
    float size;
    std::uint8_t blue;
    // The beam effect; not the drain's to delete.
    CEffectBeam* beam = nullptr;
    double rate;
    D3DCOLOR beamColour;
    D3DCOLOR headColour;
    D3DCOLOR dropColour;

private:
    void MakeBeam();
    void Drop();
};

// Three purple drains, then "ef104".
void SpawnEffectId72(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size);
// Three blue drains after the delay, then "ef098" and "ef103".
void SpawnEffectId81(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay);
// The same in purple.
void SpawnEffectId82(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay);
// The same in green.
void SpawnEffectId565(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay);
// Six small purple drains at twice the clock rate from beside the request's point into it.
void SpawnEffectId155(const halvex::core::EffectRequest& request);
// Three purple drains from `start` to `end` after the delay, with their sounds.
void SpawnDrainTrio(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size_factor, double delay);

// 120 glow motes in the colour (its alpha softened) rising from a disc of radius R on the
// layer, one every 0.01 s, then "ef077b".
void SpawnEffectId83(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, int layer);
// Purple motes on layer 5.
void SpawnEffectId314(const D3DXVECTOR3& position, float size);

} // namespace efEffect
