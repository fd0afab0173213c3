#pragma once
// The trap markers that glow on the dungeon floor for as long as their owner keeps them, and
// the seal cards thrown at a unit that either burst (the seal holds) or fall (it fails).
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// Never ends by itself: the owner that keeps it moves, scales, tints and fades it through its
// setters (each only stores the value for the next update) and deletes it. A colour whose red,
// green and blue are all 0 is drawn in white on the premultiplied layer, so that it darkens.
class CTrap final : public CCatalogueEffect {
public:
    CTrap(const D3DXVECTOR3& position, D3DCOLOR colour, bool glints, bool pillar, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    // The colour, as ARGB.
    void SetParam(int colour) override;
    // 0..255; 0 stops every emission while the time runs on.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour;
    std::int32_t alpha = 255;
    std::int32_t elementLayer = 5;
    std::uint8_t glints;
    std::uint8_t pillar;
};

// What a trap marker shows in one frame that ends at `time` after a step of `dt`.
struct trap_visuals_t {
    D3DXVECTOR3 position;
    D3DCOLOR colour;
    float scale;
    std::int32_t alpha;
    std::int32_t layer;
    bool glints;
    bool pillar;
    double time;
    double dt;
};
void EmitTrapVisuals(const trap_visuals_t& v);

// One seal card of the element `kind` thrown after `delay` seconds; answers the moment it lands
// (delay + 0.7 s).
double SpawnEffectId645(const D3DXVECTOR3& position, int kind, float scale, bool held, double delay);

} // namespace efEffect
