#pragma once
// The side bytes of a unit's flag word, its current info record and the AI record of a
// non-player unit, as the actions read them.
#include "battle/info/records.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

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
// The unit's current info record; a unit without one reads as a record of zeros, so that none
// of its flags is set.
inline const info::unitinf_t& current_info(const unit::unit_t& u)
{
    static const info::unitinf_t none{};
    return u.current_race ? *u.current_race : none;
}
// The AI record of a non-player unit, made on first use; null for any other unit.
inline ai_t* ai_of(unit::unit_t& u)
{
    return u.npc_ai();
}

} // namespace halvex::battle::logic
