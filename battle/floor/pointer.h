#pragma once
// Where the mouse pointer points on the floor: its canvas position, the ground point and
// cell under it, and its direction from the player's cell. The battle main node holds one.
#include "battle/floor/geometry.h"
#include "graphics/input/di_application.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace halvex::battle {

struct pointer_t {
    struct float2_t {
        float x;
        float y;
    };
    struct int2_t {
        std::int32_t x;
        std::int32_t y;
    };
    float2_t screen{NAN, NAN};
    D3DXVECTOR3 world{NAN, NAN, NAN};
    float2_t grid{NAN, NAN};
    int2_t cell{INT_MIN, INT_MIN};
    float2_t origin{NAN, NAN};
    float2_t offset{0, 0};
    int2_t offset_cells{0, 0};
    float angle = NAN; // 0 = north, clockwise
    int dir = -1;
    bool captured = false;
    bool on_canvas = false;

    // Rewrites every field from the cursor, the current frame's viewport and view-projection
    // and the player's area (null: no player unit).
    void pick(input_info::input_inf_t::cursor_t& cursor, const stratum::grid_rect_t* player_area);
};

} // namespace halvex::battle
