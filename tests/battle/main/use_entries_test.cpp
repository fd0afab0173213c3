// The player's use as a whole turn: once, or twice for a use marked for it, with the motions
// of the two presentation actions; the attack entry; a use that ends the floor or the player
// after its first run.
#include "battle/act/action.h"
#include "battle/data/game_records.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/use_entries.h"
#include "battle/unit/logic.h"
#include "main_fixture.h"
#include "settable_services.h"

#include <gtest/gtest.h>

using namespace halvex::battle;
namespace act = halvex::battle::act;
namespace logic = halvex::battle::logic;
using halvex::info::skillinf_t;

namespace {
constexpr std::int32_t ahead = 0x22100001;
constexpr std::int32_t plain_use = 0x22000070, twice_use = 0x22000071, twice_alt_use = 0x22000072,
                       passive_twice_use = 0x22000073, own_motion_twice_use = 0x22000074;
constexpr std::int32_t twice_condition = 0x24000050;
constexpr std::uint32_t twice_always = 1u << 31, twice_with_passive = 1u << 23;
constexpr std::uint32_t alt_motion_bits = (1u << 8) | (1u << 19);

record_builder use_row(std::int32_t id, std::uint32_t flags2, std::uint32_t flags = 0x20,
                       std::int32_t display = motion::plain)
{
    return record_builder(88).i32(0, id).i32(8, display).i32(12, ahead).i32(28, 3).u32(80, flags2).u32(84, flags);
}
} // namespace

class use_entries_test : public logic_battle_fixture {
protected:
    // The player holds passive 64 (through a condition) when asked; nothing else stands on the floor.
    void build(bool passive_64)
    {
        write_table("btUnit", 76,
                    {units::kind_row(units::player_kind, 0, 30, 1), units::kind_row(units::enemy_kind, 1, 100)});
        write_table("btPassive", 48, {units::passive(twice_condition, twice_passive)});
        write_table("btCondition", 54, {record_builder(54).i32(0, twice_condition)});
        write_table("btSkill", 88,
                    {use_row(plain_use, 0), use_row(twice_use, twice_always),
                     use_row(twice_alt_use, twice_always, 0x20 | alt_motion_bits),
                     use_row(passive_twice_use, twice_with_passive),
                     use_row(own_motion_twice_use, twice_always, 0x20, skillinf_t::shows_own_id)});
        make_battle();
        player = hero({5, 5});
        battle->player_cache = player;
        if (passive_64) player->add_condition(condition(twice_condition), 5);
        logic::begin_player_turn(*battle);
        services.on_decide = [](turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool, bool) {
            return 0;
        };
    }
    void TearDown() override
    {
        halvex::data::reset_result_cache();
        logic_battle_fixture::TearDown();
    }
    const skillinf_t* row(std::int32_t id) const { return find_skillinf_by_key(id); }
    // The motions of the player's presentation actions, in list order.
    std::vector<std::int32_t> motions(const act::order_list_t& orders) const
    {
        std::vector<std::int32_t> out;
        for (const auto& order : orders)
            if (auto* a = dynamic_cast<const act::action_t*>(order.get());
                a && a->user.unit_id == act::unit_id_t(player->id))
                out.push_back(a->motion_id);
        return out;
    }

    std::shared_ptr<units::unit_t> player;
    settable_services_t services;
};

TEST_F(use_entries_test, ADoubleUseActsTwiceWithItsOwnMotions)
{
    using m = std::vector<std::int32_t>;
    struct case_t {
        const char* name;
        std::int32_t skill;
        bool passive_64;
        m expected;
    } const cases[] = {
        {"a plain use", plain_use, false, {motion::plain}},
        {"marked for two", twice_use, false, {motion::first_of_two, motion::second_of_two}},
        {"the row's other first motion", twice_alt_use, false, {motion::first_of_two_alt, motion::second_of_two}},
        {"marked for passive 64, without it", passive_twice_use, false, {motion::plain}},
        {"marked for passive 64, with it", passive_twice_use, true, {motion::first_of_two, motion::second_of_two}},
        {"twice with a motion of its own", own_motion_twice_use, false, {own_motion_twice_use, own_motion_twice_use}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.passive_64);
        logic::use_t use(row(c.skill), 0, {}, false);
        const std::uint64_t serial = decision_serial;
        const auto orders = use_turn(*player, false, use, services);
        EXPECT_EQ(motions(orders), c.expected);
        EXPECT_EQ(decision_serial - serial, 2u) << "one for the command, one for the use";
        TearDown();
        SetUp();
    }
}

TEST_F(use_entries_test, ADoubleUseStopsAfterTheFirstRunWhenTheFloorEnded)
{
    build(false);
    logic::use_t use(row(twice_use), 0, {}, false);
    halvex::data::game_records().result.edit().result = 1;
    act::order_list_t orders;
    std::shared_ptr<act::action_t> action;
    logic::FLICK_WEAPON flick = logic::FLICK_WEAPON::none;
    EXPECT_TRUE((logic::double_use_step_t{*player, use})(orders, action, flick));
    EXPECT_EQ(motions(orders), std::vector<std::int32_t>{motion::first_of_two});
    // The use stays noted on the controller until the turn closes.
    const auto* pc = dynamic_cast<const logic::pc_t*>(player->logic());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->command_id, twice_use);
    EXPECT_EQ(pc->command_arg, row(twice_use));
}

TEST_F(use_entries_test, WithoutARecordThePlayerSpendsTheTurnDoingNothing)
{
    build(false);
    logic::use_t use(nullptr, 0, {}, false);
    const auto orders = use_turn(*player, false, use, services);
    EXPECT_TRUE(motions(orders).empty());
    ASSERT_FALSE(orders.empty());
    EXPECT_NE(dynamic_cast<const act::turnend_t*>(orders.back().get()), nullptr) << "the turn still runs";

    // No attack skill record either: the attack entry is the same turn.
    EXPECT_EQ(player->attack_skill().skill, nullptr);
    EXPECT_TRUE(motions(attack_turn(*player, false, services)).empty());
}
