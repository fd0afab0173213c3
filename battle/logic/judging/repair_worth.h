#pragma once
// The AI's test of a recovery row (effect kind 3): whether restoring the row's stat is worth a
// turn now. The lower the stat has fallen, the likelier the answer yes; the draw is made on
// the deciding unit's own controller generator, so every unit keeps its own sequence.
#include "base/random.h"

#include <cstdint>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// How far the row's stat (param(1): 10 the deciding unit's HP, 11/12 the player's MP/TP, 23
// the other unit's HP, 24/25 the player's MP/TP as seen from the other unit) is filled, in
// [0, 1]; the largest double for a stat the test cannot read.
double repair_fill_ratio(const info::skillinf_t& effect, const unit::unit_t& self, const unit::unit_t& other);
// The chance of using the recovery at fill ratio `r`, from the configured curve.
double repair_chance(double r);

// 0 when the recovery is worth using, 2 when not.
std::int32_t repair_worth_verdict(const info::skillinf_t& effect, unit::unit_t& self, const unit::unit_t& other);
bool repair_worth_test(unit::unit_t& self, const unit::unit_t& other, const info::skillinf_t& effect);

// The controller's own generator, made from the unit's two seed words on first need and then
// moved `steps` steps; later callers continue its sequence.
xorshift64_t& controller_generator(unit::unit_t& unit, std::uint64_t steps);

} // namespace halvex::battle::logic
