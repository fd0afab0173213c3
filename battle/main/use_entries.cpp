#include "battle/main/use_entries.h"

#include "battle/info/records.h"
#include "battle/logic/evaluation.h"
#include "battle/logic/executor.h"
#include "battle/logic/use.h"
#include "battle/unit/logic.h"
#include "battle/unit/unit.h"

namespace halvex::battle {

namespace {

// The use options handed to the executor.
constexpr std::uint8_t announce = 0x01, paid = 0x02, free_second = 0x04;
// Byte 82 bit 7 and byte 83 bit 7 of the record in use.
constexpr std::uint32_t twice_with_passive = 1u << 23, twice_always = 1u << 31;
// Byte 85 bit 0 and byte 86 bit 3 of the action's row, both set: the other first motion.
constexpr std::uint32_t alt_first_motion = (1u << 8) | (1u << 19);

// The record the use runs: the item's when it has one, else the skill's.
const info::skillinf_t* record_of(const logic::use_t& use)
{
    return use.skill_in_effect();
}

bool is_double(const unit::unit_t& player, const info::skillinf_t& record)
{
    if (record.flags2() & twice_always) return true;
    return (record.flags2() & twice_with_passive) && player.has_passive(twice_passive);
}

void note_use(unit::unit_t& player, const info::skillinf_t* record)
{
    auto* pc = dynamic_cast<logic::pc_t*>(player.logic());
    if (!pc) return;
    pc->command_id = record ? record->id() : no_record_use_id;
    pc->command_arg = record;
    pc->command_flag = false;
}

std::int32_t execute(unit::unit_t& player, logic::use_t& use, act::order_list_t& orders,
                     std::shared_ptr<act::action_t>& action, const logic::pre_rolls_t* rolls, std::int32_t* flick,
                     std::uint8_t options)
{
    std::shared_ptr<logic::target_group_t> no_group;
    std::shared_ptr<logic::warping_t> no_warp;
    return logic::execute_action(orders, action, player, false, use, rolls, 1, 0, flick, &options, nullptr, nullptr,
                                 &no_group, &no_warp, 0, 0);
}

// The player's plain-motion action when it is the one order added since `mark`.
act::action_t* single_plain_action(const unit::unit_t& player, const act::order_list_t& orders, std::size_t mark)
{
    if (orders.size() != mark + 1) return nullptr;
    auto* action = dynamic_cast<act::action_t*>(orders.back().get());
    if (!action || action->user.unit_id != act::unit_id_t(player.id) || action->motion_id != motion::plain)
        return nullptr;
    return action;
}

act::order_list_t turn_without_action(unit::unit_t& player, bool companions_only, turn_services_t& services)
{
    return run_turns(
        player, [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) { return false; },
        companions_only, false, services);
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
    const info::skillinf_t* record = record_of(use);
    if (!record) return turn_without_action(player, companions_only, services);
    const bool twice = is_double(player, *record);
    ++decision_serial;
    choose_t choose;
    if (twice)
        choose = [&player, &use](act::order_list_t& orders, std::shared_ptr<act::action_t>& action, flick_weapon_t&) {
            return use_twice(player, use, orders, action);
        };
    else
        choose = [&player, &use](act::order_list_t& orders, std::shared_ptr<act::action_t>& action,
                                 flick_weapon_t& flick) { return use_once(player, use, orders, action, flick); };
    return run_turns(player, choose, companions_only, false, services);
}

bool use_once(unit::unit_t& player, logic::use_t& use, act::order_list_t& orders,
              std::shared_ptr<act::action_t>& action, flick_weapon_t& flick)
{
    note_use(player, record_of(use));
    std::int32_t flicked = 0;
    const std::int32_t result = execute(player, use, orders, action, nullptr, &flicked, announce | paid);
    if (flicked == std::int32_t(flick_weapon_t::turn_about)) flick = flick_weapon_t::turn_about;
    return result != 0;
}

bool use_twice(unit::unit_t& player, logic::use_t& use, act::order_list_t& orders,
               std::shared_ptr<act::action_t>& action)
{
    note_use(player, record_of(use));
    const std::size_t first_mark = orders.size();
    if (execute(player, use, orders, action, nullptr, nullptr, announce | free_second) == 0) return false;

    bool marked = false;
    if (act::action_t* first = single_plain_action(player, orders, first_mark)) {
        const bool alt = (first->skill.flags() & alt_first_motion) == alt_first_motion;
        first->motion_id = alt ? motion::first_of_two_alt : motion::first_of_two;
        marked = true;
    }
    if (player.hp() < 1.0 || floor_has_result()) return true;

    const logic::pre_rolls_t rolls = logic::pre_action_rolls(player, use);
    const std::size_t second_mark = orders.size();
    std::shared_ptr<act::action_t> second;
    execute(player, use, orders, second, &rolls, nullptr, paid | free_second);
    if (marked)
        if (act::action_t* again = single_plain_action(player, orders, second_mark))
            again->motion_id = motion::second_of_two;
    return true;
}

} // namespace halvex::battle
