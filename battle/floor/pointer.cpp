#include "battle/floor/pointer.h"

#include "graphics/camera/camera.h"

#include <cmath>

namespace halvex::battle {

namespace {
constexpr float canvas_width = 1280.0f, canvas_height = 720.0f;

const D3DXPLANE& ground_plane()
{
    static const D3DXPLANE plane = [] {
        D3DXPLANE p;
        const D3DXVECTOR3 origin(0, 0, 0), up(0, 1, 0);
        D3DXPlaneFromPointNormal(&p, &origin, &up);
        return p;
    }();
    return plane;
}

float difference(std::int32_t a, std::int32_t b)
{
    if (a == INT_MIN || b == INT_MIN) return NAN;
    return static_cast<float>(static_cast<std::int64_t>(a) - b);
}
} // namespace

void pointer_t::pick(input_info::input_inf_t::cursor_t& cursor, const stratum::grid_rect_t* player_area)
{
    // The cursor's position is kept current by the input layer; seeing a change is enough.
    if (cursor.changes != cursor.last_seen) cursor.last_seen = cursor.changes;
    captured = cursor.captured;
    on_canvas =
        captured || (cursor.x >= 0.0f && cursor.x < canvas_width && cursor.y >= 0.0f && cursor.y < canvas_height);
    screen = {cursor.x, cursor.y};

    const D3DXVECTOR3 ends_in[2] = {{cursor.x, cursor.y, 0.0f}, {cursor.x, cursor.y, 1.0f}};
    D3DXVECTOR3 ends[2];
    D3DXVec3UnprojectArray(ends, sizeof(D3DXVECTOR3), ends_in, sizeof(D3DXVECTOR3), &global_viewport, nullptr, nullptr,
                           &global_view_projection, 2);
    if (!D3DXPlaneIntersectLine(&world, &ground_plane(), &ends[0], &ends[1])) world = ends[1];

    const float w = static_cast<float>(stratum::dimensions.width);
    const float h = static_cast<float>(stratum::dimensions.height);
    grid = {w * 0.5f + world.x / 5.0f, (h - 1.0f) - (h * 0.5f + world.z / 5.0f)};
    const stratum::grid_point_t c = stratum::float_to_point({grid.x, grid.y});
    cell = {c.x, c.z};

    if (!player_area) {
        origin = {NAN, NAN};
        offset = {0, 0};
        offset_cells = {0, 0};
        angle = NAN;
        dir = -1;
        return;
    }
    const stratum::float_point_t centre = stratum::rect_center(*player_area);
    origin = {centre.x, centre.z};
    offset = {grid.x - origin.x, grid.y - origin.y};
    const stratum::grid_point_t rounded = stratum::float_to_point({offset.x, offset.y});
    offset_cells = {rounded.x, rounded.z};
    constexpr float quarter_turn = 1.5707964f;
    if (cell.x == player_area->x0 && cell.y == player_area->z0) {
        angle = offset.x == 0.0f && offset.y == 0.0f ? NAN : std::atan2(offset.y, offset.x) + quarter_turn;
    } else {
        const float dx = difference(cell.x, player_area->x0), dz = difference(cell.y, player_area->z0);
        angle = dx == 0.0f && dz == 0.0f ? NAN : std::atan2(dz, dx) + quarter_turn;
    }
    dir = stratum::angle_to_dir(angle);
}

} // namespace halvex::battle
