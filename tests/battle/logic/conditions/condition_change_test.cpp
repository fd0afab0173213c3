#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/condition_fixture.h"
#include "battle/logic/conditions/condition_change.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/unit/logic.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace conditions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ids_t = std::vector<std::int32_t>;

namespace {

class ConditionChangeTest : public condition_fixture {
protected:
    std::vector<std::string> change(halvex::battle::unit::unit_t& u, const ids_t& before, const ids_t& after,
                                    const ids_t& excluded = {}, std::int32_t line_arg = 0)
    {
        recorder.calls.clear();
        logic::make_unit_action_orders(u, before, after, excluded, line_arg, recorder.sink());
        return recorder.calls;
    }
    recording_sink_t recorder;
};

TEST_F(ConditionChangeTest, EachEndedConditionGetsItsLineTimingAndFlag)
{
    const auto imp = foe_of(enemy_kind);
    struct row_t {
        const char* name;
        std::int32_t id;
        std::string call; // empty: no line
    };
    const row_t rows[] = {
        {"poison", poison, "log L40 [ff8000]Imp[]<trap> t0"},
        {"sleeping carries the flag", sleeping, "log L49 [ff8000]Imp[]<trap> t0 flag"},
        {"the counted one plays at timing 2", counted, "log L63 [ff8000]Imp[]<trap> t2"},
        {"the hug line takes the argument", hug, "log L201 [ff8000]Imp[]<trap> t0"},
        {"charm has no line", charm, ""},
        {"withdrawal has no line", withdraw, ""},
        {"an unknown id has no line", 0x24000070, ""},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        const auto calls = change(*imp, {row.id}, {}, {}, 1);
        const auto logs =
            std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("log"); });
        if (row.call.empty()) {
            EXPECT_EQ(logs, 0);
        } else {
            ASSERT_EQ(logs, 1);
            EXPECT_EQ(calls.back(), row.call);
        }
    }
}

TEST_F(ConditionChangeTest, TheLinesFollowTheEndedIdsInOrderAndSkipTheExcluded)
{
    const auto imp = foe_of(enemy_kind);
    EXPECT_THAT(change(*imp, {poison, sleeping, view}, {sleeping}, {}),
                ElementsAre("view off", "log L40 [ff8000]Imp[]<trap> t0", "log L55 [ff8000]Imp[]<trap> t0"));
    // An excluded end keeps its other consequences.
    EXPECT_THAT(change(*imp, {poison, view}, {}, {view}), ElementsAre("view off", "log L40 [ff8000]Imp[]<trap> t0"));
    EXPECT_THAT(change(*imp, {}, {view}), ElementsAre("view on"));
    EXPECT_THAT(change(*imp, {poison}, {poison}), ElementsAre());
}

TEST_F(ConditionChangeTest, AWithdrawalSkipsTheFormViewAndLevelButNotTheHugOrTheLines)
{
    const auto imp = foe_of(enemy_kind);
    recorder.withdraw_answer = true;
    EXPECT_THAT(change(*imp, {view, withdraw, growth}, {}), ElementsAre("withdraw", "log L55 [ff8000]Imp[]<trap> t0"));
    EXPECT_EQ(imp->level(), 1);
    recorder.withdraw_answer = false;
    const auto calls = change(*imp, {view, withdraw}, {});
    EXPECT_THAT(calls, ElementsAre("withdraw", "view off", "log L55 [ff8000]Imp[]<trap> t0"));
}

TEST_F(ConditionChangeTest, AChangeThatKeepsTheFormCallsNoFooterOrAura)
{
    const auto imp = foe_of(enemy_kind);
    EXPECT_THAT(change(*imp, {poison}, {poison, sleeping}), ElementsAre());
    EXPECT_EQ(imp->current_race, imp->race);
}

TEST_F(ConditionChangeTest, TheFormConditionChoosesItsKindByGradeAndSide)
{
    struct row_t {
        const char* name;
        std::int32_t kind_id;
        std::int32_t flags;
        ids_t after;
        std::int32_t form;
    };
    const row_t rows[] = {
        {"a plain enemy takes the plain form", enemy_kind, enemy_flag, {form}, form_plain},
        {"a boss of grade 1", enemy_kind, enemy_flag | boss_flag, {form}, form_1},
        {"a boss of grade 2", grade2_kind, enemy_flag | boss_flag, {form}, form_2},
        {"a boss of grade 3", grade3_kind, enemy_flag | boss_flag, {form}, form_3},
        {"a charmed enemy by grade", grade2_kind, enemy_flag | enemy_mutant_flag, {form}, form_2},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        const auto u = foe_of(row.kind_id, row.flags);
        const auto calls = change(*u, {}, row.after);
        EXPECT_EQ(halvex::battle::unit::race_view_t::id(u->current_race), row.form);
        ASSERT_FALSE(calls.empty());
        EXPECT_THAT(calls.front(), HasSubstr("footer"));
    }
}

TEST_F(ConditionChangeTest, TheFooterCarriesTheDisplayKindScaleAndMarkers)
{
    // Kind 0x125 shows no display kind of its own: its id stands in.
    const auto boss = foe_of(grade3_kind, enemy_flag | boss_flag);
    EXPECT_EQ(change(*boss, {}, {form, form_marks}).front(), "footer 293 x1.000000 held m0 ");
    const auto other = foe_of(grade2_kind, enemy_flag | boss_flag);
    EXPECT_EQ(change(*other, {}, {form}).front(), "footer 4388 x1.000000 m0 ");
    // A charmed enemy looks like an ally at the hostile scale (btConfig 111).
    const auto charmed = foe_of(enemy_kind);
    EXPECT_EQ(change(*charmed, {}, {charm, charm_marks}).front(), "footer 0 x0.750000 ally held m0 ");
    EXPECT_TRUE(charmed->flags & enemy_mutant_flag);
    // Its form back: no ally look, no marks held without the entry id.
    EXPECT_EQ(change(*charmed, {charm}, {}).front(), "footer 0 x1.000000 m0 ");
    EXPECT_FALSE(charmed->flags & enemy_mutant_flag);
}

TEST_F(ConditionChangeTest, ADisguisedEnemyShowsItsChosenKindWithMarkerThree)
{
    const auto imp = foe_of(enemy_kind);
    auto* ai = dynamic_cast<halvex::battle::logic::ai_t*>(imp->logic());
    ASSERT_NE(ai, nullptr);
    ai->appearance = halvex::battle::logic::appearance_t{};
    ai->appearance->kind_id = form_1;
    const auto calls = change(*imp, {}, {disguise_cond});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "footer 4387 x1.000000 held m3 Shade");
    EXPECT_EQ(halvex::battle::unit::race_view_t::id(imp->current_race), form_1);
    // A kind without a record leaves the enemy as it is.
    const auto plain = foe_of(enemy_kind);
    dynamic_cast<halvex::battle::logic::ai_t*>(plain->logic())->appearance = halvex::battle::logic::appearance_t{};
    EXPECT_THAT(change(*plain, {}, {disguise_cond}), ElementsAre());
}

TEST_F(ConditionChangeTest, TheGrowthMarkRaisesALevelExceptOnThePlayer)
{
    const auto imp = foe_of(enemy_kind);
    texts.set(2, 3, {"L3 <unit>"});
    EXPECT_THAT(change(*imp, {growth}, {}), ElementsAre("level 1 L3 [ff8000]Imp[]!"))
        << "one level, its line, the mark";
    EXPECT_EQ(imp->level(), 2);
    const auto p = player_here();
    EXPECT_THAT(change(*p, {growth}, {}), ElementsAre());
    EXPECT_EQ(p->level(), 1);
}

TEST_F(ConditionChangeTest, TheHugEndsWithThePartnerOnItsReleaseCell)
{
    const auto carrier = foe_of(enemy_kind);
    const auto carried =
        std::static_pointer_cast<units::unit_t>(place(enemy(enemy_kind, 1, enemy_flag, battle.get()), {7, 7}));
    halvex::battle::unit::make_hug(carried, carrier);
    const std::string began = "hug " + std::to_string(carried->id);
    EXPECT_THAT(change(*carrier, {}, {hug}), ElementsAre(began + " began"));
    carrier->set_area({10, 10, 11, 11});
    EXPECT_THAT(change(*carrier, {hug}, {}), ElementsAre(began + " ended", "log L200 [ff8000]Imp[]<trap> t0"));
    EXPECT_FALSE(carrier->hug);
    EXPECT_FALSE(carried->hugged_in_link());
    EXPECT_EQ(carried->area()[0] + 1, carried->area()[2]);
    // Ending it again finds no partner.
    EXPECT_THAT(change(*carrier, {hug}, {}), ElementsAre("log L200 [ff8000]Imp[]<trap> t0"));
}

TEST_F(ConditionChangeTest, ThePartnerConditionOnThePlayerBringsTheOtherCharacter)
{
    const auto p = player_here();
    EXPECT_THAT(change(*p, {}, {partner}), ElementsAre("bogey new shown"));
    ASSERT_TRUE(battle->bogey);
    EXPECT_EQ(halvex::battle::unit::race_view_t::id(battle->bogey->race), partner_kind);
    EXPECT_THAT(change(*p, {partner}, {}), ElementsAre("bogey old", "log L326 [80ffff]Twin[]<trap> t0"));
    EXPECT_FALSE(battle->bogey);
    // On another unit the condition only has its line, naming the unit's own kind.
    const auto imp = foe_of(enemy_kind);
    EXPECT_THAT(change(*imp, {partner}, {}), ElementsAre("log L326 [ff8000]Imp[]<trap> t0"));
}

// ---- The sinks ----

class ConditionSinkTest : public condition_fixture {
protected:
    std::shared_ptr<act::action_t> action_of(const units::unit_t& user)
    {
        const halvex::info::skillinf_t row{};
        return act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, row, nullptr);
    }
    template <class T> static std::vector<T*> of_type(const act::order_list_t& list)
    {
        std::vector<T*> out;
        for (const auto& o : list)
            if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
        return out;
    }
    template <class T> static std::vector<T*> of_type(const act::action_t& action)
    {
        std::vector<T*> out;
        for (const auto& o : action.suborders)
            if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
        return out;
    }
};

TEST_F(ConditionSinkTest, AHostileUnitsFlaggedLineCausedByAFriendPlaysBesideBoth)
{
    const auto imp = foe_of(enemy_kind);
    const auto p = player_here();
    act::order_list_t list;
    logic::make_unit_action_orders_cb(list, *imp, {sleeping}, {}, {}, p.get());
    ASSERT_EQ(list.size(), 1u);
    auto* line = dynamic_cast<act::log_t*>(list[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->units, (std::vector<act::unit_id_t>{act::unit_id_t(imp->id), act::unit_id_t(p->id)}));
    EXPECT_TRUE(line->parallel);
    EXPECT_FALSE(line->chain);
    // The friendly unit's line follows the two-form rule: both units, in sequence.
    list.clear();
    logic::make_unit_action_orders_cb(list, *p, {sleeping}, {}, {}, imp.get());
    line = dynamic_cast<act::log_t*>(list.at(0).get());
    EXPECT_FALSE(line->parallel);
    // Alone: bound to the unit, beside its sequence.
    list.clear();
    logic::make_unit_action_orders_cb(list, *imp, {sleeping}, {}, {}, nullptr);
    line = dynamic_cast<act::log_t*>(list.at(0).get());
    EXPECT_EQ(line->unit, act::unit_id_t(imp->id));
    EXPECT_TRUE(line->parallel);
}

TEST_F(ConditionSinkTest, InAnActionTheLineTakesItsTimingPoint)
{
    const auto imp = foe_of(enemy_kind);
    struct row_t {
        const char* name;
        logic::CL_TIMING timing, fallback;
        std::int32_t point; // -1: no line
    };
    const row_t rows[] = {
        {"timing 0 with default 0 is the middle point", logic::CL_TIMING(0), logic::CL_TIMING(0), 4},
        {"timing 2", logic::CL_TIMING(2), logic::CL_TIMING(0), 6},
        {"timing 0 takes the default", logic::CL_TIMING(0), logic::CL_TIMING(-4), 0},
        {"timing 4", logic::CL_TIMING(4), logic::CL_TIMING(0), 8},
        {"timing 5 is dropped", logic::CL_TIMING(5), logic::CL_TIMING(0), -1},
        {"any other value is the middle point", logic::CL_TIMING(9), logic::CL_TIMING(0), 4},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        const auto action = action_of(*imp);
        logic::add_show_log_by_timing(*action, "line", row.timing, row.fallback);
        const auto lines = of_type<act::show_log_t<0>>(*action);
        if (row.point < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->timing, row.point);
    }
    // The counted condition's end lands at point 6 through the action sink.
    const auto action = action_of(*imp);
    logic::make_unit_action_suborders_cb(*action, *imp, {counted}, {}, {});
    ASSERT_EQ(action->suborders.size(), 1u);
    EXPECT_NE(dynamic_cast<act::show_log_t<6>*>(action->suborders[0].get()), nullptr);
}

TEST_F(ConditionSinkTest, AFormChangeRecordsFourOrdersForThePlayerAndThreeForOthers)
{
    const auto p = player_here();
    p->flags |= 0x0004;
    act::order_list_t list;
    // The player's mutant flag stands for its charm: losing it is a form change.
    logic::make_unit_action_orders_cb(list, *p, {charm}, {}, {}, nullptr);
    ASSERT_GE(list.size(), 4u);
    EXPECT_NE(dynamic_cast<act::change_hp_t*>(list[0].get()), nullptr);
    auto* actor = dynamic_cast<act::modify_actor_t*>(list[1].get());
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->short_wait);
    auto* aura = dynamic_cast<act::change_aura_t*>(list[2].get());
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->kind, 5);
    EXPECT_NE(dynamic_cast<act::change_tp_t*>(list[3].get()), nullptr);

    const auto imp = foe_of(enemy_kind);
    list.clear();
    logic::make_unit_action_orders_cb(list, *imp, {}, {form}, {}, p.get());
    EXPECT_EQ(of_type<act::change_hp_t>(list).size(), 1u);
    EXPECT_EQ(of_type<act::modify_actor_t>(list).size(), 1u);
    EXPECT_FALSE(of_type<act::modify_actor_t>(list)[0]->short_wait);
    EXPECT_EQ(of_type<act::change_tp_t>(list).size(), 0u);

    const auto action = action_of(*imp);
    logic::make_unit_action_suborders_cb(*action, *imp, {form}, {}, {});
    EXPECT_EQ(of_type<act::show_hp_t>(*action).size(), 1u);
    EXPECT_EQ(of_type<act::modify_actor_s>(*action).size(), 1u);
    EXPECT_EQ(of_type<act::show_tp_t>(*action).size(), 0u);
    const auto for_player = action_of(*p);
    logic::make_unit_action_suborders_cb(*for_player, *p, {}, {charm}, {});
    EXPECT_EQ(of_type<act::show_tp_t>(*for_player).size(), 1u);
}

TEST_F(ConditionSinkTest, ThePartnerLeavesAndArrivesInBothModels)
{
    const auto p = player_here();
    act::order_list_t list;
    logic::make_unit_action_orders_cb(list, *p, {}, {partner}, {}, nullptr);
    ASSERT_EQ(of_type<act::discard_t>(list).size(), 1u);
    EXPECT_EQ(of_type<act::discard_t>(list)[0]->objects.size(), 1u);
    const auto old_id = act::unit_id_t(battle->bogey->id);
    list.clear();
    logic::make_unit_action_orders_cb(list, *p, {partner}, {}, {}, nullptr);
    const auto removals = of_type<act::del_unit_actor_t>(list);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0]->target, old_id);
    EXPECT_DOUBLE_EQ(removals[0]->fade_time, 0.5);

    const auto action = action_of(*p);
    logic::make_unit_action_suborders_cb(*action, *p, {}, {partner}, {});
    EXPECT_EQ(of_type<act::discard_object_t<3>>(*action).size(), 1u);
    logic::make_unit_action_suborders_cb(*action, *p, {partner}, {}, {});
    const auto erased = of_type<act::erase_actor_t>(*action);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_DOUBLE_EQ(erased[0]->fade_time, 0.5);
}

TEST_F(ConditionSinkTest, AWithdrawalAtTheTurnLevelGoesThroughTheWithdrawalOfItsSide)
{
    // Notes which withdrawal was asked; both take the unit off.
    struct noted_t final : logic::condition_neighbours_t {
        std::vector<std::string> seen;
        bool withdraw_valet(act::order_list_t&, units::unit_t&, const units::unit_t*) override
        {
            seen.push_back("valet");
            return true;
        }
        bool withdraw_enemy(act::order_list_t&, units::unit_t&, const units::unit_t*) override
        {
            seen.push_back("enemy");
            return true;
        }
        void player_move(act::order_list_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool) override {}
        void npc_move(act::order_list_t&, units::unit_t&, std::int32_t, std::int32_t, bool) override {}
    } neighbours;
    std::vector<std::string>& seen = neighbours.seen;
    logic::set_condition_neighbours(&neighbours);
    const auto imp = foe_of(enemy_kind);
    act::order_list_t list;
    logic::make_unit_action_orders_cb(list, *imp, {view, withdraw}, {}, {}, nullptr);
    EXPECT_THAT(seen, ElementsAre("enemy"));
    EXPECT_TRUE(list.size() == 1u); // the view's end line only
    // Inside an action nothing withdraws, so the later steps run.
    const auto action = action_of(*imp);
    logic::make_unit_action_suborders_cb(*action, *imp, {view, withdraw}, {}, {});
    EXPECT_THAT(seen, ElementsAre("enemy"));
    logic::set_condition_neighbours(nullptr);
}

TEST_F(ConditionSinkTest, AHugInsideAnActionMovesThePartnersRecordsAndClearsTheWarpFlag)
{
    const auto carrier = foe_of(enemy_kind);
    const auto carried =
        std::static_pointer_cast<units::unit_t>(place(enemy(enemy_kind, 1, enemy_flag, battle.get()), {7, 7}));
    const auto action = action_of(*carried);
    action->warp = std::make_shared<act::warp_state_t>();
    action->subjects.emplace_back(*carried);
    halvex::battle::unit::make_hug(carried, carrier);
    logic::make_unit_action_suborders_cb(*action, *carrier, {}, {hug}, {});
    EXPECT_EQ(action->warp->flag, 0);
    carrier->set_area({12, 12, 13, 13});
    logic::make_unit_action_suborders_cb(*action, *carrier, {hug}, {}, {});
    const auto ends = of_type<act::end_hug_so>(*action);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->unit_id, act::unit_id_t(carried->id));
    EXPECT_EQ(action->subjects.front().area, carried->area());
    EXPECT_EQ(action->user.area, carried->area());
}

TEST_F(ConditionSinkTest, TheExecutorsFormMarksItsRecord)
{
    const auto imp = foe_of(enemy_kind);
    logic::fighter_t fighter(imp);
    const auto action = action_of(*imp);
    logic::present_fighter_condition_change(*action, fighter, {poison}, {}, {});
    EXPECT_TRUE(fighter.conditions_changed);
    EXPECT_EQ(of_type<act::show_log_t<0>>(*action).size(), 1u);
}

TEST_F(ConditionSinkTest, TheHugsReleaseRemovesTheEntriesItGaveAndPresentsThem)
{
    const auto imp = foe_of(enemy_kind);
    static const std::int32_t hug_source = hug, other_source = 0x22000001;
    auto& table = imp->conditions_mut();
    halvex::data::condition_entry_t given, kept;
    given.condition_id = poison;
    given.source = &hug_source;
    kept.condition_id = sleeping;
    kept.source = &other_source;
    table.emplace(1, given);
    table.emplace(2, kept);
    act::order_list_t list;
    logic::hug_end_orders(list, *imp, nullptr);
    EXPECT_THAT(imp->held_conditions(), ElementsAre(sleeping));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(text(dynamic_cast<act::log_t*>(list[0].get())->text), "L40 [ff8000]Imp[]<trap>");
    // Nothing more to remove: nothing is presented.
    list.clear();
    logic::hug_end_orders(list, *imp, nullptr);
    EXPECT_TRUE(list.empty());
    // The caller's sink form.
    table.emplace(1, given);
    recording_sink_t recorder;
    logic::hug_end_orders_cb(*imp, recorder.sink());
    EXPECT_THAT(recorder.calls, ElementsAre("log L40 [ff8000]Imp[]<trap> t0"));
}

} // namespace

namespace {

TEST_F(ConditionSinkTest, APlacedUnitsEntryConditionsMakeItsFormOrders)
{
    logic::install_entry_orders();
    halvex::battle::unit::entry_orders_t& maker = halvex::battle::unit::entry_orders();
    const auto p = player_here();
    // Without its form condition the entry changes nothing: no orders to play.
    EXPECT_FALSE(maker.make(*p, {form_marks}));
    halvex::data::condition_entry_t e;
    e.order = 9999;
    e.condition_id = form;
    e.remaining = 5.0;
    p->conditions_mut().emplace(e.order, e);
    EXPECT_TRUE(maker.make(*p, {form_marks}));
    halvex::battle::unit::set_entry_orders(nullptr);
}

} // namespace
