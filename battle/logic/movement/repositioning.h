#pragma once
// The valet repositioning (effect kind 55): the player's valets are planned onto cells around
// the player (a formation turned with the player's facing, a file along the facing line, or
// the formation the run saved), then each target valet takes its planned cell.
#include "battle/logic/core/action.h"
#include "battle/logic/movement/movement_actions.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace halvex::battle::logic {

// Where one valet goes.
struct valet_place_t {
    std::int32_t dir = 0;
    std::int32_t x = 0, y = 0;
    friend bool operator==(const valet_place_t&, const valet_place_t&) = default;
};

// The turn order the valets are planned in: keys without the flag first, then by value. The
// turn driver installs its order keys; the stand-in orders by unit id.
class valet_order_key_t {
public:
    virtual std::pair<bool, std::int32_t> key(const unit::unit_t& valet) = 0;

protected:
    ~valet_order_key_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_valet_order_key(valet_order_key_t* key);
std::pair<bool, std::int32_t> valet_order_key(const unit::unit_t& u);

// The range id of the candidate cells' query (every reach cell in one group), and the
// `param0` that restores the saved formation instead.
inline constexpr std::int32_t repos_area_id = 0x220000F0;
inline constexpr std::int32_t repos_restore_mode = 0x220000FB;

// Parameter block: param(0) the range id of the candidate cells (or `repos_restore_mode`),
// param(1) 0 a formation turned with the player's facing, else a file along the facing line.
class repos_valet_t : public action_t, public has_global_before_compute_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    // Plans every valet; false without a player or a candidate cell.
    bool before_compute(const targets_t& targets) override;
    // Puts the target on its planned cell; always true.
    bool apply(act::subject_t& subject, fighter_t& target) override;
    // Stamps the valets' controllers with the turn and marks the formation changed.
    void after_compute(const targets_t& targets, std::int32_t status) override;

    // By unit id; only the planning writes it.
    std::map<std::int32_t, valet_place_t> plan;
};

// The cells the effect offers the valets around `player`, by row then column (the reach preview
// shows them); false when it offers none, as for a restore of the saved formation.
bool repositioning_cells(const unit::unit_t& player, const info::skillinf_t& effect,
                         std::vector<stratum::grid_point_t>& out);

// Whether the floor cell is passable and no unit of the battle covers it.
bool cell_passable_free(const system_t& system, grid_cell_t cell);

} // namespace halvex::battle::logic
