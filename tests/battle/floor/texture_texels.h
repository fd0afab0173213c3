#pragma once
// The texels of a radar texture's first level as ARGB, for comparing with golden pictures.
#include "graphics/texture/texture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// A4R4G4B4 texels widened to ARGB (each channel times 17).
inline std::vector<std::uint32_t> texture_texels(D3DTexture* texture)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(texture->texture->read_level(0, bytes));
    std::vector<std::uint32_t> argb(bytes.size() / 2);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t p = bytes[2 * i] | bytes[2 * i + 1] << 8;
        argb[i] =
            ((p >> 12) & 15) * 17u << 24 | ((p >> 8) & 15) * 17u << 16 | ((p >> 4) & 15) * 17u << 8 | (p & 15) * 17u;
    }
    return argb;
}
