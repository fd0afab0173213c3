#pragma once
// Arrows: flown from a start point through a middle point to an end point in a fixed time.
// A wooden arrow is the "arrow01" model with a yellow trail, a magic arrow a blue trail
// without a model. The trail is a beam the arrow owns, optionally with streaks thrown off it;
// a plain arrow bursts on arrival, a charged one (levels 1 to 3) sounds its layers at launch,
// carries a glow (wooden) and sheds falling sparks all the way. The spawners set the arrow up
// for the effect ids; the rising glow burst with its light is the impacts' too.
#include "effect/catalogue/catalogue_effect.h"

#include <cstddef>
#include <new>

class CEffectBeam;
struct D3DObject;

namespace efEffect {

class CArrow final : public CCatalogueEffect {
public:
    // A beam of `beam_width` when it is above 0, streaks of `streak_size` along it when that is
    // above 0; `impact` (0..3) layers the arrival burst of a plain arrow (level 0).
    CArrow(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float size, float beam_width,
           float streak_size, int level, int impact, bool magic, double flight_time);
    ~CArrow() override;
    // It holds a matrix.
    static void* operator new(std::size_t size) { return ::operator new(size, std::align_val_t(16)); }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(16)); }

    bool Update(double dt) override;
    bool Draw() override;

    // The point at the share p (0..1) of the flight: two quadratic curves meeting at the middle
    // point with the direction from the start to the end.
    D3DXVECTOR3 PathPoint(double p) const;
    // The unit flight direction there ((0, 1, 0) on a path that does not move).
    D3DXVECTOR3 PathDirection(double p) const;
    // The share of the flight at time t, held at 1 from the flight time on.
    double Share(double t) const;

    // One reference, shared under "arrow"; null for the magic arrow or without the model.
    D3DObject* mesh = nullptr;
    double flightTime;
    D3DXVECTOR3 start, middle, end;
    float size;
    float beamWidth;
    float streakSize;
    bool magic;
    int level;
    int impact;
    // Owned, out of the table; null without a beam.
    CEffectBeam* beam = nullptr;
    // Owned, drawn by the arrow at the model; only a charged wooden arrow has one.
    CBillboard* glow = nullptr;
    D3DXMATRIX world;

private:
    void AppendTrail(double dt);
    void Pose();
    void ShedSparks();
    void Arrive();

    bool sounded_ = false;
    bool arrived_ = false;
};

// The turn of +y onto the unit direction (identity straight up, a half turn straight down).
D3DXMATRIX AlignUpTo(const D3DXVECTOR3& direction);
// Draws the shared model posed by the matrix, unlit, then the glow (when given) at the model's
// origin over the scene.
void DrawPosedArrow(D3DObject* mesh, CBillboard* glow, const D3DXMATRIX& world);

// Plain wooden arrows whose middle point is the midpoint raised by `arc`: beams of 0.2, 0.3
// and 0.4 times the size, bursts of one, two and three layers, streaks on the third.
void SpawnEffectId74(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time);
void SpawnEffectId75(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time);
void SpawnEffectId76(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time);
// Charged arrows of levels 1, 2 and 3 on the straight line, with a launch flash and rings.
void SpawnEffectId69(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time);
void SpawnEffectId70(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time);
void SpawnEffectId71(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time);

// 24 glows rising from the point and a light flash of the colour.
void SpawnBallParticle(const D3DXVECTOR3& position, D3DCOLOR colour, float size);

} // namespace efEffect
