#pragma once
// Lightning bolts: a jagged strip through a start, a control and an end point, re-shaped at
// random every so often. `CEffectThunder` is the plain bolt that lasts until its creator
// removes it; `CLightningVolt` sizes itself from its path and fades out over its life;
// `CLightningRun` shows only a stretch of itself that runs from the start to the end. All
// three live in layer 5 and register themselves when built.
#include "effect/core/effect.h"
#include "effect/lightning/strip.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstddef>
#include <cstdint>

struct D3DTexture;

// A uniform draw in [0, 1] of the shared random engine, as lightning draws its randomness.
float LightningUniform();

class CEffectThunder : public CEffect {
public:
    // Does not build the bolt: the creator sets `segments` (and `lastVisible`) and calls
    // `Rebuild`. An interval of 0 never re-shapes.
    CEffectThunder(const D3DXVECTOR3* start, const D3DXVECTOR3* control, const D3DXVECTOR3* end, float width,
                   float jitter, float rebuildInterval);
    ~CEffectThunder() override;

    // Re-shapes at the interval; a plain bolt never ends by itself.
    bool Update(double dt) override;
    // The visible part of the bolt as strips; false while the bolt is not built.
    bool Draw() override;
    // Clamps the segment count to 1..32, rebuilds the smooth curve when the count changed,
    // moves every inner point off it at random by up to `jitter` and slides the texture.
    bool Rebuild();

    // The segment count the smooth curve was built for; -1 until the first build.
    int builtSegments = -1;
    D3DXVECTOR3 basePoints[bolt_max_points];
    D3DXVECTOR3 points[bolt_max_points];
    // One reference, released with the bolt.
    D3DTexture* texture = nullptr;
    D3DXVECTOR3 start, control, end;
    // Half the strip's width, in world units.
    float width;
    // The largest random displacement of an inner point.
    float jitter;
    int segments = 0;
    // Seconds between re-shapes; 0 never.
    double rebuildInterval;
    std::uint32_t color = 0xFFFFA0FF;
    // U on the two sides of the strip; V at the first point and the second (it advances by
    // their difference per point).
    float uLeft = 0, vStart = 0, uRight = 0.25f, vNext = 0.25f;
    // The points drawn: firstVisible..lastVisible.
    int firstVisible = 0, lastVisible = 0;
    // The first and last visible points narrow to nothing and take `endColor`.
    std::uint8_t taperEnds = 0;
    std::uint32_t endColor = 0xFF603EFA;
    std::uint8_t zEnable = 1;

protected:
    // Jitter and segments from the path where 0 is given (a tenth of length x width, and one
    // segment per five widths), the bolt built and all of it shown.
    void FitToPath(float jitterOrZero, int segmentsOrZero);
    // Re-shapes when the effect's time has passed into a new interval this frame.
    void RebuildAtInterval(double dt);
};

// A bolt that fades out over its life (re-shaping every 0.03 s until its last fifth, when it
// holds still); it takes its default picture at its first update unless one was given.
class CLightningVolt : public CEffectThunder {
public:
    CLightningVolt(const D3DXVECTOR3* start, const D3DXVECTOR3* control, const D3DXVECTOR3* end, float width,
                   float jitterOrZero, int segmentsOrZero, double life);

    bool Update(double dt) override;

    double life;

private:
    bool textureTried_ = false;
};

// A bolt whose lit stretch, `trail` of its length, runs from the start to the end over its
// life, narrowing to a point at both ends.
class CLightningRun : public CEffectThunder {
public:
    CLightningRun(const char* textureName, const D3DXVECTOR3* start, const D3DXVECTOR3* control, const D3DXVECTOR3* end,
                  float width, float jitterOrZero, int segmentsOrZero, float trail, double life);
    // The factory the catalogue calls: builds the run (registered) and answers it.
    static CLightningRun* Create(const char* textureName, const D3DXVECTOR3* start, const D3DXVECTOR3* control,
                                 const D3DXVECTOR3* end, float width, float jitterOrZero, int segmentsOrZero,
                                 float trail, double life);

    bool Update(double dt) override;

    double life;
    // The lit length as a fraction of the path.
    float trail;
};
