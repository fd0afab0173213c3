#pragma once
// A headless device of a given size for drawing tests; the test is skipped on machines
// where no OpenGL context can be made.
#include "base/path.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <vector>

template <UINT Width, UINT Height> struct HeadlessDevice : ::testing::Test {
    static constexpr UINT kWidth = Width, kHeight = Height;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        D3DApplication* app = D3DApplication::Create(nullptr, kWidth, kHeight);
        if (!app) GTEST_SKIP() << "no headless OpenGL context on this machine";
        device = app->device;
    }
    void TearDown() override { D3DApplication::Release(); }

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
