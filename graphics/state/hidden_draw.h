#pragma once
// Draws that show nowhere, made at start-up so that the driver builds its code for a draw state
// before the first frame meets it: while a hidden_draw_t lives, a 16 × 16 target of the shown
// target's format stands in for it, and when it goes every device state a draw may change is
// put back as it was (render, stage and sampler states, transforms, material, lights, textures,
// the vertex format and declaration, the stream and index buffers, the target, its viewport
// and scissor rectangle). The depth buffer is not put back: the frame's start clears it.
#include "platform/d3d9/d3d9.h"

#include <array>
#include <vector>

class hidden_draw_t {
public:
    // On the application's device; nothing is drawn without one.
    hidden_draw_t();
    ~hidden_draw_t();
    hidden_draw_t(const hidden_draw_t&) = delete;
    hidden_draw_t& operator=(const hidden_draw_t&) = delete;

    // The device, while the hidden target stands in for the shown one; else null.
    IDirect3DDevice9* device() const { return drawing_ ? device_ : nullptr; }

private:
    struct light_t {
        D3DLIGHT9 light{};
        BOOL enabled = FALSE;
        bool known = false;
    };
    IDirect3DDevice9* device_ = nullptr;
    bool drawing_ = false;
    IDirect3DSurface9* shown_target_ = nullptr;
    IDirect3DTexture9* hidden_texture_ = nullptr;
    IDirect3DSurface9* hidden_target_ = nullptr;
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    std::array<DWORD, D3DRS_COUNT> render_{};
    std::vector<std::array<DWORD, D3DTSS_COUNT>> stages_;
    std::vector<std::array<DWORD, D3DSAMP_COUNT>> samplers_;
    std::vector<D3DMATRIX> transforms_;
    D3DMATERIAL9 material_{};
    std::vector<light_t> lights_;
    std::vector<IDirect3DTexture9*> textures_;
    DWORD fvf_ = 0;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DVertexBuffer9* stream_ = nullptr;
    UINT stream_offset_ = 0, stream_stride_ = 0;
    IDirect3DIndexBuffer9* indices_ = nullptr;
};
