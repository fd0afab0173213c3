#pragma once
// Bodies the player and the bogey share: both read the party's records, each with caches of
// its own.
#include "battle/unit/player.h"

namespace halvex::battle::unit {

inline constexpr std::int32_t no_special_attack = 0x22FFFFFF;

// The dungeon-run record's bonuses (0 without a run).
double session_max_hp_bonus();
std::int32_t session_tp_bonus();
// The difficulty keeps the party's HP at 1 or more.
bool keeps_alive(const world_t* world);

std::int32_t party_attack_value(const unit_t& unit);
// The id the worn equipment selects through passive 58, cached in `cache` (0: not worked out).
std::int32_t special_attack_id(const unit_t& unit, std::int32_t& cache);
normal_attack_t party_normal_attack(const unit_t& unit, std::int32_t& cache, std::int32_t& out_value);
bool party_has_special_attack(const unit_t& unit, std::int32_t& cache);
unit_stats_t party_equipment_bonus(const unit_t& unit, player_caches_t& caches, const unit_stats_t& base);
void add_stats(unit_stats_t& totals, const unit_stats_t& more);

} // namespace halvex::battle::unit
