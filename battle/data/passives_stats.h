#pragma once
// What equipment and levels add to a unit's four status values, the status values of a valet
// with its passives, and the weighted pick of a configured value.
#include "base/random.h"
#include "battle/data/passive_set.h"

#include <cstdint>

namespace halvex::info {
struct unitinf_t;
struct growinf_t;
} // namespace halvex::info

namespace halvex::data {

struct item_t;
struct inventory_t;
struct valet_passive_holder_t;

// The bonuses of an owner's worn pieces with their set bonuses. With a candidate piece: a
// preview of wearing it in place of the piece of its type (replace) or of taking it off.
stat4_t equipment_stat_bonus(std::int32_t owner, const stat4_t& unit_stats, const inventory_t& inventory,
                             const item_t* candidate, bool replace);
// A unit's base stats grown to its level, shifted and scaled by the configured curve when
// either of the first two flags is set.
stat4_t stat4_scaled(std::int32_t level, bool f1, bool f2, bool f3, const stat4_t& base, const info::growinf_t* growth);
stat4_t unit_stats_at_level(const info::unitinf_t& info, std::int32_t level, bool f1, bool f2, bool f3);
// Builds the holder's valet set if needed; the base without one.
stat4_t stats_with_passives(const stat4_t& base, valet_passive_holder_t& holder);
// One of the configured values (ids 121.. or, alternatively, 139..) by their weights; 0 without any.
std::int32_t pick_weighted_config_value(xorshift64_t& generator, bool alternative);

} // namespace halvex::data
