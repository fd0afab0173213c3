#pragma once
// Unit parameters by id: what actions read and change of a unit through small integer ids,
// the rule by which a killing blow is survived, and the presentation of HP and gauge changes.
//
// Reading ids: 1-4 the record's stats (base plus bonus), 5 the maximum HP the unit reports,
// 6 the record's maximum HP, 7 the player's maximum MP, 8 its TP cap, 9 its float gauge cap,
// 10 the record's HP as the logic sees it, 11-13 the player's MP, TP and float gauge, 14-26 the
// same as id - 13 read from the other record, 28 the unit's level; any other id the default.
// Writing ids: 23 HP, 24 MP, 25 TP, 26 float gauge.
#include "battle/logic/core/fighter.h"

#include <cstdint>

namespace halvex::battle::act {
struct unit_t;
}

namespace halvex::battle::logic {

namespace param {
inline constexpr std::int32_t hp = 23, mp = 24, tp = 25, gauge = 26;
inline constexpr std::int32_t limit_of = 27; // as a reading kind: the maximum of the named id
inline constexpr std::int32_t other_offset = 13;
} // namespace param

double param_value(const fighter_t& record, const fighter_t& other, std::int32_t id, double fallback);
inline double param_of(const fighter_t& record, const fighter_t& other, std::int32_t id, double fallback)
{
    return param_value(record, other, id, fallback);
}
// The maximum HP the unit reports: 1 for a kind fixed at 1 HP.
double reported_max_hp(const unit::unit_t& unit);
// `kind` 27 gives the maximum of parameter `id` of the target; any other kind reads `kind`
// with `user` as the record.
double param_limit(const fighter_t& user, const fighter_t& target, std::int32_t kind, std::int32_t id, double fallback);

// True only for HP, which may be raised to 1 by a surviving passive.
bool set_param_value(std::int32_t id, fighter_t& target, double value);
inline bool store_param(fighter_t& target, std::int32_t id, double value)
{
    return set_param_value(id, target, value);
}

// A change from `old_hp` >= 1 to `new_hp` < 1 is survived at 1 HP through passive 155
// (answers false) or the record's passive 150 (answers true); `saved` is set either way.
bool survive_blow(fighter_t& target, double& new_hp, double old_hp, bool& saved);
// `survive_blow`, raising the holder's highest survival value for a passive-150 rescue.
bool survive_blow_noted(act::unit_t& holder, fighter_t& target, double& new_hp, bool& saved, double old_hp);

void show_param_change(act::unit_t& shown, fighter_t& target, std::int32_t id, double new_value, double change,
                       bool& saved, double old_value);
void show_hp_change(act::unit_t& shown, fighter_t& target, double old_hp, double new_hp, double change);

} // namespace halvex::battle::logic
