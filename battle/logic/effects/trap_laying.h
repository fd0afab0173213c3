#pragma once
// Traps a non-player unit lays on the floor: in rings around itself (`add_trap_t`, kind 59),
// over the rooms by a share of the floor (`add_trap_fr_t`, kind 63) or by its parameter record
// (`add_trap_ex_t`, kind 66); and `usage_rate_t` (kind 65), which only tells the decision
// logic how often to use such a skill. Everything is laid before the first target; the traps
// of one use stay hidden until their shared token is released at timing point 4.
#include "base/random.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/geometry.h"
#include "battle/unit/spawn_args.h"

#include <array>
#include <cstdint>
#include <vector>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::battle::logic {

class add_trap_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // Always true; only a non-player user lays anything.
    bool before_compute(const targets_t& targets) override;
};

class add_trap_b_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;

    struct room_cells_t {
        std::vector<std::uint32_t> cells; // cell indexes, shuffled
        std::uint32_t walkable = 0;       // every walkable room cell, free or not
    };
    // The free walkable room cells (not under the player's top-left cell, no floor object),
    // shuffled with `g`.
    room_cells_t room_cells(xorshift64_t& g) const;
};

class add_trap_fr_t : public add_trap_b_t {
public:
    using add_trap_b_t::add_trap_b_t;
    // Always true.
    bool before_compute(const targets_t& targets) override;
};

class add_trap_ex_t : public add_trap_b_t {
public:
    using add_trap_b_t::add_trap_b_t;
    // True when traps were laid.
    bool before_compute(const targets_t& targets) override;
};

class usage_rate_t : public action_t {
public:
    using action_t::action_t;
};

using trap_kinds_t = std::vector<weighted_t<const info::unitinf_t*>>;
// The ring traps' kinds from btConfig: ids at 198, 200, ... (up to the first 0), each weighed
// by the real one above it; ids the unit table does not know are skipped.
trap_kinds_t ring_trap_kinds();

// The cells of the four rings around `area` that may take a trap, before the keep chances:
// each cell goes to the first ring with a positive count whose square holds it.
using ring_cells_t = std::array<std::vector<unit::cell_t>, 4>;
ring_cells_t ring_cells(battle::system_t& system, const area_t& area, const std::array<std::int8_t, 4>& counts);

// The nearest integer, halves to even, as a count: NaN and negatives give 0.
std::int64_t round_count(double value);

// The decision's evaluators: kind 59 by the hidden state of the floor's flagged traps, kind 63
// always 0, kind 65 by the user's HP, distance to the player, friends and traps.
std::int32_t evaluate_add_trap(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                               std::int32_t group_result);
std::int32_t evaluate_add_trap_fr(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                  std::int32_t group_result);
std::int32_t evaluate_usage_rate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                 std::int32_t group_result);

} // namespace halvex::battle::logic
