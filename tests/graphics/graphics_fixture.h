#pragma once
// A headless D3DApplication with a small back buffer, and picture files written for the test.
#include "graphics/device/application.h"
#include "platform/image/image.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class graphics_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override { D3DApplication::Release(); }

    // Writes a PNG of w × h pixels given by fill(x, y) → 0xAARRGGBB; answers its path.
    template <class F> std::string write_png(const std::string& name, int w, int h, F fill)
    {
        std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = fill(x, y);
                std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
                p[0] = (c >> 16) & 255, p[1] = (c >> 8) & 255, p[2] = c & 255, p[3] = c >> 24;
            }
        const auto png = platform::image::encode_png(rgba.data(), w, h, w * 4);
        const std::string path = folder() + "/" + name;
        testing_env::write_file_bytes(path, std::string(png.begin(), png.end()));
        return path;
    }
    std::vector<std::uint32_t> pixels(UINT& w, UINT& h)
    {
        std::vector<std::uint32_t> argb;
        IDirect3DSurface9* bb = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        device->read_pixels(bb, argb, w, h);
        bb->Release();
        return argb;
    }
    std::uint32_t pixel(int x, int y)
    {
        UINT w, h;
        return pixels(w, h)[std::size_t(y) * w + x];
    }
    const std::string& folder()
    {
        if (folder_.empty()) folder_ = testing_env::make_temp_dir("graphics");
        return folder_;
    }

    UINT width = 64, height = 64;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::string folder_;
};
