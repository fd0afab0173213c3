#include "battle/logic/damage/turn_attack.h"

#include "battle/logic/core/fighter.h"
#include "battle/logic/damage/attack.h"
#include "battle/logic/damage/damage.h"

namespace halvex::battle::logic {

attack_outcome_t compute_turn_attack(fighter_t& user, fighter_t& target, const info::skillinf_t& skill,
                                     const info::unitinf_t* object)
{
    if (!user.unit || !target.unit) return {};
    attack_t attack(nullptr, &user, nullptr, nullptr, &skill, nullptr);
    if (!attack.is_hit(target)) return {};
    passive_view_t view{nullptr, user.unit.get()};
    std::uint8_t shot_flag = 0;
    // No subject: no instant death and no critical, which only an action's blow records.
    const double dealt = compute_damage(
        {user, view, target, skill, target.hp_clamped(), nullptr, nullptr, object, &attack, nullptr, false, false},
        shot_flag);
    return {true, dealt};
}

} // namespace halvex::battle::logic
