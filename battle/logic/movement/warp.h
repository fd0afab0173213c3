#pragma once
// The warp (effect kind 7): each target goes to another cell of the floor. A warp that
// touches the player's side takes the whole party: the player lands first, and every valet
// lands beside a party unit that already landed. The landing cell comes from the row's mode:
// a random floor cell, the cell of a random trap, or with no candidates a free cell near
// where the unit stands. Also the AI's verdict on kind-7 rows.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle::logic {

// Run seed 24 (data/README.md lists the seeds).
inline constexpr stream_t warp_stream = stream_t(24);

// Parameter block: param(0) the log variant of a self-warp (2 or 3; others the plain line),
// param(1) the mode (1 floor cells, 2 trap cells, others no candidates).
class warp_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // Whether any target is alive.
    bool before_compute(const targets_t& targets) override;
    // Brings in the party members the use did not target, then orders the targets: the player
    // first, the valets in chain order.
    bool before_compute_all(targets_t& targets) override;
    // True when the target was moved (or stays on its own cell).
    bool apply(act::subject_t& subject, fighter_t& target) override;

    static constexpr std::int32_t floor_mode = 1, trap_mode = 2;

    // The records of the units the warp brought in; they live as long as the action.
    std::vector<std::unique_ptr<fighter_t>> added_records;
};

// The unit and the cell it stood on while it is taken off the grid.
using lift_map_t = std::map<std::shared_ptr<unit::unit_t>, unit::cell_t>;
using rank_map_t = std::map<std::int32_t, std::int32_t>; // unit id -> rank

// The move itself: ends a hug, places the unit (or lets the player's floor-object check run
// again on its own cell), records the move on the subject and moves the hug partner along.
void warp_move_unit(warp_t& action, act::subject_t& subject, fighter_t& target, unit::cell_t cell);
// Takes the hug condition off the unit, recording the change on `act` when anything went;
// false only without a unit.
bool release_hug(act::action_t& act, unit::unit_t* unit);
// Remembers the unit's cell and takes it off the grid, once.
void warp_lift_unit(lift_map_t& lifted, const std::shared_ptr<unit::unit_t>& unit);
void warp_add_if_alive(std::set<std::shared_ptr<unit::unit_t>>& set, const std::shared_ptr<unit::unit_t>& unit);
// Gives the unit the next rank unless it has one.
void warp_rank_next(rank_map_t& ranks, std::int32_t& counter, const unit::unit_t& unit);

// The party chain's walks the warp runs, over the chain's valets in chain order.
void party_chain_collect(battle::system_t& system, std::set<std::shared_ptr<unit::unit_t>>& set);
void party_chain_rank(battle::system_t& system, rank_map_t& ranks, std::int32_t& counter);
void party_chain_lift(battle::system_t& system, lift_map_t& lifted);
// Whether any unit of the battle satisfies `test`.
bool system_unit_scan(battle::system_t& system, const std::function<bool(const unit::unit_t&)>& test);

// Whether the floor cell is open: a passage (inside the map, not rock, in no room).
bool cell_is_open(const battle::system_t& system, unit::cell_t cell);

// 0 the AI may warp the target, 2 not.
std::int32_t warp_ai_verdict(unit::unit_t& user, unit::unit_t& target);

// What a player warped onto its own cell asks of the main node: its floor-object check runs
// again on that cell. battle/main installs its own; the stand-in asks nothing.
class player_recheck_t {
public:
    virtual void recheck_player_cell(battle::system_t& system) = 0;

protected:
    ~player_recheck_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_player_recheck(player_recheck_t* recheck);

} // namespace halvex::battle::logic
