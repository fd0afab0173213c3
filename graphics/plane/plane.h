#pragma once
// Planes: textured screen quads with a position, pivot, scale (negative mirrors), rotation,
// colour, filter and blend, kept in one list so that device resets reach them.
#include "platform/d3d9/d3d9.h"

#include <string>
#include <vector>

struct D3DTexture;

constexpr DWORD plane_texture_held = 0x1;
constexpr DWORD plane_vertex_buffer = 0x4;
constexpr DWORD plane_retransform = 0x10000;
constexpr DWORD plane_colour_all = 0x20000;
constexpr DWORD plane_alpha_blended = 0x40000;
constexpr DWORD plane_mirror_u = 0x400000; // LoadTexture flag: mirror the picture horizontally
constexpr DWORD plane_half_pixel = 0x800000;

constexpr DWORD plane_fvf_tex1 = 0x144; // XYZRHW | DIFFUSE | TEX1 ("324")
constexpr DWORD plane_fvf_tex2 = 0x244; // XYZRHW | DIFFUSE | TEX2 ("580")

struct D3DPlane {
    struct vertex2_t {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v, u2, v2;
    };

    LONG count = 1;
    DWORD flags = plane_retransform | plane_colour_all | plane_half_pixel;
    std::string name;
    D3DTexture* texture = nullptr;
    D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLEFAN;
    UINT stride = sizeof(vertex2_t);
    DWORD fvf = plane_fvf_tex2;
    std::vector<std::uint8_t> vertices; // the vertex copy
    IDirect3DVertexBuffer9* vertex_buffer = nullptr;
    UINT vertex_count = 0;
    void (*update_callback)(D3DPlane* plane, DWORD user) = nullptr;
    DWORD update_user = 0;
    RECT bounds{};
    float x = 0, y = 0, z = 0;
    float image_width = 0, image_height = 0;
    float pivot_x = 0, pivot_y = 0;
    float scale_x = 1, scale_y = 1;
    float rotation = 0; // radians
    D3DCOLOR colour = 0xFFFFFFFF;
    DWORD filter = 2;     // 0 none, 1 point, 2 linear
    DWORD src_blend = 5;  // D3DBLEND_SRCALPHA
    DWORD dest_blend = 6; // D3DBLEND_INVSRCALPHA
    bool mirror_u = false;
    // A plane cut from a rectangle of its texture keeps the rectangle's texture coordinates
    // (u0, v0, u1, v1) through every re-transform; empty: the whole usable picture.
    float source_uv[4] = {0, 0, 0, 0};

    // Entered in the plane list with one reference.
    D3DPlane();
    D3DPlane(const D3DPlane&) = delete;
    D3DPlane& operator=(const D3DPlane&) = delete;

    void SetName(const char* text);
    // Copies `count` vertices of a supported format (0x144 or 0x244) into a vertex buffer.
    HRESULT CreateVB(D3DPRIMITIVETYPE type, DWORD fvf, const void* data, UINT count, DWORD usage, D3DPOOL pool);
    // The four-corner quad in the two-texture format from the plane's current values.
    HRESULT RemakeVB_TVertex2();
    // Recomputes the corners from position, pivot, scale and rotation.
    void Transform();
    // A render-target texture owned by the plane.
    HRESULT CreateTexture(UINT width, UINT height, D3DFORMAT format);
    // The picture of a file; flag 0x400000 mirrors it. Takes the image size (and the name when unnamed).
    HRESULT LoadTexture(const char* path, DWORD flags = 0);
    // Re-transforms when needed and draws with the plane's filter and (when asked) its blend.
    HRESULT Draw(bool use_own_blend = true);
    // Runs the update callback.
    void Update();
    void Release();

protected:
    // Virtual: derived planes (the scenario's layers) are released through this base.
    virtual ~D3DPlane();
};

// A plane showing a texture (or a rectangle of it, in picture pixels).
D3DPlane* D3D_CreatePlaneFromTexture(D3DTexture* texture, const RECT* rect = nullptr);
void planes_update_all();
std::size_t plane_list_size();
