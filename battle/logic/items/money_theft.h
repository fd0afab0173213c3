#pragma once
// Money theft (`take_t`, effect kind 62): the user takes money from each target it hits. An
// enemy fills its purse from the party's money; a unit of the player's side takes from an
// enemy's purse into the party's money. The amount follows the row's take rule.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::data {
struct take_rule_t;
}

namespace halvex::battle::logic {

// The row's take rule: param(0) the mode, param(1) the fixed amount, fparam(0) the rate.
data::take_rule_t take_rule_of(const info::skillinf_t& row);

// How much the unit can still take: the party up to the money cap (btConfig 9), an enemy up
// to the largest purse, any other unit nothing.
std::int32_t purse_room(const unit::unit_t& unit);
// Whether `taker` may take from `victim` at all: never the player, never from a companion or
// an exempt unit, never an enemy whose purse already holds money.
bool take_taker_ok(const unit::unit_t& taker, const unit::unit_t& victim);
// Whether the victim holds anything the row could take.
bool take_victim_has_money(const unit::unit_t& victim, const info::skillinf_t& row);
// The AI's verdict on a kind-62 row: 0 usable, 1 not.
std::int32_t take_ai_verdict(const unit::unit_t& taker, const unit::unit_t& victim, const info::skillinf_t& row);

class take_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The victim is the party: its money goes to the taker.
bool take_from_party(take_t& action, fighter_t& target);
// Gives `amount` to the action's user (an enemy's purse or the party's money) with its line.
bool take_give_money(take_t& action, fighter_t& target, std::int32_t amount);

} // namespace halvex::battle::logic
