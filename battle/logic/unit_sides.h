#pragma once
// The side bytes of a unit's flag word and the AI record of a non-player unit, as the
// actions read them.
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <cstddef>
#include <cstdint>

namespace halvex::battle::logic {

// Bit 0 the player, bit 1 a companion, bits 2-3 special.
inline std::uint8_t ally_byte(const unit::unit_t& u)
{
    return std::uint8_t(u.flags & 0xFF);
}
// Of the hostile-side byte: a boss.
inline constexpr std::uint8_t hostile_boss_bit = 0x02;
// Any bit makes the unit hostile; bit 1 a boss, bit 2 special.
inline std::uint8_t hostile_byte(const unit::unit_t& u)
{
    return std::uint8_t((u.flags >> 8) & 0xFF);
}
// A byte of the unit's current info record, 0 without one.
inline std::uint8_t info_byte(const unit::unit_t& u, std::size_t at)
{
    return u.current_race ? u.current_race->u8(at) : 0;
}
// The AI record of a non-player unit, made on first use; null for any other unit.
inline ai_t* ai_of(unit::unit_t& u)
{
    return u.npc_ai();
}

} // namespace halvex::battle::logic
