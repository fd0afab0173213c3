#pragma once
// Where a skill or an item action would act, shown on the floor while a menu entry is
// highlighted: the reach in orange, the cells struck (or the aim cell) in yellow and the units
// reached filled, worked out from where the player stands and faces. Units the player cannot
// see are kept out of the query and put back afterwards.
#include "battle/camp_io/io.h"
#include "battle/floor/geometry.h"
#include "battle/system/interface.h"

#include <cstdint>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}

using cells_t = std::vector<stratum::grid_point_t>;

// The three cell lists of a reach, each in grid order (row, then column) without repeats.
struct reach_lists_t {
    cells_t orange, yellow, fill;
    // A cell of the orange or yellow list lies more than one row below the player.
    bool low = false;
};

// Colours of the outlines; the fill drawer has its own.
inline constexpr std::uint32_t orange_colour = 0xFFFF8000u, yellow_colour = 0xFFFFFF00u;

// The reach of the skill for the player; with `aim_cell` the range shows in orange and the
// cell nearest the player among the reached units in yellow. `item` is the item an action
// carries (null for a skill).
reach_lists_t reach_lists(system_t& system, unit::unit_t& player, const info::skillinf_t& skill,
                          const data::item_t* item, bool aim_cell);

// What draws the lists: the grid lines, the orange and yellow outlines and the fill, then
// `extra` (the arrow), each kept alive while the handle lives. Empty without a floor.
camp::floor_handle_t draw_reach(system_t& system, const reach_lists_t& lists, std::shared_ptr<void> extra = nullptr);

// An item action's arrow from the cell the player stands on along its facing.
struct arrow_shape_t {
    stratum::float_point_t from{0, 0}, to{0, 0};
    float width = 0, height = 0, speed = 0;
};
arrow_shape_t item_action_arrow(stratum::grid_point_t cell, std::int32_t direction, const info::skillinf_t& action);
// The arrow's speed value: s^(5/6) at least 0.01; a speed whose power is no number (a
// negative one) gives 0.01 too.
float arrow_speed(float s);

} // namespace halvex::battle
