#pragma once
// A headless device of a given size for drawing tests; the test is skipped on machines
// where no OpenGL context can be made.
#include "base/path.h"
#include "graphics/camera/camera.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <vector>

template <UINT Width, UINT Height> struct HeadlessDevice : ::testing::Test {
    static constexpr UINT kWidth = Width, kHeight = Height;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
            GTEST_SKIP() << "no headless OpenGL context on this machine";
    }
    void TearDown() override
    {
        scene_device = nullptr;
        if (device) device->Release();
        if (d3d) d3d->Release();
    }

    // The back buffer as 0xAARRGGBB words, rows top to bottom.
    std::vector<uint32_t> back_buffer()
    {
        IDirect3DSurface9* surface = nullptr;
        std::vector<uint32_t> argb;
        UINT w = 0, h = 0;
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), S_OK);
        EXPECT_TRUE(device->read_pixels(surface, argb, w, h));
        surface->Release();
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return argb;
    }
};
