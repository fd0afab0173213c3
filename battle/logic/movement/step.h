#pragma once
// One cell-step of a unit: a confused unit may stray, a staggering one turn aside; the area
// moves at once, the player's walk learns whether it must stop, and a move order shows it.
#include "battle/act/order.h"
#include "battle/logic/core/geometry.h"
#include "battle/unit/spawn_args.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// A step from a cell: the cell reached (the cell itself for `dir` −1) and its floor index,
// −1 when it lies outside the grid.
struct cell_step_t {
    cell_step_t(unit::cell_t from, std::int32_t direction);
    std::int32_t dir = -1;
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t cell = -1;
};

// Steps the unit; never refuses a given direction, so callers test `rect_step` first. Always 1,
// also when a confused unit loses its step (then nothing moves and no order is made).
// `mode` 2 never staggers, 1 always does; `area_check` 1 keeps a stagger out of the battle's
// blocked areas; `steady` keeps a confused unit on course.
std::int32_t step_unit(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode, std::int32_t area_check,
                       std::int32_t dir, bool steady);

// The eight neighbour steps of a non-player unit's top-left cell, shuffled by its AI record's
// first generator.
std::vector<cell_step_t> random_neighbour_steps(unit::unit_t& unit);

// The first step of the list that `rect_step` allows is made: 1; a `dir` of −1 met first asks
// to stay: −1; none allowed: 0.
std::int32_t try_steps(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode, std::int32_t area_check,
                       const std::vector<cell_step_t>& steps, std::int32_t pass_mode);
// Mode 2 passes units (pass mode 3), any other mode does not.
bool try_steps_for_mode(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode,
                        const std::vector<cell_step_t>& steps);

// The areas a staggering step must keep out of when asked to; empty unless installed.
class blocked_areas_t {
public:
    virtual bool empty() const = 0;
    virtual bool blocks(const area_t& area) const = 0;

protected:
    ~blocked_areas_t() = default;
};
// The caller keeps it alive; null means no blocked areas.
void set_blocked_areas(const blocked_areas_t* areas);

// The hostile unit that last stopped the player's walk; it outlives battles (held weakly).
std::shared_ptr<unit::unit_t> walk_stopper();
void reset_walk_stopper();

} // namespace halvex::battle::logic
