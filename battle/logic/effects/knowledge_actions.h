#pragma once
// Actions on what units know or how they are grouped: `combine_t` (kind 22) draws two enemies
// together or merges them into a third kind, `rev_log_t` (kind 25) turns an enemy's memory of visited cells
// inside out, `forget_map_t` (kind 27) makes the player forget the floor map, `forget_item_t` (kind 29) makes the
// player forget what carried items are, and `hit_t` (kind 30) only counts as a hit.
#include "battle/act/combine.h"
#include "battle/logic/core/action.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::unit {
class npc_unit_t;
}

namespace halvex::battle::logic {

struct combine_partners_t {
    bool ok = false; // exactly one partner found
    std::vector<std::shared_ptr<unit::npc_unit_t>> units;
};
// The first living hostile unit of kind param(1) in the battle's unit order; the target itself
// is not left out. Only an npc unit counts as a partner.
combine_partners_t combine_partners(const unit::unit_t& target, const info::skillinf_t& effect);

// The cell a gathered partner was drawn to (or kept, when none was free), and the target's place.
using combine_cell_t = act::combine_placement_t;

// param(0): 0 gathers the partner beside the target, otherwise both merge into a unit of kind
// param(2); param(1) is the partner's kind.
class combine_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// Whether the AI wants the combine: a merge by the members' merge counts, a gather by how many
// turns the user has waited; fparam(0..3) map either onto a chance.
bool combine_wanted(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t mode);
// 0 when combine_wanted, else 2.
std::int32_t combine_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect,
                              std::int32_t mode);

// Whether the carried item counts as identified: known by name, not known on sight by its kind,
// not worn, and not the empty id. `ignore_name` leaves out the name test (what may be forgotten).
bool item_identified(const data::item_t& item, bool ignore_name = false);

class rev_log_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The detection source word that holds what is known of the map.
inline constexpr std::size_t map_detect_word = 1;

class forget_map_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // False when a trap's use does not stay, or when the floor keeps its map.
    bool before_compute(const targets_t& targets) override;
};

class forget_item_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The AI's verdict on kind 29: 0 when the target is the movable player carrying an identified
// item, else 2.
std::int32_t forget_item_evaluate(const unit::unit_t& target);

class hit_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t&) override { return true; }
    bool apply(act::subject_t&, fighter_t&) override { return true; }
};

} // namespace halvex::battle::logic
