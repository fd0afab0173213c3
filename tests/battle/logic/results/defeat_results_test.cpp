// What a defeat yields: experience shares, money up to the cap, DP, drops (none from a list
// that weighs nothing) and what the turn runner records.
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t plain_kind = 920, defeat_boss_kind = 921, dropper_kind = 922, defeat_dark_kind = 923,
                       curse_kind = 924;
constexpr std::int32_t defeat_money_cap = 2000000000;

class defeat_results_test : public attack_fixture {
protected:
    void write_tables() override
    {
        attack_fixture::write_tables();
        write_config({{3, 3},
                      {9, defeat_money_cap},
                      {21, 1.0},
                      {22, 0.5},
                      {23, 0.25},
                      {24, 0.0},
                      {48, 2},
                      {49, 3},
                      {50, 5},
                      {108, 10000},
                      {155, 1.0},
                      {156, 1},
                      {189, 2},
                      {190, 1},
                      {191, 1000}});
        // Base experience 9 at byte 36: worth 10 at or below the floor's reference level.
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(plain_kind, 1, 10).f32(36, 9.0f),
                     kind_row(defeat_boss_kind, 1, 10).f32(36, 9.0f), kind_row(dropper_kind, 1, 10).u8(70, 0x02),
                     kind_row(defeat_dark_kind, 1, 10).f32(36, 9.0f), kind_row(curse_kind, 1, 10),
                     kind_row(valet_kind, 0, 40)});
        // The curse gives cond_x (three turns on every column; held through an entry of its own)
        // to every unit of the plain kind.
        record_builder lasting(54);
        lasting.i32(0, cond_x);
        for (std::size_t at = 24; at < 48; at += 2)
            lasting.i16(at, 3);
        write_table("btCondition", 54, {lasting});
        write_table("btPassive", 48,
                    {passive(defeat_dark_kind, 131), passive(curse_kind, 125, cond_x).i32(20, plain_kind),
                     passive(cond_x, 999)});
        write_table("btFloor", halvex::info::floorinf_t::size,
                    {record_builder(halvex::info::floorinf_t::size).i32(0, 1)});
    }
    std::shared_ptr<enemy_unit_t> placed(std::int32_t kind_id, std::int32_t flags = enemy_flag)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        u->set_area({5, 6, 6, 7});
        battle->units[u->id] = u;
        return u;
    }
    // Callbacks that record what they were told.
    logic::defeat_callbacks_t recording()
    {
        logic::defeat_callbacks_t c;
        c.on_dark = [this] { events.push_back("dark"); };
        c.on_conditions = [this](auto&, auto&, auto&, auto&, auto&) { events.push_back("conditions"); };
        c.on_item_dropped = [this](auto&, auto&, auto&, auto&) { events.push_back("drop"); };
        c.on_level_result = [this](auto&, auto&, auto&, auto, auto) { events.push_back("level"); };
        c.on_dp = [this](std::int32_t n) { events.push_back("dp " + std::to_string(n)); };
        c.on_money = [this](auto&, std::int32_t n) { events.push_back("money " + std::to_string(n)); };
        c.on_youriki = [this](auto, auto&, std::int32_t n) { events.push_back("youriki " + std::to_string(n)); };
        c.on_experience = [this](auto& gainer, auto&, std::int32_t& n) {
            events.push_back((gainer.flags & player_flag ? "player exp " : "exp ") + std::to_string(n));
        };
        c.on_valet_turn = [](auto, auto, auto) {};
        return c;
    }
    act::action_t& use_action() { return act_for(*hero, *find_skillinf_by_key(attacks::attack_id)); }
    std::vector<std::string> events;
};

TEST_F(defeat_results_test, ExperienceSharesFollowTheKillerAndABossGivesTheWholeValue)
{
    struct case_t {
        const char* name;
        std::int32_t flags;
        bool killed_by_player;
        double value;
        std::string expected;
    } cases[] = {
        {"the player's kill takes share 21", enemy_flag, true, 10.0, "player exp 10"},
        {"another's kill takes share 22", enemy_flag, false, 10.0, "player exp 5"},
        {"a share below 1 still gives 1", enemy_flag, false, 1.0, "player exp 1"},
        {"a boss gives everyone the whole value", enemy_flag | boss_flag, false, 7.9, "player exp 7"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto foe = placed(plain_kind, c.flags);
        logic::grant_experience(*battle, c.killed_by_player ? hero.get() : nullptr, *foe, c.value, recording());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), c.expected);
    }
    events.clear();
    logic::grant_experience(*battle, hero.get(), *placed(plain_kind), 0.0, recording());
    EXPECT_TRUE(events.empty()) << "a value of 0 gives nothing";
}

TEST_F(defeat_results_test, CarriedMoneyIsAddedIn64BitsAndStopsAtTheCap)
{
    struct case_t {
        const char* name;
        std::int32_t before, purse, after;
        std::vector<std::string> expected;
    } cases[] = {
        {"a small purse", 100, 50, 150, {"money 50"}},
        {"a purse that would wrap a 32-bit sum", 1500000000, 2000000000, defeat_money_cap, {"money 500000000"}},
        {"money already at the cap", defeat_money_cap, 10, defeat_money_cap, {}},
        {"negative money counts as 0", -40, 30, 30, {"money 30"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        halvex::data::set_signed_variable(halvex::data::money, c.before);
        auto foe = placed(plain_kind);
        foe->edit_status().money = c.purse;
        foe->edit_status().has_money = true;
        logic::collect_carried_money(*foe, recording());
        EXPECT_EQ(halvex::data::signed_variable_at(halvex::data::money), c.after);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(foe->status().has_money) << "the purse is emptied";
    }
}

TEST_F(defeat_results_test, ADropListThatWeighsNothingDropsNothing)
{
    const halvex::info::unitinf_t* item = kind(player_kind);
    struct case_t {
        const char* name;
        std::vector<logic::drop_entry_t> list;
        double total;
        bool picks;
    } cases[] = {
        {"an empty list", {}, 1.0, false},
        {"a total of 0", {{0.0, item}}, 0.0, false},
        {"a negative total", {{-2.0, item}}, -2.0, false},
        {"a weighed list", {{0.0, nullptr}, {3.0, item}}, 3.0, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::pick_drop(c.list, c.total, 0.5) != nullptr, c.picks);
    }
}

TEST_F(defeat_results_test, ASpecialDropWithNoDroppedRecordsYieldsNothingElse)
{
    auto foe = placed(dropper_kind);
    foe->edit_status().money = 40;
    foe->edit_status().has_money = true;
    logic::defeat_results(hero.get(), *foe, nullptr, 0, recording());
    EXPECT_TRUE(events.empty()) << "the sure chance found no droppable record; no money, DP or experience either";
}

TEST_F(defeat_results_test, AnOrdinaryDefeatGivesExperienceMoneyAndDpInOrder)
{
    halvex::data::set_signed_variable(halvex::data::money, 0);
    auto foe = placed(plain_kind);
    foe->edit_status().money = 25;
    foe->edit_status().has_money = true;
    logic::defeat_results(hero.get(), *foe, nullptr, 0, recording());
    const std::vector<std::string> expected{"player exp 10", "money 25", "dp 5"};
    EXPECT_EQ(events, expected) << "experience, money, then DP of a first kill";
    events.clear();
    logic::defeat_results(hero.get(), *placed(plain_kind), nullptr, 0, recording());
    EXPECT_EQ(events.back(), "dp 2") << "a kind defeated before is no first kill";
}

TEST_F(defeat_results_test, KindSixGivesOnlyTheDarkCall)
{
    auto foe = placed(defeat_dark_kind);
    foe->edit_status().money = 25;
    foe->edit_status().has_money = true;
    logic::defeat_results(hero.get(), *foe, nullptr, logic::defeat_without_rewards, recording());
    EXPECT_EQ(events, std::vector<std::string>{"dark"});
}

TEST_F(defeat_results_test, CarriedItemsLandOnceAndTheTurnRunnerEndsWithTheHideOrder)
{
    auto foe = placed(plain_kind);
    halvex::data::item_t item;
    item.id = plain_kind;
    item.info = kind(plain_kind);
    item.count = 1;
    foe->carry_item(item);
    act::order_list_t orders;
    logic::run_with_result_callbacks(orders, hero.get(), *foe, 0);
    ASSERT_FALSE(orders.empty());
    const auto* hide = dynamic_cast<act::dead_to_hide_t*>(orders.back().get());
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->target, act::unit_id_t(foe->id));
    std::size_t discards = 0;
    for (const auto& o : orders)
        if (dynamic_cast<act::discard_t*>(o.get())) ++discards;
    EXPECT_EQ(discards, 1u) << "the second pass finds the items already taken";
}

TEST_F(defeat_results_test, YourikiAwardsAddTheDifficultysBonusForTheirResult)
{
    // A boss's defeat: the valet's every roll (btConfig 189: two) draws result 2.
    halvex::info::difficultyinf_t difficulty{};
    battle->floor_state.record = halvex::info::find_floorinf(1);
    halvex::data::add_valet(valet_kind, 1);
    struct case_t {
        const char* name;
        bool record;
        std::int8_t minor, boss;
        std::vector<std::string> expected;
    } cases[] = {
        {"no difficulty record adds 1 an award", false, 0, 0, {"youriki 2"}},
        {"the boss byte counts for a boss", true, 9, 3, {"youriki 6"}},
        {"a bonus of 0 adds nothing", true, 9, 0, {}},
        {"a negative bonus adds nothing", true, 9, -4, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        halvex::data::set_valet_youriki_to(valet_kind, 0);
        difficulty.set(0xAC, c.minor);
        difficulty.set(0xAD, c.boss);
        battle->difficulty = c.record ? &difficulty : nullptr;
        logic::grant_youriki(*battle, *placed(defeat_boss_kind, enemy_flag | boss_flag), recording());
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(halvex::data::valet_youriki_value(valet_kind), c.expected.empty() ? 0 : c.boss ? 6 : 2);
    }
    battle->difficulty = nullptr;
}

TEST_F(defeat_results_test, AFloorWithTheNoExperienceFlagGivesNone)
{
    halvex::info::floorinf_t floor{};
    battle->floor_state.record = &floor;
    auto foe = placed(plain_kind);
    EXPECT_EQ(logic::experience_value(*battle, *foe), 10.0);
    floor.set(halvex::info::floorinf_t::flag_byte_at, std::uint8_t(halvex::info::floorinf_t::no_experience_bit));
    EXPECT_EQ(logic::experience_value(*battle, *foe), 0.0);
    logic::defeat_results(hero.get(), *foe, nullptr, 0, recording());
    EXPECT_EQ(events, std::vector<std::string>{"dp 5"}) << "no experience line, the DP still";
    battle->floor_state.record = nullptr;
}

TEST_F(defeat_results_test, DefeatsAreSeenAndASpecialDropReleasesThePendingList)
{
    logic::defeat_results(hero.get(), *placed(defeat_boss_kind, enemy_flag | boss_flag), nullptr, 0, recording());
    EXPECT_FALSE(logic::logic_state(*battle).defeat_seen) << "a boss's defeat results leave the flag alone";
    logic::defeat_results(hero.get(), *placed(plain_kind), nullptr, logic::defeat_without_rewards, recording());
    EXPECT_FALSE(logic::logic_state(*battle).defeat_seen) << "kind 6 skips it";

    auto dropper = placed(dropper_kind);
    logic::logic_state(*battle).special_drop_pending.push_back(dropper);
    logic::defeat_results(hero.get(), *dropper, nullptr, logic::defeat_without_rewards, recording());
    EXPECT_TRUE(logic::logic_state(*battle).special_drop_pending.empty()) << "released even without rewards";
    EXPECT_FALSE(logic::logic_state(*battle).defeat_seen);

    logic::defeat_results(hero.get(), *placed(plain_kind), nullptr, 0, recording());
    EXPECT_TRUE(logic::logic_state(*battle).defeat_seen);

    logic::logic_state(*battle).defeat_seen = false;
    auto boss = placed(defeat_boss_kind, enemy_flag | boss_flag);
    logic::settle_defeated_units(use_action(), hero.get(), *boss, 0);
    EXPECT_TRUE(logic::logic_state(*battle).defeat_seen) << "the executor's settling marks a boss's defeat too";
}

TEST_F(defeat_results_test, TheActionRunnerShowsEachDroppedItemLanding)
{
    auto foe = placed(plain_kind);
    for (std::int32_t n : {1, 2}) {
        halvex::data::item_t item;
        item.id = plain_kind;
        item.info = kind(plain_kind);
        item.count = n;
        foe->carry_item(item);
    }
    act::action_t& action = use_action();
    logic::run_defeat_results_so(action, hero.get(), *foe, nullptr, 0);
    std::vector<act::unit_id_t> shown;
    for (const auto& s : action.suborders)
        if (const auto* drop = dynamic_cast<const act::drop_items_t*>(s.get())) {
            ASSERT_EQ(drop->drops.size(), 1u);
            EXPECT_NE(drop->drops[0].node, nullptr) << "the item's actor node";
            EXPECT_NE(drop->counter, nullptr);
            shown.push_back(drop->drops[0].unit_id);
        }
    ASSERT_EQ(shown.size(), 2u) << "one landing per carried item";
    EXPECT_NE(shown[0], shown[1]);
    for (act::unit_id_t id : shown)
        EXPECT_TRUE(std::any_of(battle->lowers.entries.begin(), battle->lowers.entries.end(), [&](const auto& e) {
            return act::unit_id_t(e.object->id) == id;
        })) << "the item lies on the floor";
}

TEST_F(defeat_results_test, ACurseOutlivesKindSixAndTheTurnRunnerLogsIt)
{
    auto first = placed(plain_kind), second = placed(plain_kind), other = placed(defeat_dark_kind);
    auto curser = placed(curse_kind);
    logic::defeat_results(hero.get(), *curser, nullptr, logic::defeat_without_rewards, recording());
    EXPECT_EQ(events, (std::vector<std::string>{"conditions", "conditions"})) << "one call per cursed unit";
    EXPECT_TRUE(first->holds_condition(cond_x));
    EXPECT_TRUE(second->holds_condition(cond_x));
    EXPECT_FALSE(other->holds_condition(cond_x)) << "another kind is spared";

    act::order_list_t orders;
    logic::run_with_result_callbacks(orders, hero.get(), *placed(curse_kind), 0);
    std::size_t logs = 0, conditions = 0;
    for (const auto& o : orders) {
        if (dynamic_cast<act::log_t*>(o.get())) ++logs;
        if (dynamic_cast<act::actor_condition_t*>(o.get())) ++conditions;
    }
    EXPECT_GE(logs, 2u) << "a curse line per cursed unit";
    EXPECT_EQ(conditions, 2u) << "each cursed unit shows its conditions";
}

} // namespace
