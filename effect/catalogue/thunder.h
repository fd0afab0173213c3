#pragma once
// Lightning from the sky and along the ground: the thunderstorm that strikes every free cell of
// a 6 × 6 grid around its centre, the single thunder volt with its waiting glow, and the
// horizontal lightning volt of three running bolts; with the ground circle and the ball
// lightning they share.
//
// The catalogue's `efEffect::CLightningVolt` is the effect that runs bolts along a line; the
// bolt itself is the runtime's `::CLightningVolt` (effect/lightning/bolt.h).
#include "effect/catalogue/catalogue_effect.h"

#include <array>
#include <cstdint>
#include <vector>

class CBillboard;

namespace efEffect {

// 2·t up to t = 0.5, 1 up to t = 0.85, then down to 0 at t = 1.
float EaseRamp50Fall15(double t);

// A "circle_11" ring growing to `size` along a square root and fading from 0.7 of its life,
// without the depth test; false when its layer refused it.
bool SpawnThunderCircle(const D3DXVECTOR3& position, float lifetime, float size, D3DCOLOR colour);
// The crackle and a blue ball lightning of half a second, 1.5·size + 5.5 across.
void SpawnBallLightning(const D3DXVECTOR3& position, float size);

// Ages and animates an effect's invisible area billboard; false (the effect ends) without one
// or once it has run its lifetime. The update of the lightning volt and the flare burst.
bool AdvanceAreaEffect(const CEffect& effect, CBillboard* area, double dt);
// Appends the area's screen rectangle grown by half its height at the top and the bottom, when
// there is an area: the lightning volt's (and the railgun's) screen rectangle.
void AppendAreaRectTall(const CBillboard* area, std::vector<RECT>& rects);

// One strike per 0.01 s onto a cell of the grid not yet struck (the centre's cell counts as
// struck from the start): three bolts from `boltHeight` above, a ball lightning and, every
// second strike, a ground circle. It ends with the strike that brings the count to 36.
class CThunder final : public CCatalogueEffect {
public:
    CThunder(const D3DXVECTOR3& position, float bolt_height, float width_unit, float circle_unit);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float widthUnit;
    float circleUnit;
    // Row-major, 1 = struck.
    std::array<std::int32_t, 36> grid{};
    std::int32_t strikes = 1;
    std::uint8_t ballFlag = 1;
    float boltHeight;

private:
    void Strike(const D3DXVECTOR3& ground);
    // The next cell to strike, or a point near the centre when none was found.
    D3DXVECTOR3 NextGround();
};

// One strike from the sky onto a point after `delay` seconds; while it waits only a glow shows.
// It ends with its invisible area, a second after the delay.
class CThunderVolt final : public CCatalogueEffect {
public:
    CThunderVolt(const D3DXVECTOR3& position, bool blue, double delay, double start_time, float size);
    ~CThunderVolt() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    D3DXVECTOR3 position;
    float size;
    std::uint8_t blue;
    double delay;
};

// Three running bolts shot along the ground from a start over `length` units at 50 units a
// second, with an invisible area that follows their head. Registered only when asked.
class CLightningVolt final : public CCatalogueEffect {
public:
    CLightningVolt(const D3DXVECTOR3& start, float width, bool registered, double start_time, float angle,
                   float length);
    ~CLightningVolt() override;
    // A flash and eight short bolts thrown back from the request's position, then the volt along
    // its facing (an angle) over the request's first value.
    static CLightningVolt* Create(const halvex::core::EffectRequest& request, bool registered);
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    std::uint8_t registered;
};

} // namespace efEffect
