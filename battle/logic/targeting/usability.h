#pragma once
// The ladder a unit climbs before it acts or uses a skill: may it act this turn, may it use
// skills at all, may it use this skill, can it pay for it, and does the floor allow it here.
// The deciders, the executor, the player's turn and menus ask the same questions here, so a
// unit is refused alike whoever asks. Nothing here changes the battle or keeps state.
#include <cstdint>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// Why a unit may not use skills (or, from `act_block_reason`, act).
namespace block_reason {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t locked = 1;        // by its nature: any-side kinds, disguised enemies
inline constexpr std::int32_t sealed = 2;        // passive 54 without the two conditions below
inline constexpr std::int32_t sealed_bound = 3;  // passive 54 with condition 0x24000004
inline constexpr std::int32_t sealed_slowed = 4; // passive 54 with condition 0x24000002
inline constexpr std::int32_t sealed_both = 5;
// An enemy-side unit while time stands still; from `act_block_reason` also a unit whose
// kind-25 records forbid every way of acting.
inline constexpr std::int32_t stopped = 6;
} // namespace block_reason

// The unit's own nature locks its skills: an any-side kind whose base kind does not lift the
// lock (byte 69 bit 6), or a disguised enemy.
bool is_skill_locked(const unit::unit_t& unit);

std::int32_t skill_block_reason(const unit::unit_t& unit);
std::int32_t act_block_reason(const unit::unit_t& unit);
bool may_act(const unit::unit_t& unit);
bool skills_usable(const unit::unit_t& unit);
// False when a kind-25 record of the unit forbids skill records of effect kind 1 (bit 8).
bool kind25_passives_allow(const unit::unit_t& unit);

bool can_use_skill(const unit::unit_t& unit, const info::skillinf_t& record);
// `can_use_skill`, and the party's MP covers the cost (or the battle waives MP costs).
bool can_use_skill_now(const unit::unit_t& unit, const info::skillinf_t& record);
// `can_use_skill` with the valet and floor tests; with `skip` only the gauge test is made.
bool can_use_skill_here(bool skip, const unit::unit_t& unit, const info::skillinf_t& record);

} // namespace halvex::battle::logic
