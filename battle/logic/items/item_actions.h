#pragma once
// logic/items: the actions on carried items and money, and the identification of item kinds.

// Actions that change carried items: `sweets_t` (effect kind 78) turns one item into a random
// kind, `refine_t` (14) changes the level of worn equipment of one type, `append_t` (15) adds
// an append to every worn weapon, `cremation_t` (18) burns burnable items of the player or of
// enemy targets.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>
#include <map>

namespace halvex::battle::logic {

// The run record's seeds of the item change and of the burning (a copy is drawn).
inline constexpr stream_t item_change_stream = stream_t::item_change;
inline constexpr stream_t burn_stream = stream_t::burn;

// The use's item: `value_d` its id, `value_e` its index among the carried items (a hint).
class sweets_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the level change, param(1) the equipment type.
class refine_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the append id, param(1) 0 does nothing.
class append_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) non-zero burns the user's own items one at a time; fparam(0) the
// chance that anything burns, fparam(1) and fparam(2) the weights of burning two and three.
class cremation_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;

private:
    // Item id -> burnings of one owner.
    using burns_t = std::map<std::int32_t, std::int32_t>;
    void log_burns(burns_t& burns, const unit::unit_t& owner);
};

// How many items one owner loses (0 to 3), drawn from `state`.
std::int32_t cremation_count(std::uint32_t& state, const info::skillinf_t& row);

} // namespace halvex::battle::logic
