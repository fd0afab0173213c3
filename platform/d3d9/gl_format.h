#pragma once
// How each Direct3D colour format is held in OpenGL.
#include "platform/d3d9/d3d9types.h"

#include <epoxy/gl.h>

namespace platform::d3d9 {

struct gl_format_t {
    GLint internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool force_opaque = false; // X formats: alpha reads as 1
    bool alpha_only = false;   // A8: colour reads as 0, alpha from the red channel
    bool luminance = false;    // L8 / A8L8: grey from red, alpha from green (A8L8)
};

// False for formats this layer cannot hold.
bool gl_format_of(D3DFORMAT format, gl_format_t& out);
// Sets the swizzle a format needs on the bound 2-D texture.
void apply_format_swizzle(const gl_format_t& f);
// Converts pixels of a format to 0xAARRGGBB.
std::uint32_t pixel_to_argb(D3DFORMAT format, const std::uint8_t* p);
void argb_to_pixel(D3DFORMAT format, std::uint32_t argb, std::uint8_t* p);

} // namespace platform::d3d9
