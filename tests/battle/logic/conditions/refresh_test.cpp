// The refresh: a plain one cures the targets it hit, a side one every unit of the chosen side,
// adding them to the use's targets; and the AI's test of the row.
#include "battle/logic/conditions/refresh.h"
#include "battle/logic/core/use.h"
#include "battle/logic/cure_fixture.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/logic_battle_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace cures;

constexpr std::int32_t every = INT_MIN;
using ids_t = std::vector<std::int32_t>;

using refresh_test = cure_fixture;

TEST_F(refresh_test, APlainRefreshCuresWhatItsRowNamesAndShowsNoMarks)
{
    struct case_t {
        const char* name;
        std::int32_t cured;
        ids_t left;
    };
    const case_t cases[] = {
        {"one condition, and every condition without a passive row", droppable, {droppable_b, kept}},
        {"every droppable condition and the bare ones", every, {kept}},
        {"a condition that is kept by a general refresh", kept, {droppable, droppable_b}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        auto target_unit = foe(enemy_kind);
        hold(*target_unit, {droppable, droppable_b, kept, bare});
        const ids_t before = target_unit->held_conditions();
        const info::skillinf_t row = row_of(5, c.cured);
        logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
        logic::fighter_t target(target_unit);
        EXPECT_TRUE(refresh.apply(hit(*target_unit), target));
        EXPECT_EQ(target_unit->held_conditions(), c.left);
        EXPECT_TRUE(target.conditions_changed);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].before, before);
        EXPECT_EQ(changes[0].now, c.left);
        EXPECT_TRUE(changes[0].touched.empty());
        EXPECT_EQ(mark_suborders(), 0u);
    }
}

TEST_F(refresh_test, APlainRefreshOfANothingCurableTargetAnswersTrueAndShowsNothing)
{
    auto target_unit = foe(enemy_kind);
    hold(*target_unit, {kept});
    const info::skillinf_t row = row_of(5, every);
    logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
    logic::fighter_t target(target_unit);
    EXPECT_TRUE(refresh.apply(hit(*target_unit), target));
    EXPECT_EQ(target_unit->held_conditions(), ids_t{kept});
    EXPECT_FALSE(target.conditions_changed);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(use_act->suborders.empty());
}

TEST_F(refresh_test, APlainRefreshLeavesMissedDeadAndExemptTargetsAndSideRowsToOthers)
{
    auto plain = foe(enemy_kind), dead = foe(enemy_kind), exempt = foe(exempt_kind);
    dead->set_hp_limited(0.0, false);
    struct case_t {
        const char* name;
        unit_t* target;
        info::skillinf_t row;
        std::int32_t hit_state;
    };
    const case_t cases[] = {
        {"missed", plain.get(), row_of(5, every), 1},
        {"dead", dead.get(), row_of(5, every), 2},
        {"exempt", exempt.get(), row_of(5, every), 2},
        {"a row naming the user's side", plain.get(), row_of(5, every, 1, 0), 2},
        {"a row naming the other side", plain.get(), row_of(5, every, 0, 1), 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        c.target->clear_conditions();
        hold(*c.target, {droppable});
        logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &c.row, nullptr);
        logic::fighter_t target(c.target->self());
        act::subject_t& s = hit(*c.target);
        s.hit_state = c.hit_state;
        EXPECT_FALSE(refresh.apply(s, target));
        EXPECT_TRUE(c.target->holds_condition(droppable));
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(refresh_test, ASideRefreshCuresEveryUnitOfTheChosenSideAndAddsEachOnce)
{
    auto companion = foe(enemy_kind, units::valet_flag);
    auto targeted = foe(enemy_kind), exempt = foe(exempt_kind), untargeted = foe(enemy_kind), clean = foe(enemy_kind);
    for (unit_t* u :
         {static_cast<unit_t*>(hero.get()), companion.get(), targeted.get(), exempt.get(), untargeted.get()})
        hold(*u, {droppable, kept});
    hold(*clean, {kept});
    struct case_t {
        const char* name;
        std::int32_t own, other;
        std::vector<unit_t*> cured;
    };
    const case_t cases[] = {
        {"the other side: the units after an exempt one are still cured", 0, 1, {targeted.get(), untargeted.get()}},
        {"the user's side", 1, 0, {hero.get(), companion.get()}},
        {"both sides", 1, 1, {hero.get(), companion.get(), targeted.get(), untargeted.get()}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        use_act->suborders.clear();
        for (unit_t* u :
             {static_cast<unit_t*>(hero.get()), companion.get(), targeted.get(), exempt.get(), untargeted.get()})
            if (!u->holds_condition(droppable)) hold(*u, {droppable});
        const info::skillinf_t row = row_of(5, droppable, c.own, c.other);
        logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
        logic::fighter_t target(targeted);
        logic::targets_t targets{&target};
        refresh.after_compute(targets, 2);

        std::vector<std::int32_t> cured_ids, expected_ids;
        for (const change_t& change : changes)
            cured_ids.push_back(change.unit_id);
        for (const unit_t* u : c.cured)
            expected_ids.push_back(u->id);
        std::sort(expected_ids.begin(), expected_ids.end()); // the battle's unit map is keyed by id
        EXPECT_EQ(cured_ids, expected_ids) << "cured in the unit map's order, the clean unit left out";
        for (const unit_t* u : c.cured)
            EXPECT_FALSE(u->holds_condition(droppable)) << u->id;
        EXPECT_TRUE(exempt->holds_condition(droppable));
        EXPECT_EQ(mark_suborders(), c.cured.size()) << "each cured unit shows its marks";

        const bool targeted_cured = std::find(c.cured.begin(), c.cured.end(), targeted.get()) != c.cured.end();
        EXPECT_EQ(targets.size(), c.cured.size() + (targeted_cured ? 0u : 1u)) << "the existing record is reused";
        for (const logic::fighter_t* t : targets) {
            EXPECT_EQ(std::count_if(targets.begin(), targets.end(), [&](auto* o) { return o->unit == t->unit; }), 1);
            EXPECT_FALSE(t->conditions_changed) << "the marks shown clear the changed mark";
        }
    }
}

TEST_F(refresh_test, AUnitThatLeavesTheBattleWhenCuredDoesNotStopTheWalk)
{
    auto leaving = foe(enemy_kind), staying = foe(enemy_kind);
    hold(*leaving, {droppable});
    hold(*staying, {droppable});
    // The change of the first unit takes it off the battle, as a withdrawal does.
    halvex::battle::condition_sink_fn_t withdrawal{[&](act::action_t&, unit_t& u, const logic::condition_ids_t&,
                                                       const logic::condition_ids_t&, const logic::condition_ids_t&) {
        if (u.id == leaving->id) battle->units.erase(u.id);
    }};
    logic::set_condition_sink(&withdrawal);
    const info::skillinf_t row = row_of(5, droppable, 0, 1);
    logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
    logic::targets_t targets;
    refresh.after_compute(targets, 2);
    EXPECT_FALSE(battle->units.contains(leaving->id));
    EXPECT_FALSE(staying->holds_condition(droppable)) << "the unit after the one that left";
    EXPECT_EQ(targets.size(), 2u);
}

TEST_F(refresh_test, APlainRowDoesNothingAfterTheTargets)
{
    hold(*hero, {droppable});
    const info::skillinf_t row = row_of(5, droppable);
    logic::refresh_t refresh(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
    logic::targets_t targets;
    refresh.after_compute(targets, 2);
    EXPECT_TRUE(hero->holds_condition(droppable));
    EXPECT_TRUE(targets.empty());
}

TEST_F(refresh_test, TheAiCountsOnlyTargetsAPlainRowWouldCure)
{
    auto holder = foe(enemy_kind), exempt = foe(exempt_kind), disguised = foe(enemy_kind), bare_only = foe(enemy_kind);
    hold(*holder, {droppable, kept});
    hold(*exempt, {droppable});
    hold(*disguised, {droppable, disguised_target});
    hold(*bare_only, {bare});
    struct case_t {
        const char* name;
        const unit_t* target;
        info::skillinf_t row;
        std::int32_t expected;
    };
    const case_t cases[] = {
        {"holds the named condition", holder.get(), row_of(5, droppable), 0},
        {"lacks the named condition", holder.get(), row_of(5, droppable_b), 2},
        {"holds a droppable condition", holder.get(), row_of(5, every), 0},
        {"holds only a bare condition", bare_only.get(), row_of(5, every), 2},
        {"a side row", holder.get(), row_of(5, droppable, 0, 1), 2},
        {"an exempt kind", exempt.get(), row_of(5, droppable), 2},
        {"a disguised enemy", disguised.get(), row_of(5, droppable), 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::refresh_ai_check(*hero, *c.target, c.row, 0), c.expected);
    }
}

} // namespace

// Through the executor: the side refresh's added targets stay valid to the use's closing.
class refresh_use_test : public logic_battle_fixture {
protected:
    static constexpr std::int32_t ahead = 0x22100001, side_refresh = 0x22000070, cured = 0x24000040;
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btSkill", 88,
                    {record_builder(88)
                         .i32(0, side_refresh)
                         .i32(8, info::skillinf_t::shows_own_id)
                         .i32(12, ahead)
                         .i32(28, 5)
                         .i32(32, cured)
                         .i32(40, 1)
                         .u32(84, 0x20)});
        write_table("btPassive", 48, {passive(cured, 7).u8(44, 0x01)});
        write_table("btCondition", 54, {condition_row(cured)});
        make_battle();
    }
};

TEST_F(refresh_use_test, AnAreaRefreshCuresTheFoesBeyondItsRangeAndTheUseCloses)
{
    const auto p = hero({5, 5}, 2);
    const auto ahead_foe = foe(enemy_kind, {6, 5}), far_foe = foe(enemy_kind, {12, 12});
    for (const auto& u : {p, ahead_foe, far_foe})
        u->add_condition(*info::find_conditioninf(cured), 3);

    logic::use_t use(::find_skillinf_by_key(side_refresh));
    act::order_list_t list;
    std::shared_ptr<act::action_t> order;
    logic::pre_rolls_t rolls;
    std::uint8_t flags = 0x03;
    const std::int32_t result = logic::execute_action(list, order, *p, use, {.rolls = &rolls, .use_flags = &flags});
    EXPECT_EQ(result, logic::executed::done);
    EXPECT_FALSE(ahead_foe->holds_condition(cured));
    EXPECT_FALSE(far_foe->holds_condition(cured)) << "beyond the range, on the chosen side";
    EXPECT_TRUE(p->holds_condition(cured)) << "the user's own side is left alone";
}
