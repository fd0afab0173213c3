#include "battle/floor/geometry.h"

#include <cmath>
#include <limits>

namespace halvex::stratum {

namespace {
constexpr float pi_f = 3.14159265358979323846f;
constexpr grid_offset_t step_table[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

float int_to_float(std::int32_t v)
{
    return v == INT_MIN ? nan_f : static_cast<float>(v);
}

std::int32_t round_to_int(float v)
{
    // Out-of-range values would be undefined to convert; they count as unset.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT_MIN;
    return static_cast<std::int32_t>(std::nearbyint(v));
}

float axis_center(std::int32_t lo_i, std::int32_t hi_end)
{
    const float lo = int_to_float(lo_i);
    const float hi = int_to_float(hi_end - 1);
    if (lo == hi) return lo;
    return lo + (hi - lo) * 0.5f;
}

float midpoint(float a, float b)
{
    return a == b ? a : a + (b - a) * 0.5f;
}
} // namespace

dimensions_t dimensions;

void set_dimensions(std::uint32_t width, std::uint32_t height)
{
    dimensions = {width, height, width * height};
}

float_point_t point_to_float(grid_point_t p)
{
    return {int_to_float(p.x), int_to_float(p.z)};
}

grid_point_t float_to_point(float_point_t p)
{
    return {round_to_int(p.x), round_to_int(p.z)};
}

grid_no cell_index(grid_point_t p)
{
    if (static_cast<std::uint32_t>(p.x) >= dimensions.width || static_cast<std::uint32_t>(p.z) >= dimensions.height)
        return -1;
    return static_cast<grid_no>(static_cast<std::uint32_t>(p.x) + static_cast<std::uint32_t>(p.z) * dimensions.width);
}

grid_no float_cell_index(float_point_t p)
{
    return cell_index(float_to_point(p));
}

grid_point_t cell_point(std::uint32_t index)
{
    if (index >= dimensions.cell_count) return {};
    return {static_cast<std::int32_t>(index % dimensions.width), static_cast<std::int32_t>(index / dimensions.width)};
}

float_point_t rect_center(const grid_rect_t& r)
{
    return {axis_center(r.x0, r.x1), axis_center(r.z0, r.z1)};
}

float_point_t rects_midpoint(const grid_rect_t& a, const grid_rect_t& b)
{
    if (a == b) return rect_center(a);
    const float_point_t ca = rect_center(a), cb = rect_center(b);
    return {midpoint(ca.x, cb.x), midpoint(ca.z, cb.z)};
}

float grid_to_world_axis(float v, std::uint32_t n, bool flip)
{
    if (std::isnan(v)) return nan_f;
    const float count = static_cast<float>(n);
    const float g = flip ? count - 1.0f - v : v;
    return (g - count * 0.5f) * world_units_per_cell;
}

float world_to_grid_axis(float w, std::uint32_t n, bool flip)
{
    if (std::isnan(w)) return nan_f;
    const float count = static_cast<float>(n);
    const float g = w / world_units_per_cell + count * 0.5f;
    return flip ? (count - 1.0f) - g : g;
}

D3DXVECTOR3 grid_to_world(float_point_t p)
{
    return {grid_to_world_axis(p.x, dimensions.width, false), 0.0f, grid_to_world_axis(p.z, dimensions.height, true)};
}

D3DXVECTOR3 point_world(float_point_t p, float h)
{
    D3DXVECTOR3 v = grid_to_world(p);
    if (!std::isnan(h)) v.y = h;
    return v;
}

D3DXVECTOR3 int_point_world(grid_point_t p)
{
    return grid_to_world(point_to_float(p));
}

D3DXVECTOR3 cell_world(std::uint32_t index)
{
    return int_point_world(cell_point(index));
}

D3DXVECTOR3 rect_center_world(const grid_rect_t& r)
{
    return grid_to_world(rect_center(r));
}

grid_offset_t dir_offset(std::uint32_t dir)
{
    return dir < 8 ? step_table[dir] : grid_offset_t{};
}

float_point_t dir_vector(std::uint32_t dir)
{
    static const struct table_t {
        float_point_t v[8];
        table_t()
        {
            const float d = 1.0f / std::sqrt(2.0f);
            for (int i = 0; i < 8; ++i) {
                const float scale = (i & 1) ? d : 1.0f;
                v[i] = {static_cast<float>(step_table[i].dx) * scale, static_cast<float>(step_table[i].dz) * scale};
            }
        }
    } table;
    return dir < 8 ? table.v[dir] : float_point_t{0.0f, 0.0f};
}

float point_angle(std::int32_t dx, std::int32_t dz)
{
    if (dx == 0 && dz == 0) return nan_f;
    return std::atan2(static_cast<float>(dz), static_cast<float>(dx)) + pi_f / 2.0f;
}

float vector_angle(const D3DXVECTOR3& v)
{
    if (v.x == 0.0f && v.z == 0.0f) return nan_f;
    return std::atan2(-v.z, v.x) + pi_f / 2.0f;
}

int angle_to_dir(float angle)
{
    if (!std::isfinite(angle)) return -1;
    constexpr float two_pi = 2.0f * pi_f;
    float a = std::fmod(angle, two_pi);
    if (a < 0.0f) a += two_pi;
    const float sector = std::nearbyint(a * (8.0f / two_pi));
    return static_cast<int>(sector) & 7;
}

int dir_add(int a, int b)
{
    if (static_cast<unsigned>(a) >= 8u) return -1;
    const int r = (a + b % 8) % 8;
    return r < 0 ? r + 8 : r;
}

} // namespace halvex::stratum
