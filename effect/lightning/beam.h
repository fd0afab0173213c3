#pragma once
// A beam: a ribbon along the last 129 points of a path that its creator feeds point by point,
// with glowing billboards at its head. Each point ages and expires after `pointLife`; the
// ribbon narrows (or, with `fadeAlongTrail`, fades) toward its old end, and its texture keeps
// its aspect along the path and scrolls by `vSpeed` per second. The beam ends when every
// point has expired and its head billboards have ended.
#include "core/driver/kept_memory.h"
#include "effect/core/effect.h"
#include "effect/lightning/strip.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <vector>

class CBillboard;
struct D3DTexture;

class CEffectBeam : public CEffect {
public:
    // Registered at once in layer 5.
    CEffectBeam(std::uint32_t color, bool fadeAlongTrail, double pointLife, float width, float vSpeed);
    // Deletes the head billboards and releases the texture.
    ~CEffectBeam() override;

    // Appends a point; with 129 held the oldest is dropped.
    void AddPoint(const D3DXVECTOR3* p);
    // Moves the newest point (nothing without one).
    void SetHead(const D3DXVECTOR3* p);
    // A billboard drawn at the head; the beam owns it from now on (not a layer manager).
    void AddChild(CBillboard* child);

    bool Update(double dt) override;
    bool Draw() override;

    std::uint8_t finished = 0;
    // Index of the newest point; -1 without points.
    int lastPoint = -1;
    double pointAge[beam_max_points] = {};
    D3DXVECTOR3 point[beam_max_points];
    std::uint32_t color;
    // Texture V at each point.
    float v[beam_max_points] = {};
    // Null where a child has ended. In kept memory: beams come and go every frame.
    std::vector<CBillboard*, halvex::driver::kept_allocator_t<CBillboard*>> children;
    // One reference, released with the beam.
    D3DTexture* texture = nullptr;
    float uLeft = 0, uRight = 1.0f;
    // Half the ribbon's width, in world units.
    float width;
    double pointLife;
    // V added per second at every live point.
    float vSpeed;
    std::uint8_t fadeAlongTrail;
    std::uint8_t zEnable = 1;

private:
    // V at point i from the one before it: the distance in widths of the texture's U span.
    void ContinueV(int i);
    // A point's age as a fraction of its life (1 and more: expired; a life of 0 or below has
    // every point expired).
    double AgeFraction(int i) const;
};
