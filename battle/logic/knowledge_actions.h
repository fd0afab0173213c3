#pragma once
// Actions on what units know: `rev_log_t` (kind 25) turns an enemy's memory of visited cells
// inside out, `forget_map_t` (kind 27) makes the player forget the floor map, `forget_item_t` (kind 29) makes the
// player forget what carried items are, and `hit_t` (kind 30) only counts as a hit.
#include "battle/logic/action.h"

#include <cstdint>
#include <functional>

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::logic {

// Whether the carried item counts as identified: known by name, not known on sight by its kind,
// not worn, and not the empty id. `ignore_name` leaves out the name test (what may be forgotten).
bool item_identified(const data::item_t& item, bool ignore_name = false);

class rev_log_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// What forgetting the map reads and writes outside the battle system: the floor settings'
// keep-map flag and the run record's map-state byte (bit 0: the whole map is known). Neither is
// stored yet; the floor settings and the saved run fill these later. Empty: the map is not
// kept and the byte reads 0.
struct map_memory_hooks_t {
    std::function<bool()> floor_keeps_map;
    std::function<std::uint8_t()> map_state;
    std::function<void(std::uint8_t)> set_map_state;
};
// Empty hooks put the neutral answers back.
void set_map_memory_hooks(map_memory_hooks_t hooks);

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
