#include "platform/d3d9/gl_format.h"

#include <cstring>

namespace platform::d3d9 {

bool gl_format_of(D3DFORMAT format, gl_format_t& out)
{
    out = gl_format_t{};
    switch (format) {
    case D3DFMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true}; return true;
    case D3DFMT_A8B8G8R8: out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_X8B8G8R8: out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true}; return true;
    case D3DFMT_R8G8B8: out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case D3DFMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case D3DFMT_X4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true}; return true;
    case D3DFMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case D3DFMT_X1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
    case D3DFMT_A2R10G10B10: out = {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV}; return true;
    case D3DFMT_A2B10G10R10: out = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV}; return true;
    case D3DFMT_A16B16G16R16: out = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT}; return true;
    case D3DFMT_A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, true}; return true;
    case D3DFMT_L8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, false, true}; return true;
    case D3DFMT_A8L8: out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, false, true}; return true;
    default: return false;
    }
}

void apply_format_swizzle(const gl_format_t& f)
{
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (f.force_opaque) swizzle[3] = GL_ONE;
    if (f.alpha_only) {
        swizzle[0] = swizzle[1] = swizzle[2] = GL_ZERO;
        swizzle[3] = GL_RED;
    }
    if (f.luminance) {
        swizzle[0] = swizzle[1] = swizzle[2] = GL_RED;
        swizzle[3] = f.format == GL_RG ? GL_GREEN : GL_ONE;
    }
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

namespace {
std::uint32_t expand(std::uint32_t v, int bits)
{
    if (bits == 0) return 0;
    return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}
} // namespace

std::uint32_t pixel_to_argb(D3DFORMAT format, const std::uint8_t* p)
{
    std::uint16_t w16 = 0;
    std::uint32_t w32 = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8: std::memcpy(&w32, p, 4); return w32;
    case D3DFMT_X8R8G8B8: std::memcpy(&w32, p, 4); return w32 | 0xFF000000u;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        std::memcpy(&w32, p, 4);
        w32 = (w32 & 0xFF00FF00u) | ((w32 & 0xFF) << 16) | ((w32 >> 16) & 0xFF);
        return format == D3DFMT_X8B8G8R8 ? (w32 | 0xFF000000u) : w32;
    case D3DFMT_R8G8B8: return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    case D3DFMT_R5G6B5:
        std::memcpy(&w16, p, 2);
        return 0xFF000000u | (expand(w16 >> 11, 5) << 16) | (expand((w16 >> 5) & 63, 6) << 8) | expand(w16 & 31, 5);
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        std::memcpy(&w16, p, 2);
        return ((format == D3DFMT_X4R4G4B4 ? 255u : expand(w16 >> 12, 4)) << 24) | (expand((w16 >> 8) & 15, 4) << 16) |
               (expand((w16 >> 4) & 15, 4) << 8) | expand(w16 & 15, 4);
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        std::memcpy(&w16, p, 2);
        return ((format == D3DFMT_X1R5G5B5 || (w16 >> 15)) ? 0xFF000000u : 0u) | (expand((w16 >> 10) & 31, 5) << 16) |
               (expand((w16 >> 5) & 31, 5) << 8) | expand(w16 & 31, 5);
    case D3DFMT_A8: return std::uint32_t(p[0]) << 24;
    case D3DFMT_L8: return 0xFF000000u | p[0] * 0x010101u;
    case D3DFMT_A8L8: return (std::uint32_t(p[1]) << 24) | p[0] * 0x010101u;
    default: return 0;
    }
}

void argb_to_pixel(D3DFORMAT format, std::uint32_t argb, std::uint8_t* p)
{
    const std::uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    std::uint16_t w16 = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: std::memcpy(p, &argb, 4); return;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
        return;
    case D3DFMT_R8G8B8:
        p[0] = b;
        p[1] = g;
        p[2] = r;
        return;
    case D3DFMT_R5G6B5: w16 = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: w16 = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5: w16 = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
    case D3DFMT_A8: p[0] = a; return;
    case D3DFMT_L8: p[0] = (r * 77 + g * 150 + b * 29) >> 8; return;
    case D3DFMT_A8L8:
        p[0] = (r * 77 + g * 150 + b * 29) >> 8;
        p[1] = a;
        return;
    default: return;
    }
    std::memcpy(p, &w16, 2);
}

} // namespace platform::d3d9

std::uint32_t d3d_pixel_to_argb(D3DFORMAT format, const void* pixel)
{
    return platform::d3d9::pixel_to_argb(format, static_cast<const std::uint8_t*>(pixel));
}

void d3d_argb_to_pixel(D3DFORMAT format, std::uint32_t argb, void* pixel)
{
    platform::d3d9::argb_to_pixel(format, argb, static_cast<std::uint8_t*>(pixel));
}
