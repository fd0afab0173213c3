#include "battle/act/aura_orders.h"
#include "battle/unit/logic.h"
#include "presentation_fixture.h"

#include <functional>
#include <stdexcept>

using namespace halvex::battle;
using namespace halvex::battle::act;
using namespace presentation;

class AuraOrdersTest : public presentation_fixture {
protected:
    // Reports the calls of check_aura_change's callback.
    struct probe_t {
        int calls = 0;
        bool last = false;
        std::function<void(bool)> callback()
        {
            return [this](bool on) {
                ++calls;
                last = on;
            };
        }
    };
    bool check(unit::unit_t& u, probe_t& probe)
    {
        return logic::check_aura_change(*b, u, *u.logic(), probe.callback());
    }
    template <class Order> const Order& at(const order_list_t& list, std::size_t i)
    {
        const auto* o = dynamic_cast<const Order*>(list.at(i).get());
        EXPECT_NE(o, nullptr) << "order " << i << " is of another class";
        return *o;
    }
};

TEST_F(AuraOrdersTest, TheAuraOfPassive79FollowsTheAuraObjectsAndPoisonRainAndReportsOnlyChanges)
{
    enter_with({passive(enemy_kind, logic::aura_passive)});
    const auto e = enemy({3, 3});
    probe_t probe;
    EXPECT_TRUE(check(*e, probe)) << "a first evaluation records the aura off";
    EXPECT_EQ(probe.calls, 1);
    EXPECT_FALSE(probe.last);
    EXPECT_EQ(e->logic()->mark, -1);
    EXPECT_FALSE(check(*e, probe)) << "nothing changed";

    const auto stone = object(logic::aura_object_id, {3, 3});
    EXPECT_TRUE(check(*e, probe));
    EXPECT_TRUE(probe.last);
    EXPECT_EQ(e->logic()->mark, 1);

    b->lowers.remove(stone->id);
    b->field_effects.poison_rain = std::make_unique<std::int32_t>(3);
    EXPECT_FALSE(check(*e, probe)) << "the rain keeps the aura on";
    b->field_effects.poison_rain.reset();
    EXPECT_TRUE(check(*e, probe));
    EXPECT_FALSE(probe.last);
    EXPECT_EQ(probe.calls, 3);

    // A unit of several cells looks at every object in its area.
    e->set_area({3, 3, 5, 5});
    object(logic::aura_object_id, {4, 4});
    EXPECT_TRUE(check(*e, probe));
    EXPECT_TRUE(probe.last);
}

TEST_F(AuraOrdersTest, AUnitWithoutPassive79IsLookedAtOnlyWhileItsAuraWasOn)
{
    enter_with();
    object(logic::aura_object_id, {5, 5});
    for (const std::int32_t mark : {0, -1}) {
        SCOPED_TRACE(mark);
        player->logic()->mark = mark;
        probe_t probe;
        EXPECT_FALSE(check(*player, probe));
        EXPECT_EQ(probe.calls, 0);
        EXPECT_EQ(player->logic()->mark, mark);
    }
    player->logic()->mark = 1; // the passive was lost
    probe_t probe;
    EXPECT_TRUE(check(*player, probe));
    EXPECT_FALSE(probe.last);
    EXPECT_EQ(player->logic()->mark, -1);

    player->logic()->mark = 1;
    EXPECT_THROW(logic::check_aura_change(*b, *player, *player->logic(), {}), std::bad_function_call);
    EXPECT_EQ(player->logic()->mark, -1) << "the state is recorded before the callback is called";
}

TEST_F(AuraOrdersTest, ThePassesGiveEveryUnitItsMarksThenTheAurasThatChanged)
{
    enter_with({passive(enemy_kind, 32, 7, 3), passive(enemy_kind, 32, 3, 0), passive(enemy_kind, 95, 5),
                passive(enemy_kind, 95, 0), passive(enemy_kind, 119, 0, 0, 2.0f),
                passive(enemy_kind, logic::aura_passive)});
    const auto e = enemy({3, 3});
    object(logic::aura_object_id, {3, 3});
    const float factor = e->passive_factor();
    const auto pid = unit_id_t(player->id), eid = unit_id_t(e->id);

    order_list_t first;
    logic::emit_aura_updates(*b, first);
    ASSERT_EQ(first.size(), 4u) << "two condition orders, then the auras first worked out";
    EXPECT_EQ(at<actor_condition_t>(first, 0).target, pid);
    EXPECT_TRUE(at<actor_condition_t>(first, 0).ids.empty());
    EXPECT_TRUE(at<actor_condition_t>(first, 0).marks.empty());
    const auto& marks = at<actor_condition_t>(first, 1);
    EXPECT_EQ(marks.target, eid);
    EXPECT_EQ(marks.ids, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(marks.marks, (condition_marks_t{{5, factor}}));
    EXPECT_EQ(at<change_aura_t>(first, 2).target, pid);
    EXPECT_FALSE(at<change_aura_t>(first, 2).state);
    const auto& aura = at<change_aura_t>(first, 3);
    EXPECT_EQ(aura.target, eid);
    EXPECT_TRUE(aura.state);
    EXPECT_EQ(aura.kind, 2);
    EXPECT_EQ(aura.value, factor);
    for (const auto& o : first) {
        const auto& t = dynamic_cast<const toppable_t&>(*o);
        EXPECT_EQ(t.unit, 0u) << "no subject: the orders play beside every sequence";
        EXPECT_TRUE(t.parallel);
        EXPECT_FALSE(t.chain);
    }

    order_list_t second;
    logic::emit_aura_updates(*b, second);
    ASSERT_EQ(second.size(), 2u) << "the conditions again, no aura without a change";

    b->lowers.clear();
    order_list_t bound;
    logic::emit_aura_updates_for(*b, bound, *player);
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_FALSE(at<change_aura_t>(bound, 2).state);
    for (const auto& o : bound)
        EXPECT_EQ(dynamic_cast<const toppable_t&>(*o).unit, pid) << "every order plays in the subject's sequence";

    const auto action = make(user_of(player), act_rows::row(0x22000010));
    object(logic::aura_object_id, {3, 3});
    logic::emit_aura_update_sos(*b, *action);
    ASSERT_EQ(action->suborders.size(), 3u);
    const auto* so = dynamic_cast<const actor_condition_so*>(action->suborders[1].get());
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->unit_id, eid);
    EXPECT_EQ(so->ids, (std::vector<std::int32_t>{3, 7}));
    EXPECT_FALSE(so->flag);
    const auto* aura_so = dynamic_cast<const change_aura_so*>(action->suborders[2].get());
    ASSERT_NE(aura_so, nullptr);
    EXPECT_EQ(aura_so->unit_id, eid);
    EXPECT_TRUE(aura_so->state);
}

TEST_F(AuraOrdersTest, OneUnitsRefreshAndTheBoundAuraOrder)
{
    enter_with({passive(enemy_kind, logic::aura_passive)});
    const auto e = enemy({3, 3});
    order_list_t list;
    logic::refresh_unit_aura(*b, *e, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(dynamic_cast<const actor_condition_t*>(list[0].get()), nullptr);
    EXPECT_FALSE(at<change_aura_t>(list, 1).state);
    logic::refresh_unit_aura(*b, *e, list);
    EXPECT_EQ(list.size(), 3u) << "an unchanged aura adds only the condition order";

    for (const bool non_parallel : {false, true}) {
        SCOPED_TRACE(non_parallel);
        order_list_t one;
        logic::emit_change_aura(one, *e, true, non_parallel);
        const auto& o = at<change_aura_t>(one, 0);
        EXPECT_EQ(o.unit, unit_id_t(e->id));
        EXPECT_EQ(o.target, unit_id_t(e->id));
        EXPECT_EQ(o.parallel, !non_parallel);
        EXPECT_FALSE(o.chain);
        EXPECT_TRUE(o.state);
    }

    const auto other = make_actor_condition_for(player.get(), *e, 9, {1}, {});
    EXPECT_EQ(other->units, (std::vector<unit_id_t>{unit_id_t(e->id), unit_id_t(player->id)}));
    EXPECT_FALSE(other->parallel);
    const auto alone = make_actor_condition_for(nullptr, *e, 9, {1}, {});
    EXPECT_EQ(alone->unit, unit_id_t(e->id));
    EXPECT_TRUE(alone->parallel);
}

TEST_F(AuraOrdersTest, TheCheckAndRefreshBindsAChangeToTheUnitThenRefreshesItInEveryCase)
{
    enter_with({passive(enemy_kind, logic::aura_passive)});
    const auto e = enemy({3, 3});
    object(logic::aura_object_id, {3, 3});
    order_list_t list;
    logic::check_and_refresh_aura(*b, list, *e);
    ASSERT_EQ(list.size(), 2u) << "the change is recorded once, by the check";
    const auto& bound = at<change_aura_t>(list, 0);
    EXPECT_TRUE(bound.state);
    EXPECT_EQ(bound.unit, unit_id_t(e->id));
    EXPECT_FALSE(bound.parallel);
    EXPECT_NE(dynamic_cast<const actor_condition_t*>(list[1].get()), nullptr);

    order_list_t unchanged;
    logic::check_and_refresh_aura(*b, unchanged, *e);
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_NE(dynamic_cast<const actor_condition_t*>(unchanged[0].get()), nullptr);

    // A unit that never had the aura: the check stays silent, the refresh records it off.
    order_list_t never;
    logic::check_and_refresh_aura(*b, never, *player);
    ASSERT_EQ(never.size(), 2u);
    EXPECT_FALSE(at<change_aura_t>(never, 1).state);
    EXPECT_EQ(at<change_aura_t>(never, 1).unit, 0u) << "the refresh's aura order is not bound";
}
