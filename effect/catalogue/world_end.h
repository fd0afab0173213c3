#pragma once
// The world end: pale energy gathers into a point, two glows swell, pillars of light rise and
// twist round it, three rings collapse inward, a cross-shaped flash with a ring wave bursts out
// and the whole screen flashes white.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Runs its timetable on a clock of its own at twice the frame's pace, so the spell is over
// 3.25 s after it starts; what it spawns lives in real seconds. Draws nothing itself.
class CWorldEnd final : public CCatalogueEffect {
public:
    // Only the red, green and blue of the two colours are used.
    CWorldEnd(const D3DXVECTOR3& centre, D3DCOLOR main, D3DCOLOR light, float size);
    bool Update(double dt) override;

    // 0 at first, 1 once the pillars have begun.
    std::int32_t phase = 0;
    D3DXVECTOR3 centre;
    float size;
    D3DCOLOR main;
    D3DCOLOR light;

private:
    void Gather(double t, double step);
    void Rise(double t, double step);
    void Collapse(double t, double step);
};

} // namespace efEffect
