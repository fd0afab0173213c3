#pragma once
// What every widget does when it draws: the effective colour, corner points through the draw
// state's transform, snapping to whole pixels with the half-pixel offset, and screen-space
// triangle fans with the FVF and stage-0 texture put back afterwards.
#include "core/draw/node.h"
#include "graphics/texture/screen_vertex.h"
#include "platform/d3d9/d3d9.h"

#include <cstddef>
#include <cstdint>

struct D3DTexture;

namespace halvex::widget::detail {

// Untextured screen vertex (D3DFVF_XYZRHW | D3DFVF_DIFFUSE).
struct vertex_t {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    D3DCOLOR diffuse = 0xFFFFFFFF;
};
static_assert(sizeof(vertex_t) == 20);
inline constexpr DWORD vertex_fvf = 0x44;

// The colour with its alpha byte multiplied by alpha × state alpha (unchanged when that is
// exactly 1); below 0x01000000 the widget draws nothing.
std::uint32_t effective_color(std::uint32_t color, double alpha, double state_alpha);
inline bool invisible(std::uint32_t color)
{
    return color < 0x01000000u;
}

// Nearest integer, ties to even (the default rounding mode).
float round_even(float v);

// How full a gauge is: (value - minimum) / (maximum - minimum), 1 for an empty range.
inline double gauge_fraction(double value, double minimum, double maximum)
{
    return maximum == minimum ? 1.0 : (value - minimum) / (maximum - minimum);
}

// True when the state carries no transform.
bool is_identity(const draw::state_t& state);

// Widget-space points through the state's transform (copied when there is none) into the x, y,
// z of `count` vertices laid out `stride` bytes apart, then snapped when asked and moved by half
// a pixel so that pixel centres meet texel centres.
void place_vertices(const D3DXVECTOR3* points, std::size_t count, const draw::state_t& state, bool snap,
                    void* first_vertex, std::size_t stride);

// Draws a triangle fan of `triangles` from user memory, setting the FVF and stage 0's texture
// (null unbinds) and restoring both, also when the draw fails.
void draw_fan(DWORD fvf, const void* vertices, std::size_t stride, UINT triangles, D3DTexture* texture);

} // namespace halvex::widget::detail
