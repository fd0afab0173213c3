#pragma once
// Storms at a point: the blizzard of diagonal snow streaks and flakes over a growing circle, in
// twos and fours; the smoke vortex spiralling in and up; the black hole's ball lightning and
// circles; and the spheres and rings of glow dots.
#include "effect/catalogue/catalogue_effect.h"

#include <vector>

class CBillboard;

namespace efEffect {

// Snow streaks (four per 0.01 s) and flakes (one per 0.01 s) across a band of half-width
// `spread` on both sides of the point. A registered blizzard runs for its duration; an
// unregistered one (handed to its requester) keeps an invisible area billboard that gives its
// screen rectangle and ends it when the billboard does.
class CBlizzard final : public CCatalogueEffect {
public:
    CBlizzard(const D3DXVECTOR3& position, bool registered, bool no_circle, double duration, double start_time,
              float radius, float spread);
    ~CBlizzard() override;
    // Two registered blizzards of 3 s, one 30 % wider, with their sounds.
    static void Create(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    double duration;
    D3DXVECTOR3 position;
    float radius;
    float spread;
};

// Four blizzards of two widths and two radii, with circles and sounds; the silent form has
// neither circles nor sounds.
void SpawnBlizzardQuartet(const D3DXVECTOR3& position, float scale);
void SpawnBlizzardQuartetSilent(const D3DXVECTOR3& position, float scale);
// Ten shrinking rings, 300 puffs spiralling in and up in six arms, and 25 crosses.
void SpawnSmokeVortex(const D3DXVECTOR3& position, float scale);
// A point A.y (radius) away from the start at angle A.x, making two turns in to the centre
// while it rises by A.z.
bool AnimVortex3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

// A dark vortex: at 0.01 s a ball lightning and three circles start; it ends when its area
// billboard has lived its duration.
class CBlackHole final : public CCatalogueEffect {
public:
    CBlackHole(const D3DXVECTOR3& position, double start_time, float size, double duration);
    ~CBlackHole() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    CBillboard* area = nullptr;
    double duration;
    D3DXVECTOR3 position;
    float size;
};

// 1 or 0 at random on every call: a flicker that shows all or nothing.
float EaseRandomStep(double t);
// 180 dots on a sphere lighting up from the bottom within 0.4 s, then flickering circles.
void SpawnDotSphere(const D3DXVECTOR3& position, int kind, float size);
// 60 dots on a ring facing the viewer, with flickering circles.
void SpawnDotRing(const D3DXVECTOR3& position, int kind, float size);

} // namespace efEffect
