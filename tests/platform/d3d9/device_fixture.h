#pragma once
// A headless device with a small back buffer and depth-stencil, for drawing tests.
#include "platform/d3d9/d3d9.h"

#include <cstring>
#include <gtest/gtest.h>

// A float render state (fog start, end, density) is passed as its bits.
inline DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

struct vertex_tl {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD fvf_tl = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct vertex_tl_specular {
    float x, y, z, rhw;
    D3DCOLOR colour;
    D3DCOLOR specular;
};

class device_test : public ::testing::Test {
protected:
    void SetUp() override { make_device(64, 64); }
    void TearDown() override
    {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    void make_device(UINT w, UINT h)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_TRUE(d3d);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = w;
        pp.BackBufferHeight = h;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &pp, &device),
                  S_OK)
            << "no headless device: " << d3d9_last_error();
    }
    std::vector<std::uint32_t> back_buffer_pixels(UINT& w, UINT& h)
    {
        std::vector<std::uint32_t> argb;
        IDirect3DSurface9* bb = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        EXPECT_TRUE(device->read_pixels(bb, argb, w, h));
        bb->Release();
        return argb;
    }
    std::uint32_t pixel(int x, int y)
    {
        UINT w, h;
        auto p = back_buffer_pixels(w, h);
        return p[std::size_t(y) * w + x];
    }
    // A managed A8R8G8B8 texture filled by `fill(x, y)`.
    template <class F> IDirect3DTexture9* make_texture(UINT w, UINT h, F fill)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), S_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                static_cast<std::uint32_t*>(lr.pBits)[y * (lr.Pitch / 4) + x] = fill(x, y);
        t->UnlockRect(0);
        return t;
    }
    // A screen quad with a half-pixel offset covering [x0, x1) × [y0, y1) and the whole texture.
    void draw_quad(float x0, float y0, float x1, float y1, D3DCOLOR colour)
    {
        const vertex_tl v[4] = {{x0 - 0.5f, y0 - 0.5f, 0, 1, colour, 0, 0},
                                {x1 - 0.5f, y0 - 0.5f, 0, 1, colour, 1, 0},
                                {x1 - 0.5f, y1 - 0.5f, 0, 1, colour, 1, 1},
                                {x0 - 0.5f, y1 - 0.5f, 0, 1, colour, 0, 1}};
        device->SetFVF(fvf_tl);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(vertex_tl)), S_OK);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};
