#pragma once
// Status growth over levels and the stat bonuses of a passive set.
#include "battle/data/passive_set.h"

#include <cstdint>

namespace halvex::info {
struct growinf_t;
} // namespace halvex::info

namespace halvex::data {

// base + (level - 1) × (base ⊙ rate) + increment × (2 + 3 + … + level); the base at level 1 or less.
stat4_t grow_stats(std::int32_t level, const stat4_t& base, const stat4_t& rate, const stat4_t& increment);
// The rates (bytes 8 to 39) and increments (bytes 40 to 71) of a growth record.
stat4_t grow_rates(const info::growinf_t& record);
stat4_t grow_increments(const info::growinf_t& record);
// Adds (multiplicative term × base[k] + additive term) × count per kind-1 passive; a target
// index outside 0..3 adds nothing.
stat4_t apply_stat_passives(const stat4_t& base, const passive_set_t& passives);
stat4_t stat4_add(const stat4_t& a, const stat4_t& b);

} // namespace halvex::data
