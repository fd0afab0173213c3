#pragma once
// The kind a disguised enemy shows. An enemy with passive 84 picks it once, from the kind ids
// its passive-84 entries name, with a generator seeded from the unit's own seed; the same
// generator then decides whether it puts the disguise on.
#include "base/random.h"

#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The disguise passive: args 0 and 1 the range of kind ids, the second float the chance.
constexpr std::int32_t disguise_passive = 84;
// The condition a disguised enemy holds.
constexpr std::int32_t disguise_condition = 0x24000019;

struct appearance_t {
    xorshift64_t random;
    std::int32_t kind_id = 0; // 0 when no known kind could be chosen
};

// A copy of the unit's seed; the kinds of every passive-84 range [low, high] that the unit
// table knows, in order; one step of the generator picks one (state modulo the count). With
// no such kind `kind_id` is 0 and the generator does not move.
appearance_t make_appearance(const unit::unit_t& unit);

// The largest second float of the unit's passive-84 entries, at least 0.
double disguise_chance(const unit::unit_t& unit);

} // namespace halvex::battle::logic
