#pragma once
// The device's back buffer read for pixel checks.
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace golden {

// The back buffer as ARGB words.
inline std::vector<std::uint32_t> back_buffer_pixels(IDirect3DDevice9* device)
{
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    std::vector<std::uint32_t> argb;
    UINT w = 0, h = 0;
    EXPECT_TRUE(device->read_pixels(bb, argb, w, h));
    bb->Release();
    return argb;
}

} // namespace golden
