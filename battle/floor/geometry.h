#pragma once
// Grid geometry of the current floor: points, rectangles, cell indexes, the eight directions
// and the mapping to the world (5 units a cell, z flipped). Unset values are INT_MIN
// (INT_MIN + 1 for a rectangle's exclusive ends), NaN for floats and -1 for indexes; an
// operation given an unset value answers an unset value.
#include "platform/d3d9/d3dx9math.h"

#include <climits>
#include <compare>
#include <cstdint>
#include <limits>

namespace halvex::stratum {

// The unset float.
inline constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

struct grid_point_t {
    std::int32_t x = INT_MIN;
    std::int32_t z = INT_MIN;
    friend bool operator==(const grid_point_t&, const grid_point_t&) = default;
};

struct float_point_t {
    float x;
    float z;
};

struct grid_rect_t {
    std::int32_t x0 = INT_MIN;
    std::int32_t z0 = INT_MIN;
    std::int32_t x1 = INT_MIN + 1; // exclusive
    std::int32_t z1 = INT_MIN + 1;
    friend bool operator==(const grid_rect_t&, const grid_rect_t&) = default;
    friend auto operator<=>(const grid_rect_t&, const grid_rect_t&) = default;
};

using grid_no = std::int32_t;

// The current floor's size; written only by the floor object. All 0 before a floor exists.
struct dimensions_t {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t cell_count = 0;
};
extern dimensions_t dimensions;
void set_dimensions(std::uint32_t width, std::uint32_t height);

constexpr float world_units_per_cell = 5.0f;

float_point_t point_to_float(grid_point_t p);
// Halves round to even; NaN (or a value outside the int range) gives INT_MIN.
grid_point_t float_to_point(float_point_t p);
grid_no cell_index(grid_point_t p);
grid_no float_cell_index(float_point_t p);
grid_point_t cell_point(std::uint32_t index);
float_point_t rect_center(const grid_rect_t& r);
float_point_t rects_midpoint(const grid_rect_t& a, const grid_rect_t& b);

float grid_to_world_axis(float v, std::uint32_t n, bool flip);
float world_to_grid_axis(float w, std::uint32_t n, bool flip);
D3DXVECTOR3 grid_to_world(float_point_t p);
// As grid_to_world with Y = h unless h is NaN.
D3DXVECTOR3 point_world(float_point_t p, float h);
D3DXVECTOR3 int_point_world(grid_point_t p);
D3DXVECTOR3 cell_world(std::uint32_t index);
D3DXVECTOR3 rect_center_world(const grid_rect_t& r);

struct grid_offset_t {
    std::int32_t dx = 0;
    std::int32_t dz = 0;
    friend bool operator==(const grid_offset_t&, const grid_offset_t&) = default;
};
// Directions 0-7 clockwise from north (0, -1); anything else gives the zero offset.
grid_offset_t dir_offset(std::uint32_t dir);
// Diagonals scaled by 1/sqrt(2); zero for anything but 0-7.
float_point_t dir_vector(std::uint32_t dir);
// 0 north, pi/2 east, clockwise positive; NaN for (0, 0).
float point_angle(std::int32_t dx, std::int32_t dz);
float vector_angle(const D3DXVECTOR3& v);
// The nearest direction (ties to the even sector); -1 for NaN.
int angle_to_dir(float angle);
// -1 when a is not 0-7; b may be negative or larger than 8.
int dir_add(int a, int b);

} // namespace halvex::stratum
