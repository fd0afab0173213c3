#pragma once
// The gathering burst of thin streaks thrown out from a point, and the single glowing sparks
// that many hit effects are made of.
#include "effect/catalogue/catalogue_effect.h"

class CBillboard;
class CPrimitive;

namespace efEffect {

// Every interval until its duration, one streak at a random angle that grows outward from the
// position and fades.
class CConcentrate final : public CCatalogueEffect {
public:
    CConcentrate(const D3DXVECTOR3& position, D3DCOLOR colour, int streak_layer, double duration, double interval,
                 float reach, float thickness);
    bool Update(double dt) override;

    double duration;
    double interval;
    D3DXVECTOR3 position;
    // Length and width scales of a streak.
    float reach;
    float thickness;
    // Its alpha is the streaks' peak alpha.
    D3DCOLOR colour;
    std::uint8_t inward = 0;
    std::int32_t streakLayer;
};

// A world glow on layer 2 flying `distance` along the direction, turning about it to face the
// camera.
CPrimitive* SpawnBallPrimitive(const D3DXVECTOR3& direction, float distance, double lifetime, const D3DXVECTOR3& start,
                               D3DCOLOR colour, float width, float height);
// A spark streak cut from "spark_ball" that grows to (width, length) and slides out to `reach`.
CBillboard* SpawnSparkStreak(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float length, float width,
                             float rotation, float reach);
// A spark cut from "spark_ball" (flipped) that shrinks toward its anchor.
CBillboard* SpawnSparkBall(const D3DXVECTOR3& position, D3DCOLOR colour, float height, float width, float rotation,
                           float anchor, double lifetime);

} // namespace efEffect
