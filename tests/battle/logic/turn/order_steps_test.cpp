// The player's command as a step of the turn: what each step notes on the controller, the
// orders it appends (in order), the executor flags of each run, and when the double use runs a
// second time.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/turn/order_steps.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/unit/logic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;
using logic::FLICK_WEAPON;

constexpr std::int32_t step_range = 0x22100001;
constexpr std::int32_t plain_use = 0x22000070, own_motion_use = 0x22000074;
constexpr std::uint32_t other_motion_bits = (1u << 8) | (1u << 19);

record_builder step_row(std::int32_t id, std::uint32_t flags = 0x20, std::int32_t display = logic::motion::plain)
{
    return record_builder(88).i32(0, id).i32(8, display).i32(12, step_range).i32(28, 3).u32(84, flags);
}

class order_steps_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76, {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100)});
        write_table("btSkill", 88,
                    {step_row(plain_use), step_row(plain_use + 1, 0x20 | other_motion_bits),
                     step_row(own_motion_use, 0x20, skillinf_t::shows_own_id)});
        make_battle();
        player = hero({5, 5}, 2);
        battle->player_cache = player;
        logic::begin_player_turn(*battle);
    }
    void TearDown() override
    {
        halvex::data::reset_result_cache();
        logic_battle_fixture::TearDown();
    }
    logic::pc_t& pc() { return *player->pc; }
    // The orders as names, in list order: "move 6,5", "still 3" (the player's), "action <motion>
    // <flags>".
    std::vector<std::string> names(const act::order_list_t& orders) const
    {
        std::vector<std::string> out;
        for (const auto& order : orders) {
            if (const auto* m = dynamic_cast<const act::move_t*>(order.get()))
                out.push_back("move " + std::to_string(m->x) + "," + std::to_string(m->y));
            else if (const auto* s = dynamic_cast<const act::still_t*>(order.get()))
                out.push_back(s->unit == act::unit_id_t(player->id) ? "still " + std::to_string(s->value) : "still");
            else if (const auto* a = dynamic_cast<const act::action_t*>(order.get()))
                out.push_back("action " + std::to_string(a->motion_id) + " " + std::to_string(a->use_flags));
            else
                out.push_back("other");
        }
        return out;
    }
    std::string action_of(std::int32_t motion, std::uint8_t flags) const
    {
        return "action " + std::to_string(motion) + " " + std::to_string(flags);
    }

    std::shared_ptr<unit_t> player;
    act::order_list_t orders;
    std::shared_ptr<act::action_t> action;
    FLICK_WEAPON flick = FLICK_WEAPON::none;
};

TEST_F(order_steps_test, MoveAndStayNoteTheirCommandAndNeverCountAsActing)
{
    struct case_t {
        const char* name;
        logic::order_step_t step;
        std::int32_t command;
        std::vector<std::string> expected;
    };
    const case_t cases[] = {
        {"a step east", logic::move_step_t{*player, 2}, logic::command_id::move, {"move 6,5"}},
        {"direction 9 moves nothing", logic::move_step_t{*player, 9}, logic::command_id::move, {}},
        {"direction -1 moves nothing", logic::move_step_t{*player, -1}, logic::command_id::move, {}},
        {"staying", logic::stay_step_t{*player, 3}, logic::command_id::stay, {"still 3"}},
        {"nothing chosen", logic::empty_step_t{}, 0, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        orders.clear();
        player->set_area({5, 5, 6, 6});
        pc().command_id = 0;
        pc().command_arg = find_skillinf_by_key(plain_use);
        pc().command_flag = true;
        EXPECT_FALSE(c.step(orders, action, flick));
        EXPECT_EQ(names(orders), c.expected);
        EXPECT_EQ(pc().command_id, c.command);
        if (c.command != 0) {
            EXPECT_EQ(pc().command_arg, nullptr);
            EXPECT_FALSE(pc().command_flag);
        }
        EXPECT_EQ(flick, FLICK_WEAPON::none);
    }
}

TEST_F(order_steps_test, TheSingleUseRunsOnceAnnouncedAndPaid)
{
    logic::use_t use(find_skillinf_by_key(plain_use), 0, {}, false);
    EXPECT_TRUE((logic::single_use_step_t{*player, use})(orders, action, flick));
    EXPECT_EQ(names(orders), std::vector<std::string>{action_of(logic::motion::plain, 0x03)});
    EXPECT_EQ(pc().command_id, plain_use);
    EXPECT_EQ(pc().command_arg, find_skillinf_by_key(plain_use));
    EXPECT_EQ(action.get(), orders.front().get()) << "the running action is the use's";

    logic::use_t without(nullptr, 0, {}, false);
    orders.clear();
    (logic::single_use_step_t{*player, without})(orders, action, flick);
    EXPECT_EQ(pc().command_id, logic::command_id::use_without_record);
    EXPECT_EQ(pc().command_arg, nullptr);
}

TEST_F(order_steps_test, TheDoubleUseRunsAgainWhileThePlayerStandsAndTheFloorHasNoResult)
{
    using names_t = std::vector<std::string>;
    struct case_t {
        const char* name;
        std::int32_t skill;
        double hp;  // the player's HP before the step
        bool ended; // the floor has its result
        names_t expected;
    } const cases[] = {
        {"two runs with the pair's motions",
         plain_use,
         30.0,
         false,
         {action_of(logic::motion::first_of_two, 0x05), action_of(logic::motion::second_of_two, 0x06)}},
        {"the row asks for the other first motion",
         plain_use + 1,
         30.0,
         false,
         {action_of(logic::motion::first_of_two_alt, 0x05), action_of(logic::motion::second_of_two, 0x06)}},
        {"a motion of its own is kept",
         own_motion_use,
         30.0,
         false,
         {action_of(own_motion_use, 0x05), action_of(own_motion_use, 0x06)}},
        {"the floor has its result", plain_use, 30.0, true, {action_of(logic::motion::first_of_two, 0x05)}},
        {"the player is below 1 HP", plain_use, 0.5, false, {action_of(logic::motion::first_of_two, 0x05)}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        orders.clear();
        action.reset();
        halvex::data::reset_result_cache();
        if (c.ended) halvex::data::game_records().result.edit().result = 1;
        player->set_hp_limited(c.hp, true);
        logic::use_t use(find_skillinf_by_key(c.skill), 0, {}, false);
        EXPECT_TRUE((logic::double_use_step_t{*player, use})(orders, action, flick));
        EXPECT_EQ(names(orders), c.expected);
        EXPECT_EQ(pc().command_id, c.skill);
        EXPECT_EQ(flick, FLICK_WEAPON::none);
    }
}

} // namespace
