#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/logic/condition_fixture.h"
#include "battle/logic/conditions/condition_advance.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace conditions;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

constexpr std::int32_t slowed_kind = 540, keeper_kind = 550, stepper_kind = 560, snare_kind = 0x01000001;
constexpr std::int32_t halving = 0x24000009, dashing = 0x24000046, fixed_condition = 0x24000047, unknown = 0x24000070;

class ConditionStepTest : public condition_fixture {
protected:
    void more_tables() override
    {
        write_table("btUnit", 76,
                    {kind_row(snare_kind, 2, 1), kind_row(player_kind, 0, 30, 1), kind_row(partner_kind, 0, 30, 1),
                     kind_row(enemy_kind, 1, 100), kind_row(slowed_kind, 1, 100), kind_row(keeper_kind, 1, 100),
                     kind_row(stepper_kind, 1, 100)});
        // Sorted by owner, as the table is.
        write_table("btPassive", 48,
                    {passive(slowed_kind, 28), passive(keeper_kind, 135, poison), passive(keeper_kind, 135, unknown),
                     passive(stepper_kind, 56, poison, 1.0f), passive(poison, 7), passive(sleeping, 8),
                     passive(halving, 10), passive(dashing, 27), passive(fixed_condition, 11)});
        write_table(
            "btCondition", 54,
            {// Poison lasts 5 turns on every side, so a kept one outlives a step.
             record_builder(54).i32(0, poison).i16(24, 5).i16(26, 5).i16(28, 5).i16(30, 5).i16(32, 5).i16(34, 5),
             record_builder(54).i32(0, sleeping), record_builder(54).i32(0, halving),
             record_builder(54).i32(0, dashing), record_builder(54).i32(0, fixed_condition).u8(50, 0x20)});
        texts.set(1, snare_kind, {"Snare"});
    }
    std::shared_ptr<units::ltrap_t> trap(std::int32_t rem, units::cell_t cell)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(snare_kind), cell);
        args.rem = rem;
        auto t = units::make_ltrap(args);
        battle->lowers.add(t);
        return t;
    }
    void give(units::unit_t& u, std::int32_t id, int turns) { u.add_condition(condition(id), turns); }
};

TEST_F(ConditionStepTest, AnEndedConditionIsPresentedWithTheUnitsMarks)
{
    const auto imp = foe_of(enemy_kind);
    give(*imp, poison, 0);
    give(*imp, sleeping, 3);
    act::order_list_t list;
    logic::step_unit_conditions(*imp, list, nullptr, false);
    EXPECT_THAT(imp->held_conditions(), ElementsAre(sleeping));
    EXPECT_THAT(lines(list), ElementsAre("L40 [ff8000]Imp[]<trap>"));
    ASSERT_EQ(of_type<act::actor_condition_t>(list).size(), 1u);
    EXPECT_EQ(of_type<act::actor_condition_t>(list)[0]->target, act::unit_id_t(imp->id));
    // A turn that ends nothing records nothing.
    list.clear();
    logic::step_unit_conditions(*imp, list, nullptr, false);
    EXPECT_TRUE(list.empty());
}

TEST_F(ConditionStepTest, ANonPlayerAdvanceLeavesThePlayersBookkeepingAlone)
{
    const auto imp = foe_of(enemy_kind);
    const auto snare = trap(1, {4, 4});
    battle->field_effects.bit_entries.push_back({0, 0x1});
    const std::int32_t turns = battle->turns.ex, counted = halvex::data::signed_variable_at(32);
    act::order_list_t list;
    logic::step_unit_conditions(*imp, list, nullptr, false);
    EXPECT_EQ(battle->turns.ex, turns);
    EXPECT_EQ(halvex::data::signed_variable_at(32), counted);
    EXPECT_EQ(snare->rem, 1);
    EXPECT_EQ(battle->field_effects.bit_entries.size(), 1u);
}

TEST_F(ConditionStepTest, SkippingTheAdvanceOnlyGivesTheKeptConditions)
{
    const auto keeper = foe_of(keeper_kind);
    give(*keeper, sleeping, 0);
    act::order_list_t list;
    logic::step_unit_conditions(*keeper, list, nullptr, true);
    // The entry without a condition record is passed over.
    EXPECT_THAT(keeper->held_conditions(), UnorderedElementsAre(poison, sleeping));
    EXPECT_TRUE(list.empty());
    // Held already: it stays, once.
    logic::step_unit_conditions(*keeper, list, nullptr, false);
    EXPECT_THAT(keeper->held_conditions(), ElementsAre(poison));
}

TEST_F(ConditionStepTest, TheStepOfAConditionFollowsPassive56TheHalvingConditionAndTheFixedBit)
{
    struct row_t {
        const char* name;
        std::int32_t kind_id;
        std::vector<std::int32_t> extra;
        double turns;
        bool ends;
    };
    const row_t rows[] = {
        {"one turn left stays", enemy_kind, {}, 1.0, false},
        {"passive 56 doubles the step", stepper_kind, {}, 1.0, true},
        {"the halving condition halves it", enemy_kind, {halving}, 0.4, false},
        {"without it the same count ends", enemy_kind, {}, 0.4, true},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        const auto u = foe_of(row.kind_id);
        for (std::int32_t id : row.extra)
            give(*u, id, 10);
        u->add_condition(condition(poison), 0);
        for (auto& [key, entry] : u->conditions_mut())
            if (entry.condition_id == poison) entry.remaining = row.turns;
        act::order_list_t list;
        logic::step_unit_conditions(*u, list, nullptr, false);
        EXPECT_EQ(u->holds_condition(poison), !row.ends);
    }
    const auto u = foe_of(enemy_kind);
    give(*u, fixed_condition, 0);
    for (int i = 0; i < 3; ++i) {
        act::order_list_t list;
        logic::step_unit_conditions(*u, list, nullptr, false);
    }
    EXPECT_TRUE(u->holds_condition(fixed_condition));
}

TEST_F(ConditionStepTest, ASlowUnitsStateAlternatesAndOthersAreReset)
{
    const auto slow = foe_of(slowed_kind);
    const auto imp = foe_of(enemy_kind);
    const std::int32_t state = slow->passive_28_state();
    ASSERT_NE(state, 0);
    std::vector<std::int32_t> seen;
    imp->logic()->state = 7;
    for (int i = 0; i < 4; ++i) {
        act::order_list_t list;
        logic::step_unit_conditions(*slow, list, nullptr, false);
        logic::step_unit_conditions(*imp, list, nullptr, false);
        seen.push_back(slow->logic()->state);
        EXPECT_EQ(imp->logic()->state, 0);
    }
    EXPECT_THAT(seen, ElementsAre(state, 0, state, 0));
}

TEST_F(ConditionStepTest, ThePlayersAdvanceCountsTurnsAndClearsTheFormationAndFlipsTheInputFlag)
{
    const auto p = player_here();
    auto& run = halvex::data::dungeon_run_record()->edit();
    run.run_map[1] = {5, 2};
    run.flag1 = true;
    const std::int32_t turns = battle->turns.ex, stopped = battle->turns.tw;
    const std::int32_t counted = halvex::data::signed_variable_at(32);
    give(*p, dashing, 100);
    auto* pc = dynamic_cast<halvex::battle::logic::pc_t*>(p->logic());
    ASSERT_NE(pc, nullptr);
    std::vector<bool> flags;
    for (int i = 0; i < 3; ++i) {
        act::order_list_t list;
        logic::step_unit_conditions(*p, list, nullptr, false);
        flags.push_back(pc->input_flag);
    }
    EXPECT_THAT(flags, ElementsAre(true, false, true));
    EXPECT_EQ(battle->turns.ex, turns + 3);
    EXPECT_EQ(battle->turns.tw, stopped);
    EXPECT_EQ(halvex::data::signed_variable_at(32), counted + 3);
    EXPECT_TRUE(halvex::data::dungeon_run_record()->ensure_decoded().run_map.empty());
    EXPECT_FALSE(halvex::data::dungeon_run_record()->ensure_decoded().flag1);
    // Without the passive-27 state the flag falls back to false.
    p->remove_condition(dashing);
    act::order_list_t list;
    logic::step_unit_conditions(*p, list, nullptr, false);
    EXPECT_FALSE(pc->input_flag);
}

TEST_F(ConditionStepTest, TrapsCountDownUnlessTimeStandsStill)
{
    const auto p = player_here();
    const auto lasting = trap(INT_MAX, {1, 1});
    const auto last_turn = trap(1, {2, 2});
    const auto two_turns = trap(2, {3, 3});
    battle->field_effects.stop_the_world = std::make_unique<halvex::battle::field_effects_t::stop_the_world_t>();
    battle->field_effects.bit_entries.push_back({0, 0x1});
    const std::int32_t stopped = battle->turns.tw;
    auto result = logic::advance_conditions(*p);
    EXPECT_EQ(battle->turns.tw, stopped + 1);
    EXPECT_EQ(last_turn->rem, 1);
    EXPECT_EQ(battle->lowers.entries.size(), 3u);
    // Timed detection entries still count down.
    EXPECT_TRUE(battle->field_effects.bit_entries.empty());

    battle->field_effects.stop_the_world.reset();
    battle->lowers.generation = -1; // 4294967295 as the index counts
    result = logic::advance_conditions(*p);
    auto* ex = dynamic_cast<logic::advance_conditions_result_ex*>(result.get());
    ASSERT_NE(ex, nullptr);
    EXPECT_TRUE(ex->traps_expired);
    EXPECT_THAT(ex->expired_traps, ElementsAre(last_turn));
    EXPECT_THAT(ex->counting_traps, ElementsAre(two_turns));
    EXPECT_EQ(two_turns->rem, 1);
    EXPECT_EQ(lasting->rem, INT_MAX);
    EXPECT_EQ(battle->lowers.entries.size(), 2u);
    EXPECT_EQ(battle->lowers.generation, 1);
    // The largest signed count goes on past it without overflowing.
    battle->lowers.generation = INT_MAX;
    result = logic::advance_conditions(*p);
    EXPECT_EQ(battle->lowers.generation, INT_MIN);
    // No erasure leaves the generation alone.
    result = logic::advance_conditions(*p);
    EXPECT_EQ(battle->lowers.generation, INT_MIN);
}

TEST_F(ConditionStepTest, TimedDetectionEntriesRunOutAfterTheirCountPassesZero)
{
    const auto p = player_here();
    auto& fx = battle->field_effects;
    fx.bits[1] = 0x10;
    fx.bit_entries = {{0, 0x1}, {3, 0x4}, {1, 0x8}};
    fx.refresh();
    auto result = logic::advance_conditions(*p);
    auto* ex = dynamic_cast<logic::advance_conditions_result_ex*>(result.get());
    ASSERT_NE(ex, nullptr);
    EXPECT_TRUE(ex->detect_ended);
    EXPECT_EQ(ex->detect_bits_before, 0xDu);
    ASSERT_EQ(fx.bit_entries.size(), 2u);
    EXPECT_EQ(fx.bit_entries[0].id, 2);
    EXPECT_EQ(fx.bits[0] & 0x1D, 0x1C);
    // The entry added with one turn goes in the second advance.
    result = logic::advance_conditions(*p);
    ex = dynamic_cast<logic::advance_conditions_result_ex*>(result.get());
    EXPECT_TRUE(ex->detect_ended);
    EXPECT_EQ(ex->detect_bits_before, 0xCu);
    EXPECT_EQ(fx.bits[0] & 0x1D, 0x14);
    result = logic::advance_conditions(*p);
    ex = dynamic_cast<logic::advance_conditions_result_ex*>(result.get());
    EXPECT_FALSE(ex->detect_ended);
    EXPECT_EQ(ex->detect_bits_before, 0u);
}

TEST_F(ConditionStepTest, TheDetectionLinePicksTheWiderBitAndTheMarkerAlwaysFollows)
{
    const auto p = player_here();
    struct row_t {
        const char* name;
        std::uint32_t before, after;
        std::vector<std::string> lines;
    };
    const row_t rows[] = {
        {"both bits end: the wider line only", 0xA, 0x0, {"L89 <unit><trap>"}},
        {"bit 2 alone", 0x2, 0x0, {"L87 <unit><trap>"}},
        {"bits still set", 0xA, 0xA, {}},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        act::order_list_t list;
        logic::emit_detection_changes(list, *p, row.before, row.after, 0x55, nullptr);
        EXPECT_EQ(lines(list), row.lines);
        const auto updates = of_type<act::upd_marker_t>(list);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0]->value, 0x55);
        EXPECT_TRUE(updates[0]->has_value);
        EXPECT_EQ(list.back().get(), updates[0]);
    }
}

TEST_F(ConditionStepTest, ThePlayersStepRecordsExpiredTrapsInOrderAndFootersForTheCountingOnes)
{
    const auto p = player_here();
    const auto first = trap(1, {1, 1});
    const auto second = trap(1, {2, 2});
    const auto counting = trap(3, {3, 3});
    act::order_list_t list;
    logic::step_unit_conditions(*p, list, nullptr, false);
    ASSERT_EQ(list.size(), 5u);
    auto* d1 = dynamic_cast<act::del_unit_actor_t*>(list[0].get());
    auto* d2 = dynamic_cast<act::del_unit_actor_t*>(list[2].get());
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->target, act::unit_id_t(first->id));
    EXPECT_EQ(d2->target, act::unit_id_t(second->id));
    EXPECT_DOUBLE_EQ(d1->fade_time, 0.0);
    EXPECT_THAT(lines(list), ElementsAre("L36 Snare<trap>", "L36 Snare<trap>"));
    auto* footer = dynamic_cast<act::footer_t*>(list[4].get());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->target, act::unit_id_t(counting->id));
    EXPECT_EQ(footer->unit, act::unit_id_t(p->id));
    // With another unit the line is bound to both.
    list.clear();
    const auto imp = foe_of(enemy_kind);
    logic::emit_expired_traps(list, *p, {counting}, imp.get());
    auto* line = dynamic_cast<act::log_t*>(list.at(1).get());
    EXPECT_EQ(line->units, (std::vector<act::unit_id_t>{act::unit_id_t(p->id), act::unit_id_t(imp->id)}));
    EXPECT_FALSE(line->parallel);
}

} // namespace
