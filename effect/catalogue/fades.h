#pragma once
// A colour over the whole screen that fades in, holds and fades out; a timed fade of the
// field's level; and a point light that fades in, holds and hands itself a fade-out.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CLight;

class CScreenFade final : public CCatalogueEffect {
public:
    enum blend_t : std::int32_t { blend_alpha = 2, blend_add = 5, blend_darken = 6 };

    // Fades in over the first `fade_in` of the duration and out from `fade_out` on.
    static CScreenFade* Create(D3DCOLOR colour, double duration, double fade_in, double fade_out);
    bool Update(double dt) override;
    bool Draw() override;
    // The colour as drawn at the present time.
    D3DCOLOR CurrentColour() const;

    double duration = 0;
    D3DCOLOR colour = 0;
    std::uint32_t peakAlpha = 0;
    std::int32_t blend = blend_alpha;
    float fadeIn = 0;
    float fadeOut = 0;

private:
    CScreenFade() : CCatalogueEffect(8) {}
};

class CFieldFade final : public CCatalogueEffect {
public:
    // Null (nothing made) when both the duration and the delay are 0.
    static CFieldFade* Create(double duration, float target, double delay);
    bool Update(double dt) override;

    double duration = 0;
    double delay = 0;
    float startLevel = 1.0f;
    float targetLevel = 0;

private:
    CFieldFade() = default;
};

class CAutoLight final : public CCatalogueEffect {
public:
    // The light (colour as red, green, blue, alpha in 0..1) and its driver, both registered.
    static CAutoLight* Create(const D3DXVECTOR3& position, const D3DXVECTOR4& colour, float range_scale, double fade_in,
                              double hold, double fade_out);
    bool Update(double dt) override;

    // Not owned: the light is an effect of its own, and ends itself after its fade-out.
    CLight* light = nullptr;
    double endTime = 0;
    double fadeOutTime = 0;

private:
    CAutoLight() = default;
};

} // namespace efEffect
