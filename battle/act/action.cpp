#include "battle/act/action.h"

#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <utility>

namespace halvex::battle::act {

action_t::action_t(const user_t& u, std::int32_t source, bool suppressed, std::shared_ptr<void> warp_record,
                   std::uint8_t flags, const info::skillinf_t& row, const info::skillinf_t* alt)
    : system(u.system), sequence(battle::battle_event_serial), skill(row), alt_skill(alt), use_flags(flags), user(u),
      source_id(source), use_area(u.area), flag_a(suppressed)
{
    const std::shared_ptr<logic_unit_t> player = system ? system->player_unit() : nullptr;
    if (player) {
        player_id = unit_id_t(player->id);
        player_area = player->area();
    }
    if (warp_record) {
        warp = std::make_shared<warp_state_t>();
        warp->player_id = player_id;
        warp->record = std::move(warp_record);
    }
    if ((effective_skill().flags() & skill_bits::hidden_from_blind) && player && player->has_passive(blind_passive))
        announce = 0;
    // Always the copied row: an alternate row never registers.
    if ((skill.flags2() & skill_bits::registers) && system) register_act_action(*system, *this);
}

void action_t::add_suborder(suborder_ptr s)
{
    if (s) suborders.push_back(std::move(s));
}

void prepend_suborder(action_t& action, suborder_ptr s)
{
    if (s) action.suborders.insert(action.suborders.begin(), std::move(s));
}

std::shared_ptr<action_t> make_action(const user_t& user, const std::int32_t& source_id, const bool& flag_a,
                                      std::shared_ptr<void> warp_record, const std::uint8_t& use_flags,
                                      const info::skillinf_t& skill, const info::skillinf_t* const& alt_skill)
{
    // In kept memory: every use makes one, and it ends with its turn's presentation.
    return driver::make_kept<action_t>(user, source_id, flag_a, std::move(warp_record), use_flags, skill, alt_skill);
}

void register_act_action(battle::system_t& system, action_t& action)
{
    // The walk erases gone valets only when it is the outermost one.
    system.party().walk_valets([&](const std::shared_ptr<logic_unit_t>& valet) {
        if (valet->hp() >= 1.0) action.alive_units.push_back(unit_id_t(valet->id));
        return false;
    });
}

} // namespace halvex::battle::act
