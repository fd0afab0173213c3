#pragma once
// A procedural effect mesh: a grid of (columns + 1) × (rows + 1) vertices, ring r holding
// vertices r × (columns + 1) .. r × (columns + 1) + columns, laid out as a cylinder, a cone, a
// flat ring or a sphere segment. Colour and alpha gradients run from the first ring to the last.
#include "effect/core/curves.h"
#include "effect/mesh/buffer.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>

// A colour component 0..1 as a byte: 255 from 1 up, 0 from 0 down, else rounded.
std::uint32_t ColorByte(float x);
// R, G, B, A in 0..1 packed as a D3DCOLOR.
D3DCOLOR PackColor(const D3DXVECTOR4& rgba);
// A D3DCOLOR as R, G, B, A in 0..1.
D3DXVECTOR4 UnpackColor(D3DCOLOR color);
// A value as an alpha byte, clamped to 0..255 (not a number gives 0).
int AlphaByte(double x);

class C3DModel {
public:
    C3DModel() = default;
    virtual ~C3DModel();
    C3DModel(const C3DModel&) = delete;
    C3DModel& operator=(const C3DModel&) = delete;

    // Makes fresh buffers for the grid and writes its triangles; the vertices are left for
    // the shapes to place. False (logged) for an empty grid, one too large for 16-bit
    // indices, or when a buffer cannot be made or locked.
    bool CreateGrid(std::uint32_t columns, std::uint32_t rows);
    // A unit sphere segment around the y axis between the two latitudes (radians, 0 at the
    // top pole's side: `from` 0 to `to` π is the whole sphere).
    bool CreateSphere(std::uint32_t columns, std::uint32_t rows, float from, float to);
    // An open tube of one band: the first ring at height 1 with radius `from`, the last at
    // height 0 with radius `to`. Scaled to height 0 it is a flat ring.
    bool CreateCylinder(std::uint32_t columns, float from, float to);
    // Ring colours from `from` at the first ring to `to` at the last along the curve (null:
    // linear); the model's colour becomes `from`. False when the vertices cannot be locked.
    bool SetColorGradient(const D3DXVECTOR4& from, const D3DXVECTOR4& to, EaseCurve curve);
    // Ring alpha bytes from `from` to `to` along the curve, clamped to 0..255; the colours keep
    // their RGB.
    bool SetAlphaGradient(int from, int to, EaseCurve curve);
    // Writes one colour into every vertex and makes it the model's colour.
    bool FillColor(D3DCOLOR c);
    // Writes one alpha (clamped to 0..255) into every vertex and the model's colour.
    bool FillAlpha(int alpha);
    // Draws the triangles with lighting off.
    bool Draw();

    std::uint32_t VertexCount() const { return buffers ? buffers->vertices.count : 0; }
    std::uint32_t IndexCount() const { return buffers ? buffers->indices.count : 0; }

    std::unique_ptr<MeshBuffers> buffers;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    // Given to new vertices.
    D3DCOLOR color = 0xFFFFFFFF;

private:
    // Calls fn(vertex, ring) for every vertex inside one lock; false when it cannot lock.
    template <class Fn> bool ForEachVertex(Fn&& fn);
};
