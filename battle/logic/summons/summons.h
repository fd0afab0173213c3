#pragma once
// logic/summons: units that join or leave the floor during a use: summons, valet calls, capture.

// Units brought onto the floor in the middle of a use. The valet summons (kinds 12, 71) put
// companions of the party down; the unit summons (kinds 13, 41, 73, 77) make enemies around
// the target, the party, the user or the bosses, and `present_new_units` records how each one appears.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::battle::logic {

using unit_list_t = std::vector<std::shared_ptr<unit::unit_t>>;

// `count` units drawn from the floor's monster table, each placed near the area's corner
// facing the area; `mutant_chance` makes a drawn unit a mutant.
unit_list_t spawn_near_area(system_t& system, std::int32_t count, const unit::rect_t& area, std::int32_t dir,
                            double mutant_chance);

// Records the appearance of each new unit in the use; false for an empty list. The units'
// turn bytes stay as they are with `keep_ai_flags`, but each is marked placed.
bool present_new_units(act::action_t& action, const unit_list_t& units, bool keep_ai_flags, std::int32_t style,
                       bool flag, std::shared_ptr<void> extra);

// A cell with the direction a unit placed there faces.
struct placed_cell_t {
    std::int32_t x = 0, y = 0, dir = 0;
    friend bool operator==(const placed_cell_t&, const placed_cell_t&) = default;
    friend auto operator<=>(const placed_cell_t&, const placed_cell_t&) = default;
};
// One cell per candidate: the shuffled cells, followed by more shuffled copies of them while
// they are fewer than `needed`. An empty list stays empty.
std::vector<placed_cell_t> shuffled_cells_for(std::vector<placed_cell_t> cells, std::size_t needed,
                                              std::uint32_t& stream);

// The unit summons act on hit, living targets whose kind is not exempt.
class base_call_t : public action_t {
public:
    using action_t::action_t;

protected:
    bool may_summon(const act::subject_t& subject, const fighter_t& target) const;
    // Presents the new units and records text 114 when there were any.
    void finish(const unit_list_t& units, bool keep_ai_flags, std::int32_t style);
};

// Kind 13: `param0` units of the floor's table around the target.
class call_t : public base_call_t {
public:
    using base_call_t::base_call_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// Kind 41: `param2` units of one kind, a drawn kind or the deliverable lists, on the rings
// `param4` and `param4` + 1 cells around the player and the valets.
class e_summon_t : public base_call_t {
public:
    using base_call_t::base_call_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
    // The units' level: `param1` (below 1 added to the floor level) times `fparam0`, rounded
    // half to even, within 1 to 99.
    static std::int32_t summon_level(std::int32_t base, std::int32_t floor_level, float factor);

private:
    std::vector<const info::unitinf_t*> candidates();
};

// Kind 77: up to `param1` units of kind `param0`, less the summoned ones alive, near the
// bosses and away from the party.
class z_summon_t : public base_call_t {
public:
    using base_call_t::base_call_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// Kind 73: `param0` units of the floor's summon list or table around the user, the cells in
// front of it first, each given up to two conditions.
class y_summon_t : public base_call_t {
public:
    using base_call_t::base_call_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};
// The cells around `area` with the directions units placed there take, ordered from the
// front of a unit facing `dir` (8 or more: no front, the cells in row order) round to its
// back; of two cells as far from the front, the one on the counter-clockwise side first.
std::vector<placed_cell_t> front_ring(const unit::rect_t& area, std::int32_t dir);

// Living summoned units (side flag bit 8) of kinds that are not exempt.
std::int32_t count_living_summoned(system_t& system);

// Whether a unit may choose the summons: 0 yes, 2 passed over.
std::int32_t e_summon_check(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                            std::int32_t group_result);
std::int32_t y_summon_check(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                            std::int32_t group_result);
std::int32_t z_summon_check(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                            std::int32_t group_result);

// A summons that replaces the valets works on the party it places, never on the use's targets.
struct replaces_targets_t : has_global_before_compute_t {
    bool before_compute_all(targets_t& targets) override
    {
        targets.clear();
        return before_compute(targets);
    }
};

// Kind 12: the valets on the floor make way for the kind the use names.
class summon_t : public action_t, public replaces_targets_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Kind 75: the valets on the floor make way for one kind, named or drawn from a passive's
// list, which gets a condition; while a DP-bound valet stands, the use dismisses it instead.
class s_summon_t : public action_t, public replaces_targets_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Kind 71: up to `param0` owned valets that are not on the floor, drawn at random, join the
// ones already there.
class r_summon_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
    // The owned kinds that may come, in the order they are taken from the back: one member of
    // each variant group (kind / 10 × 10) and every other kind, shuffled by `stream`.
    static std::vector<std::int32_t> candidates(system_t& system, xorshift32_t& stream);
};

} // namespace halvex::battle::logic
