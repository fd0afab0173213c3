#include "battle/main/use_entries.h"

#include "battle/info/records.h"
#include "battle/logic/core/use.h"
#include "battle/unit/unit.h"

namespace halvex::battle {

namespace {

// Byte 82 bit 7 and byte 83 bit 7 of the record in use.
constexpr std::uint32_t twice_with_passive = 1u << 23, twice_always = 1u << 31;

bool is_double(const unit::unit_t& player, const info::skillinf_t& record)
{
    if (record.flags2() & twice_always) return true;
    return (record.flags2() & twice_with_passive) && player.has_passive(twice_passive);
}

act::order_list_t turn_without_action(unit::unit_t& player, bool companions_only, turn_services_t& services)
{
    return run_turns(player, logic::empty_step_t{}, companions_only, false, services);
}

} // namespace

act::order_list_t attack_turn(unit::unit_t& player, bool companions_only, turn_services_t& services)
{
    ++decision_serial;
    const info::skillinf_t* skill = player.attack_skill().skill;
    if (!skill) return turn_without_action(player, companions_only, services);
    logic::use_t use(skill, 0, {}, false);
    return use_turn(player, companions_only, use, services);
}

act::order_list_t use_turn(unit::unit_t& player, bool companions_only, logic::use_t& use, turn_services_t& services)
{
    ++decision_serial;
    // The item's record when the use has one, else the skill's.
    const info::skillinf_t* record = use.skill_in_effect();
    if (!record) return turn_without_action(player, companions_only, services);
    ++decision_serial;
    if (is_double(player, *record))
        return run_turns(player, logic::double_use_step_t{player, use}, companions_only, false, services);
    return run_turns(player, logic::single_use_step_t{player, use}, companions_only, false, services);
}

} // namespace halvex::battle
