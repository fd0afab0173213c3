#pragma once
// The kinds of billboard besides the camera-facing quad. They share its fields, channels,
// manager and batching and differ in how they animate or make their vertices: a shard of three
// vertices, a quad in world space (also stepping through a sprite sheet), a camera-facing quad
// stepping through a sprite sheet, a quad leaving frozen copies of itself behind, and a picture
// in screen pixels.
#include "effect/billboard/billboard.h"
#include "effect/core/curves.h"

#include <cstdint>

// Cells of a texture atlas stepped through over time, in unit texture coordinates.
struct SpriteSheet {
    // 1 loops, 2 holds the last cell, anything else shows the first cell once the cycle is over.
    int mode = 0;
    // Seconds of one pass through the cells.
    double cycle = 0;
    float cellWidth = 0, cellHeight = 0;
    std::uint32_t columns = 0;
    // Kept for the effects; the cell selection does not read it.
    std::uint32_t rows = 0;
    int frameCount = 0;
    int firstFrame = 0;
    // Eases age / cycle; null is linear.
    EaseCurve curve = nullptr;

    // The cell shown at the age, as (uLeft, vTop, uRight, vBottom).
    D3DXVECTOR4 CellRect(double age) const;
    // Maps the cell into the billboard's own UV rectangle, which frames the sheet.
    D3DXVECTOR4 Frame(const D3DXVECTOR4& rect, double age) const;
};

// A shard: three local vertices turned like a world quad, then projected. It writes its third
// vertex twice so the quad batching draws it with an empty second triangle.
class CTriangle : public CBillboard {
public:
    using CBillboard::CBillboard;

    bool Draw() override;
    int BuildVertices(void* out) override;

    D3DXVECTOR3 vertices[3]{};
    D3DXVECTOR2 uvs[3]{};
    std::uint32_t colors[3] = {};
    // Turns local Y onto the axis (as a world quad's alignToAxis).
    std::uint8_t alignFlag = 0;
    D3DXVECTOR3 axis{0, 1, 0};
};

// A quad in world space: flat in its local X-Z plane, turned about or onto its axis, or
// standing along the axis and turning about it toward the camera.
class CPrimitive : public CBillboard {
public:
    CPrimitive(double duration, const BillboardDesc& desc, int layer, std::uint8_t alignToAxis,
               const D3DXVECTOR3* axis);

    int BuildVertices(void* out) override;
    DWORD GetFVF() const override { return world_vertex_fvf; }
    UINT GetStride() const override { return sizeof(WorldVertex); }

    D3DXVECTOR3 axis{0, 1, 0};
    std::uint8_t alignToAxis = 0;
    std::uint8_t faceCamera = 0;
};

// A world quad stepping through a sprite sheet.
class CPRSprite : public CPrimitive {
public:
    using CPrimitive::CPrimitive;

    bool Animate(double dt) override;

    SpriteSheet sheet;
};

// A camera-facing quad stepping through a sprite sheet.
class CBBSprite : public CBillboard {
public:
    using CBillboard::CBillboard;

    bool Animate(double dt) override;

    SpriteSheet sheet;
};

// A camera-facing quad that leaves a frozen copy of itself every interval (at most one a
// frame); each copy stays where it was left while its other channels replay.
class CBBAfter : public CBillboard {
public:
    CBBAfter(double duration, const BillboardDesc& desc, int layer);

    bool Animate(double dt) override;
    // Hands a plain copy, frozen in place, to the manager.
    virtual bool SpawnAfterImage();

    // 0.1 as a float, as the effects have always had it.
    double afterImageInterval = double(0.1f);
    double afterImageDuration = 0;
};

// A picture in screen pixels, at a screen position or at a projected world point.
class C2DPlane : public CBillboard {
public:
    using CBillboard::CBillboard;

    int BuildVertices(void* out) override;

    std::uint8_t projectFrom3D = 0;
};

// The rotation of a world quad or a shard that does not face the camera: about the axis by the
// angle, or (aligned) about local Y by the angle and then Y onto the axis; then the
// translation to the position.
D3DXMATRIX OrientOnAxis(float rotation, bool align_to_axis, const D3DXVECTOR3& axis, const D3DXVECTOR3& position);
