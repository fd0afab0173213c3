#pragma once
// Knife slashes: three thin lines flashing across a point within 0.12 s; the crossing series,
// the slash with a flash and sparks, the slash with a spray of glowing balls, and the ring
// bursts that end in them or in ball and spark bursts.
#include "effect/catalogue/catalogue_effect.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

class CKnifeSkill final : public CCatalogueEffect {
public:
    CKnifeSkill(const D3DXVECTOR3& position, D3DCOLOR colour, float rotation, float thickness, float length);
    // `count` crossing slashes `interval` apart (2 and 0.2 s when not above 0), with flashes,
    // sparks and sounds; answers the first slash.
    static CKnifeSkill* Create(const D3DXVECTOR3& position, int count, float size, double interval);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float length;
    D3DCOLOR colour;
    float rotation;
    float thickness;
    int lines = 0;
};

// The wind blade's burst, made in its first update after a 0.15 s wait: rings, a shine, sparks
// and a cloud of glow balls.
class CKnifeSkill04 final : public CCatalogueEffect {
public:
    CKnifeSkill04(const D3DXVECTOR3& position, float size);
    // The wind blade flying out along the facing `angle` and the burst 0.8 × size ahead.
    static void Create(const D3DXVECTOR3& position, float size, float angle);
    bool Update(double dt) override;

    double duration = 1.0;
    D3DXVECTOR3 position;
    float size;
};

// An anchor circling its billboard: the start holds the two angles, p1 the two radii, both eased
// along the curve; out = (sin angle, −cos angle) × radius.
bool AnimOrbit2D(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                 const D3DXVECTOR2* radii, const D3DXVECTOR2* unused);
inline constexpr auto* AnimPolarAnchor = &AnimOrbit2D;

// The flash of a slash: a "hit1" burst opening to `size` in 0.2 s, fading out after 70 %.
void SpawnSlashFlash(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double delay);
// `count` slashes `interval` apart at random points around the position, each a flash, a spark
// circle, sparks when asked, a slash and its sound.
void SpawnKnifeSlash(const D3DXVECTOR3& position, int count, float size, bool sparks, D3DCOLOR colour, double interval);
void SpawnEffectId207(const D3DXVECTOR3& position, float size);
// The count (truncated) and interval the request passes, the preset's own when not above 0.
void SpawnEffectId229(const D3DXVECTOR3& position, float size, float count, float interval);
void SpawnEffectId230(const D3DXVECTOR3& position, float size, float count, float interval);

// The three lines of a slash, one every 0.04 s, each widening from nothing to `width` while it
// thins from `height`; a line the layer refused still counts. False once the third is made.
bool SlashLines(double time, double dt, int& lines, const D3DXVECTOR3& position, D3DCOLOR colour, float rotation,
                float height, float width);
// 32 glow balls thrown apart within 0.8 × size; each takes the start age `start_age` gives for
// the delay, drawn after the ball's own draws.
void SpawnSlashGlowBalls(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double (*start_age)(double delay),
                         double delay);

void SpawnEffectId157(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
void SpawnEffectId203(const D3DXVECTOR3& position, float size);
void SpawnEffectId435(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float length, float rotation);
void SpawnEffectId641(const D3DXVECTOR3& position, float size, double delay);
void SpawnEffectId65(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float rotation);
// The angle in degrees, turned over by a negative mirror.
void SpawnEffectId204(const D3DXVECTOR3& position, float size, float angle, float mirror);
void SpawnEffectId707(const D3DXVECTOR3& position, float size, float angle, float mirror);
void SpawnEffectId710(const D3DXVECTOR3& position, float size);
void SpawnEffectId159(const D3DXVECTOR3& position, float size);

} // namespace efEffect
