#pragma once
// Item theft (`steal_t`, effect kind 37): the user takes one item from each target it hits.
// An enemy robs the party's bag and carries the loot; a unit of the player's side robs an
// enemy and puts the loot into the bag. The choice is drawn from the theft stream, so that a
// saved game replays the same thefts. Also the rules the money theft shares.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace halvex::data {
struct item_t;
}
namespace halvex::info {
struct unitinf_t;
}
namespace halvex::battle::unit {
class enemy_unit_t;
}

namespace halvex::battle::logic {

// The run record's seed of the theft stream (data/README.md lists every seed).
inline constexpr stream_t theft_stream = stream_t(21);
// A victim with this passive keeps its items and its money.
inline constexpr std::int32_t keeps_belongings_passive = 12;

// Never robbed of items or money: exempt by its info (byte 0x46 bit 1) or by a special condition.
bool exempt_from_theft(const unit::unit_t& u);
// The side rules of both thefts: the player never steals; a companion and an exempt unit are
// never robbed.
bool theft_sides_allow(const unit::unit_t& thief, const unit::unit_t& victim);
// An enemy that stole keeps running off for at least ten turns.
void start_fleeing(unit::unit_t& thief);
// A log line naming the action's user.
void log_thief_line(action_t& action, std::int32_t text_id);

// The weighted pick over shuffled weights: the first entry whose weight exceeds what is left
// of `t`, else the last entry that weighs anything (rounding can leave `t` at or above every
// remaining weight); -1 when nothing weighs anything.
std::ptrdiff_t steal_pick_index(std::span<const double> weights, double t);
// The bag entry a thief takes: the candidates weighed, shuffled and drawn on the theft stream;
// -1 when nothing can be taken (and nothing is drawn).
std::ptrdiff_t steal_pick_from_bag(const std::vector<data::item_t>& items, bool money_only);
// The weight of an item's group for a thief that takes anything (0: never taken).
double steal_group_weight(std::int32_t group);

// Whether `thief` may steal from `victim` at all: an enemy only while it carries nothing
// (unless boss-like), a unit of the player's side only while the bag has room.
bool steal_thief_ok(const unit::unit_t& thief, const unit::unit_t& victim);
// Whether the victim holds anything the thief could take. `row` is the effect row.
bool steal_victim_has_loot(const unit::unit_t& victim, const info::skillinf_t& row, const info::unitinf_t* thief_info);
// The AI's verdict on a kind-37 row: 0 usable, 2 not usable by a boss-like enemy in mode 1,
// else 1.
std::int32_t steal_ai_verdict(const unit::unit_t& thief, const unit::unit_t& victim, const info::skillinf_t& row,
                              std::int32_t mode);

class steal_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The victim is the party: one of its bag's items goes to the thief.
bool steal_from_party(steal_t& action, fighter_t& target);
// The victim is an enemy: one of its carried items, else a generated one, goes to the thief.
bool steal_from_enemy(steal_t& action, fighter_t& target, unit::enemy_unit_t& enemy);
// Gives the item to the action's user (an enemy carries it, the party's bag takes it) with
// the line `text_id` (an enemy thief) or 195 (the party).
bool steal_give_item(steal_t& action, fighter_t& target, const data::item_t& item, std::int32_t text_id);

} // namespace halvex::battle::logic
