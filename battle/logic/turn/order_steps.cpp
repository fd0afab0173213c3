#include "battle/logic/turn/order_steps.h"

#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/info/records.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/movement/step.h"
#include "battle/unit/logic.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

// The executor's use flags: announce the use, pay for it, the second run of a double use.
constexpr std::uint8_t use_announce = 0x01, use_paid = 0x02, use_second = 0x04;
// Byte 85 bit 0 and byte 86 bit 3 of the action's row, both set: the other first motion.
constexpr std::uint32_t other_first_motion = (1u << 8) | (1u << 19);

void note_command(unit::unit_t& player, std::int32_t id, const info::skillinf_t* record)
{
    auto* pc = dynamic_cast<pc_t*>(player.logic());
    if (!pc) return;
    pc->command_id = id;
    pc->command_arg = record;
    pc->command_flag = false;
}

void note_use(unit::unit_t& player, const use_t& use)
{
    const info::skillinf_t* record = use.skill_in_effect();
    note_command(player, record ? record->id() : command_id::use_without_record, record);
}

std::int32_t run_use(unit::unit_t& player, use_t& use, act::order_list_t& orders,
                     std::shared_ptr<act::action_t>& action, const pre_rolls_t* rolls, std::int32_t* flick,
                     std::uint8_t flags)
{
    return execute_action(orders, action, player, use, {.rolls = rolls, .block_out = flick, .use_flags = &flags});
}

// The player's plain-motion action when it is the one order added since `mark`.
act::action_t* lone_plain_action(const unit::unit_t& player, const act::order_list_t& orders, std::size_t mark)
{
    if (orders.size() != mark + 1) return nullptr;
    auto* action = dynamic_cast<act::action_t*>(orders.back().get());
    if (!action || action->user.unit_id != act::unit_id_t(player.id) || action->motion_id != motion::plain)
        return nullptr;
    return action;
}

bool floor_has_result()
{
    return data::game_records().result.ensure_decoded().result != -1;
}

} // namespace

bool single_use_step_t::operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action,
                                   FLICK_WEAPON& flick) const
{
    note_use(player, use);
    std::int32_t flicked = 0;
    const std::int32_t result = run_use(player, use, orders, action, nullptr, &flicked, use_announce | use_paid);
    if (flicked == std::int32_t(FLICK_WEAPON::turn_about)) flick = FLICK_WEAPON::turn_about;
    return result != 0;
}

bool double_use_step_t::operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action,
                                   FLICK_WEAPON&) const
{
    note_use(player, use);
    const std::size_t first_mark = orders.size();
    if (run_use(player, use, orders, action, nullptr, nullptr, use_announce | use_second) == 0) return false;

    bool marked = false;
    if (act::action_t* first = lone_plain_action(player, orders, first_mark)) {
        const bool other = (first->skill.flags() & other_first_motion) == other_first_motion;
        first->motion_id = other ? motion::first_of_two_alt : motion::first_of_two;
        marked = true;
    }
    if (player.hp() < 1.0 || floor_has_result()) return true;

    const pre_rolls_t rolls = pre_action_rolls(player, use);
    const std::size_t second_mark = orders.size();
    std::shared_ptr<act::action_t> second;
    run_use(player, use, orders, second, &rolls, nullptr, use_paid | use_second);
    if (marked)
        if (act::action_t* again = lone_plain_action(player, orders, second_mark))
            again->motion_id = motion::second_of_two;
    return true;
}

bool stay_step_t::operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) const
{
    note_command(player, command_id::stay, nullptr);
    auto still = std::make_shared<act::still_t>();
    still->unit = act::unit_id_t(player.id);
    still->value = value;
    orders.push_back(std::move(still));
    return false;
}

bool move_step_t::operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) const
{
    note_command(player, command_id::move, nullptr);
    // A negative direction would index past the step tables.
    if (dir >= 0 && dir <= 8) step_unit(orders, player, 0, 0, dir, false);
    return false;
}

} // namespace halvex::battle::logic
