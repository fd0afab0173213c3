#pragma once
// Ice: rows of crystal needles that grow out of the ground and shatter, the ice pillar of
// stacked needles, the glaciation dome of 25 crystals, the single leaning crystal, and the
// crystal recipe, shatter actions and twinkling cross glints the ice and healing effects share.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/mesh/effect_model.h"

#include <array>
#include <vector>

class CBillboard;

namespace efEffect {

float EaseRiseSqrt15(double t);
inline constexpr auto* EaseSqrtIn15 = &EaseRiseSqrt15;
float EaseRiseSqrt20(double t);
float EaseRiseSqrt40(double t);

// Appends the screen rectangle of an effect's invisible area billboard, when it has one: the
// screen area of the blizzard, the black hole and the other effects that keep such an area.
void AppendAreaRect(const CBillboard* area, std::vector<RECT>& rects);
// Ages and animates every area billboard of the list by dt, deleting and nulling the finished.
void AdvanceAreas(std::vector<CBillboard*>& areas, double dt);

// A row of needles along the facing, one every 0.18 s; each a cluster of five crystals that
// shatter 0.8 s after it grew. Registered only when asked (the dispatcher's needle is not).
class CIceNeedle final : public CCatalogueEffect {
public:
    CIceNeedle(const D3DXVECTOR3& position, int count, bool registered, double start_time, float facing, float size);
    ~CIceNeedle() override;
    // The needle for a request: |trunc(first value)| needles, facing the other way for a
    // negative first value.
    static CIceNeedle* Create(const halvex::core::EffectRequest& request);
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double needleLife = 0.8;
    double needleInterval = 0.18;
    D3DXVECTOR3 position;
    float facing;
    D3DXVECTOR3 tiltAxis;
    float size;
    std::int32_t made = 0;
    std::int32_t count;
    // One invisible billboard per needle, owned; null once it has ended.
    std::vector<CBillboard*> areas;

private:
    void Needle(int k);
};

// Eighteen needles in six rows from high above down to the point, the upper rows first, and
// an invisible screen area; built unregistered.
class CIceSpecial final : public CCatalogueEffect {
public:
    explicit CIceSpecial(const halvex::core::EffectRequest& request);
    ~CIceSpecial() override;
    static CIceSpecial* Create(const halvex::core::EffectRequest& request);
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    double lifetime = 1.2;
    D3DXVECTOR3 top;
    float height;
    float width;
    std::vector<CBillboard*> areas;
};

// The end action of a needle crystal: triangle shards, and from a user value of 1 two cross
// streaks and four ice chips; false (the mesh ends).
bool ShatterIceModel(CEffectModel* model);
// The end action of the other crystals: the shards, and with a user value two cross streaks.
bool ShatterIceShard(CEffectModel* model);

// A crystal mesh of 3 or 4 sides at the base point, growing along the axis to (w, h, w) by the
// curve, "ice_00" drifting over it, ending in `end`; null (nothing made) when the mesh cannot
// be built.
CEffectModel* SpawnIceCrystal(const D3DXVECTOR3& base, double lifetime, float width, float height,
                              const D3DXVECTOR3& axis, int user_value,
                              CEffectModel::end_callback_t end = ShatterIceShard, EaseCurve growth = EaseRiseSqrt15);

// A "ball_02" glow of the ice effects that fades in over a tenth of its life and out over the
// last tenth, without the depth test; `age` starts it along (or late, when negative).
void SpawnIceGlow(const D3DXVECTOR3& position, double lifetime, float size, D3DCOLOR colour, double age = 0);
// The two cold-wind puffs at a point on layer 2: sizes 0.4·m to m, then 0.2·m to 0.7·m.
void SpawnIceWind(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float m);

// A twinkling cross that swells and shrinks over its life with a pulsing halo.
void SpawnCrossGlint(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float size, float rotation,
                     double delay);

// A dome of 25 crystals shooting out around the point one every 0.01 s after the delay, under
// cold wind; they shatter at the formation time and the effect ends 1.9 s later.
class CGlaciation final : public CCatalogueEffect {
public:
    CGlaciation(const D3DXVECTOR3& position, double formation_time, double delay, float size);
    ~CGlaciation() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    double formationTime;
    D3DXVECTOR3 position;
    float size;
    std::int32_t made = 0;
};

// The dome's 25 directions, built by the first glaciation and shared by the others.
const std::array<D3DXVECTOR3, 25>& GlaciationDome();
// How often the directions were built since the last reset (tests).
int GlaciationDomeBuilds();
// Forgets the directions: the next glaciation builds them again.
void ResetGlaciationDome();

CGlaciation* SpawnEffectId146(const halvex::core::EffectRequest& request);
// One leaning crystal with its wind, glows, glint and sounds; the crystal, or null.
CEffectModel* SpawnEffectId487(const D3DXVECTOR3& position, const D3DXVECTOR3& lean, float size);
// The row of five leaning crystals of effect 487.
void SpawnIceCrystalRow(const D3DXVECTOR3& position);

} // namespace efEffect
