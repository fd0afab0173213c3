#pragma once
// The effects that move units on the grid: a planned straight walk of the user (kind 51), a
// dash ahead until something stops it (kind 20) and an exchange of places with a target
// (kind 49); the knockback (kind 21) is in knockback.h. Also the grid routines the moving
// effects share and the AI's verdict on swaps.
#include "battle/logic/core/action.h"
#include "battle/logic/core/geometry.h"

#include <cstdint>
#include <memory>

namespace halvex::battle::logic {

struct grid_cell_t {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const grid_cell_t&, const grid_cell_t&) = default;
};

// The step of a direction 0-7; any other value steps nowhere.
grid_cell_t dir_step(std::int32_t dir);
inline std::int32_t reverse_dir(std::int32_t dir)
{
    return (dir + 4) % 8;
}
std::int32_t chebyshev(grid_cell_t a, grid_cell_t b);
inline grid_cell_t cell_of(const unit::unit_t& u)
{
    return {u.area_[0], u.area_[1]};
}
// Puts the unit's top-left cell at `cell`, its right and bottom edges after its size.
void move_unit_to(unit::unit_t& u, grid_cell_t cell);
// The direction from the centre of `from`'s area to the centre of `to`'s; −1 when they match.
std::int32_t centre_direction(const area_t& from, const area_t& to);
// The n-th cell of the free-cell spiral around `centre` for a direction 0-8.
grid_cell_t spiral_cell(std::int32_t n, grid_cell_t centre, std::int32_t dir);
// The first party of a hug: it has a hug record and no live link to a holder.
bool holds_hug(const unit::unit_t& u);
// Bit 1 of the unit info's flag byte.
bool is_immovable(const unit::unit_t& u);

// Whether the area of some valet of the battle's valet chain covers the cell.
bool any_valet_at(system_t& system, grid_cell_t cell);
// The first valet of the chain with HP of at least 1 whose area covers the cell.
std::shared_ptr<unit::unit_t> first_live_valet_at(system_t& system, grid_cell_t cell);

// Parameter block: param(0) the number of steps. Stores a `move_plan_t` in the user's record;
// only a non-player user is left where the planning took it.
class walk_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // True when a plan was stored.
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the most steps, param(1) non-zero shows the dash.
class dash_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // True when there are targets.
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) 0 faces from the user's centre towards the target's, else the
// user's facing; param(1) non-zero shows the user's move.
class swap_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

struct swap_plan_t {
    std::int32_t user_x = 0, user_y = 0, target_x = 0, target_y = 0;
    bool ok = false;
};
// Two different units of which the target may move, neither holds a hug, they touch
// (diagonals included) and the user is one cell wide.
bool can_swap(const unit::unit_t& user, const unit::unit_t& target);
// Where each goes: per axis, the user steps across the target and the target takes the
// user's side. `ok` when both fit there once both are lifted off the grid.
swap_plan_t swap_cells(unit::unit_t& user, unit::unit_t& target);
// The AI's verdict on a kind-49 row: 0 worth using, 2 not.
std::int32_t swap_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect,
                           std::int32_t group_result);

} // namespace halvex::battle::logic
