#pragma once
// The numbered settings of "btConfig" that the game reads, by name. A read still passes its own
// default: bt_config_get_int(bt_setting::player_level_cap, 100). Settings in runs are named by
// their first id, the stride beside them.

namespace halvex::bt_setting {

inline constexpr int bag_reset_limit = 0;
inline constexpr int max_mp = 2;
// The party's TP cap: the smaller of the two, the first raised by the session's bonus.
inline constexpr int tp_cap = 3, tp_cap_ceiling = 4;
inline constexpr int player_level_cap = 6, valet_level_cap = 7, other_level_cap = 8;
inline constexpr int money_cap = 9;
// An item's plus levels: their cap, and the price of a level (the top price, its factor and addend).
inline constexpr int plus_level_cap = 10, plus_price_top = 11, plus_price_factor = 12, plus_price_addend = 13;
// The buying price's rate for item types 7 and 8, and for the others.
inline constexpr int buy_rate_types_7_8 = 14, buy_rate_other_types = 15;
inline constexpr int append_price_factor = 16; // per append, raised to their count
// The shares of a defeat's experience: the striker's, the player's and a valet's otherwise, and
// the reserve.
inline constexpr int striker_share = 21, player_share = 22, valet_share = 23, reserve_share = 24;
inline constexpr int experience_factor = 25;
inline constexpr int pinch_ratio = 26;                            // of HP; also the capture curve's turning point
inline constexpr int enemy_pinch_low = 28, enemy_pinch_high = 29; // at level 1 and level 100
inline constexpr int confusion_chance = 31;
// A confused unit's step: the chance that it strays, and then that it stays put.
inline constexpr int confused_stray_chance = 32, confused_stay_chance = 33;
// Repairs: the fill above which they are not worth it, the curve's power, its base and its scale.
inline constexpr int repair_fill_limit = 34, repair_curve_power = 35, repair_chance_base = 36, repair_chance_scale = 37;
// The chance that a new item's name is known: equipment, other items.
inline constexpr int equipment_name_known_chance = 38, item_name_known_chance = 39;
inline constexpr int condition_retest_chance = 40;
inline constexpr int kotodama_award_chance = 43; // from an ordinary enemy
inline constexpr int marked_tp_factor = 52;
// The turn limit: its stage count, then per stage (stride 3) the threshold and the TP factor.
inline constexpr int turn_limit_stages = 53, turn_limit_thresholds = 54, miasma_tp_factors = 56;
inline constexpr int turn_limit_stride = 3;
inline constexpr int configured_death_chance = 63, reduced_death_factor = 64;
inline constexpr int race_bonus = 69;
inline constexpr int identify_chance = 76;
inline constexpr int monster_floor_chance = 78;
inline constexpr int all_mutants_chance = 79; // of an initial population in mutant mode 2
// The random fixed floor's size range: least width and height, most width and height.
inline constexpr int fixed_floor_min_width = 80, fixed_floor_min_height = 81, fixed_floor_max_width = 82,
                     fixed_floor_max_height = 83;
inline constexpr int rest_floor_width = 84, rest_floor_height = 85;
inline constexpr int rescue_floor_width = 86, rescue_floor_height = 87;
inline constexpr int enemies_per_room = 88;
inline constexpr int npc_sight = 89;
// The floor table's change: the count of columns it touches and its two caps.
inline constexpr int floor_change_count = 91, floor_change_cap_a = 92, floor_change_cap_b = 93;
// The curve of appends over the floor depth: the depths and values of its two ends.
inline constexpr int append_curve_from = 95, append_curve_from_value = 96, append_curve_to = 97,
                     append_curve_to_value = 98;
inline constexpr int factor_regen_rate = 100;
// Hunger: the base rate, a valet's addition, the bad weather's factor and the limit.
inline constexpr int hunger_rate = 101, valet_hunger_rate = 102, weather_hunger_factor = 103, hunger_limit = 104;
// The regeneration per level: scale × (base − step × level).
inline constexpr int regen_level_base = 105, regen_level_step = 106, regen_level_scale = 107;
inline constexpr int tp_divisor = 108;
inline constexpr int party_mutant_scale = 110, enemy_mutant_scale = 111;
inline constexpr int mutant_level_bonus = 112, mutant_stat_factor = 114; // the factor of the first stat
// The chance of a mutant over the floor levels from and to: its inverse, near and far.
inline constexpr int mutant_level_from = 115, mutant_level_to = 116, mutant_near_inverse = 117,
                     mutant_far_inverse = 118;
inline constexpr int drop_chance = 120;
// Weighted values (value, weight) in pairs: eight from 121, four alternatives from 139.
inline constexpr int weighted_values = 121, alternative_weighted_values = 139;
inline constexpr int critical_factor_bonus = 150, critical_damage_bonus = 151;
inline constexpr int death_sound_volume = 154;
inline constexpr int special_drop_chance = 155, special_drop_factor = 156;
// The experience factors of dungeon columns 1 and 2, and of column 3.
inline constexpr int experience_columns_1_2 = 158, experience_column_3 = 159;
inline constexpr int charm_count = 173;
// The decision reach of a unit: the least, that of a reserved range, and a far-reaching kind's bonus.
inline constexpr int reach_least = 175, reach_reserved = 176, reach_far_bonus = 177;
inline constexpr int youkon_limit = 179, youkon_cap = 180, youkon_price = 181;
inline constexpr int dp_roll_count = 189;
// The youriki ranks: their count, then per rank r the requirement at 189 + 2r and the price at
// 190 + 2r.
inline constexpr int youriki_ranks = 190, youriki_requirements = 189, youriki_prices = 190;
// A thrown item's break: its chance, then the weights of breaking into 1, 2 or 3 pieces.
inline constexpr int break_chance = 220;

} // namespace halvex::bt_setting
