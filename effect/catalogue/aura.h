#pragma once
// Auras of power and chanting: the power-up burst of a ground disc, light streaks, tubes and
// widening rings; the glint star and the gathering flash; and the aria, whose rays of three
// colours converge on the caster while rings pulse out.
#include "effect/catalogue/catalogue_effect.h"

class CPrimitive;

namespace efEffect {

// sqrt(t / 0.15) up to 0.15, 1 up to 0.6, then down to 0 at 1.
float EaseRiseHoldFall(double t);

// A ground disc, streaks every 0.02 s for its life, four light tubes 0.1 s apart and three
// ring tubes 0.07 s apart; ends with its fourth tube.
class CCombo final : public CCatalogueEffect {
public:
    CCombo(const D3DXVECTOR3& position, D3DCOLOR disc_colour, D3DCOLOR streak_colour, bool sound, int layer,
           float scale);
    bool Update(double dt) override;

    double baseDuration = 0.35;
    D3DXVECTOR3 centre;
    float scale;
    D3DCOLOR discColour;
    D3DCOLOR streakColour;
    std::int32_t particleLayer;
    std::int32_t tubes = 0;
    std::int32_t ringTubes = 0;
    std::uint8_t sound;
    std::uint8_t started = 0;

private:
    void Streak();
    // A tube on the ground that flattens as it fades.
    void Tube(std::uint32_t segments, float top, D3DCOLOR colour, float alpha_share, const D3DXVECTOR3& scale_from,
              const D3DXVECTOR3& scale_to, float wraps);
};

// Sends a streak from its start to the target, fading in and out, stretched along its flight
// and turning about it toward the camera.
void FlyStreak(CPrimitive& streak, const D3DXVECTOR3& start, const D3DXVECTOR3& target, float fade_in, float fade_out);
// A flat "circle_18" ring widening from one size to the other; null when its layer refused it.
CPrimitive* SpawnWideningRing(const D3DXVECTOR3& position, float start_size, double lifetime, float end_size,
                              D3DCOLOR colour, int layer);
// A four-pointed star flash with a halo and a ring.
void SpawnGlintStar(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
// Rings bursting out and three gatherings in the colour of the kind.
void SpawnGatherFlash(const D3DXVECTOR3& position, int kind);

// Rays converging on the centre every 0.03 s for its duration, and from 0.3 s to 0.1 s before
// its end a ring every 0.2 s while its ring flag is set.
class CAria final : public CCatalogueEffect {
public:
    CAria(const D3DXVECTOR3& position, D3DCOLOR colour1, D3DCOLOR colour2, D3DCOLOR colour3, double duration,
          float size);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    // Scales the alpha of later particles (0..255).
    void SetAlpha(int alpha) override;
    // Turns the ring pulses on or off.
    bool SetFlag(bool on, int unused) override;
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    float scale = 1.0f;
    D3DCOLOR colour1, colour2, colour3;
    std::int32_t alpha = 255;
    std::uint8_t rings = 1;

private:
    void Ray(D3DCOLOR rgb, float height_base, float width_share);
};

// An aria in the colours of a kind (1..7, any other white).
CAria* CreateKindAria(const D3DXVECTOR3& position, int kind, float size, double duration);
// The aria of a request: kind from its first value, duration its second (1.2 s when 0).
CAria* CreateAriaFromRequest(const halvex::core::EffectRequest& request);

} // namespace efEffect
