#pragma once
// Billboards: small textured quads that effects build, hand to the manager of their layer and
// forget. The manager ages them, runs their animation channels, batches and draws them, and
// deletes them when they end. Effects write the fields directly after `AddBillboard`.
#include "effect/core/anim_channel.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstddef>
#include <cstdint>

struct D3DTexture;

// The start values of a billboard (and its current, animated values).
struct BillboardDesc {
    // World position (screen pixels for an unprojected 2D plane).
    D3DXVECTOR3 position{0, 0, 0};
    // Half extents: world units, pixels for a 2D plane.
    float halfWidth = 0, halfHeight = 0;
    // Where the position lies in the quad: -1 left/top edge, 0 centre, +1 right/bottom edge.
    float anchorX = 0, anchorY = 0;
    // Radians about the view axis.
    float rotation = 0;
    std::uint32_t color = 0;
    // uLeft, vTop, uRight, vBottom, before scaling to the texture's used area.
    D3DXVECTOR4 uv{0, 0, 0, 0};
};

BillboardDesc& MakeBillboardDesc(BillboardDesc& out, const D3DXVECTOR3& position, const D3DXVECTOR2& half_extents,
                                 std::uint32_t color, const D3DXVECTOR4& uv, float rotation);
// ARGB from RGBA in 0..1: each x 255 truncated, colours cut to 8 bits, alpha shifted up; no
// clamping.
std::uint32_t PackColor(float r, float g, float b, float a);
// Each colour byte x alpha / 255, alpha kept.
std::uint32_t PremultiplyAlpha(std::uint32_t argb);

// Pre-transformed vertex (FVF 452); the specular alpha carries the fog factor.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};
// World-space vertex (FVF 450).
struct WorldVertex {
    float x, y, z;
    std::uint32_t diffuse, specular;
    float u, v;
};
constexpr DWORD screen_vertex_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr DWORD world_vertex_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
static_assert(sizeof(ScreenVertex) == 32 && sizeof(WorldVertex) == 28);
// Every kind writes one quad: upper-left, upper-right, lower-left, lower-right.
constexpr int billboard_quad_vertices = 4;

// The layer whose billboards are drawn with premultiplied colours.
constexpr int billboard_premultiplied_layer = 6;
constexpr int billboard_layer_count = 16;

// A camera-facing quad. A copy shares the texture pointer without a reference: whoever copies
// adds one.
class CBillboard {
public:
    enum : std::uint32_t {
        flag_held = 1u << 0,
        flag_animated = 1u << 1,
        // Kept by its owner: the manager lets go of it but never deletes it.
        flag_kept = 1u << 2,
    };
    // Channels that go on after the duration.
    enum : std::uint32_t {
        continue_position = 1u << 1,
        continue_size = 1u << 2,
        continue_anchor = 1u << 3,
        continue_rotation = 1u << 4,
        continue_color = 1u << 5,
        continue_alpha = 1u << 6,
        continue_uv = 1u << 7,
    };

    CBillboard(double duration, const BillboardDesc& desc, int layer);
    CBillboard(const CBillboard&) = default;
    CBillboard& operator=(const CBillboard&) = delete;
    // Releases the texture reference.
    virtual ~CBillboard();
    // Billboards come and go by the hundred a frame: the memory of ended ones is kept, by size
    // and per thread, for the next ones rather than handed back to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    // Runs the channels at the current age (the manager has advanced it); false once ended.
    virtual bool Animate(double dt);
    // Draws this billboard alone, as a strip of two triangles; false when nothing was visible.
    virtual bool Draw();
    // Writes the vertices into `out` and answers how many (0: not visible).
    virtual int BuildVertices(void* out);
    virtual DWORD GetFVF() const { return screen_vertex_fvf; }
    virtual UINT GetStride() const { return sizeof(ScreenVertex); }
    // (left, upper, right, lower) of the current values, unprojected.
    virtual void GetScreenRect(float out[4]) const;

    int slot = -1;
    int layer = 0;
    BillboardDesc initial;
    double duration = 0;
    float startAlpha = 0;
    std::uint32_t flags = 0;
    std::uint32_t updateGroups = 1;
    std::uint32_t drawGroups = 1;
    // Seconds since the start; negative while a start delay runs.
    double age = 0;
    // The frame time is multiplied by it.
    double speed = 1.0;
    D3DTexture* texture = nullptr;
    std::uint8_t zEnable = 1;
    BillboardDesc current;
    AnimChannel<D3DXVECTOR3> positionChannel;
    AnimChannel<D3DXVECTOR2> sizeChannel;
    AnimChannel<D3DXVECTOR2> anchorChannel;
    AnimChannel<float> rotationChannel;
    AnimChannel<D3DXVECTOR4> colorChannel;
    AnimChannel<float> alphaChannel;
    AnimChannel<D3DXVECTOR4> uvChannel;
    std::uint32_t continueBits = 0;

protected:
    // Sets the format and texture and draws `count` primitives of `type` from `vertices`.
    bool DrawVertices(D3DPRIMITIVETYPE type, UINT count, const void* vertices);
    // The current colour as drawn: premultiplied on the premultiplied layer.
    std::uint32_t DrawnColor() const;
    // The current UV rectangle scaled to the used area of the texture.
    D3DXVECTOR4 DrawnUv() const;

private:
    // Runs the channels whose bit is in `mask` (all: every channel); answers the bits of
    // those that want to go on.
    std::uint32_t RunChannels(std::uint32_t mask);
};

// Hands the billboard to the manager of its layer (made on first use); answers it, or null
// for null or a layer outside 0..15 (such a billboard is deleted unless its owner keeps it).
CBillboard* AddBillboard(CBillboard* billboard);
// `AddBillboard`, then the effect texture of that name into the added billboard.
CBillboard* AddBillboardWithTexture(const char* texture_name, CBillboard* billboard);

// The texture-coordinate scale of the part of the texture its picture fills (1, 1 without
// one).
D3DXVECTOR2 UsedTextureScale(const D3DTexture* texture);

// A point of the effect camera's screen: pixels, depth z / w, rhw 1 / w, and the view depth w.
struct ProjectedPoint {
    float x, y, z, rhw, w;
};
// Clip coordinates to the screen; false behind the camera (clip z < 0).
bool ClipToScreen(const D3DXVECTOR4& clip, ProjectedPoint* out);

// Writes the four corners of a screen quad centred on (x, y): offsets (left, top, right,
// bottom) turned by `rotation` (clockwise on screen), each vertex with the centre's z, rhw,
// colours and the UV rectangle's corners.
void WriteScreenQuad(ScreenVertex out[4], float x, float y, float z, float rhw, const float offsets[4], float rotation,
                     std::uint32_t diffuse, std::uint32_t specular, const D3DXVECTOR4& uv);
