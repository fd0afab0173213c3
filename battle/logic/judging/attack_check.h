#pragma once
// The AI's quick test of an attack row (effect kind 2): whether the attack marks its
// direction as wanted, for the two cases where striking is worth more than its damage.
#include <cstdint>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// 1 for a companion striking a target that holds condition 0x24000002 (unless the row's byte
// 34 bit 3 keeps such targets out), or for a row with byte 84 bit 7 or byte 80 bit 6 used by a
// unit that holds another in a hug; else 0.
std::int32_t attack_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                             std::int32_t extra);

} // namespace halvex::battle::logic
