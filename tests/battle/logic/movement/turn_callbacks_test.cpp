// The callbacks of a shown turn: the aura callbacks' pair and binding, and what the scope
// callbacks of the player's step and of a unit's move make of one visibility update, in order.
#include "battle/act/actor_suborders.h"
#include "battle/act/marker_suborders.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/movement/turn_callbacks.h"
#include "battle/unit/logic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

class turn_callbacks_test : public attack_fixture {
protected:
    act::action_t& action() { return act_for(*hero, *find_skillinf_by_key(attack_id)); }
    // One update: a unit to hide, a presentation object to let go and markers to show.
    logic::scoped_t update()
    {
        logic::scoped_t scoped;
        scoped.marker_state = hero->pc.get();
        scoped.newly_hidden.push_back({act::unit_id_t(7), {}});
        scoped.shown_tokens.push_back(std::make_shared<int>(3));
        scoped.seen_ids = {7};
        scoped.changed = true;
        return scoped;
    }
    std::vector<std::string> suborders()
    {
        std::vector<std::string> out;
        for (const auto& s : action().suborders) {
            if (const auto* hides = dynamic_cast<const act::hides_so<5>*>(s.get()))
                out.push_back(hides->flag ? "hides, flagged" : "hides");
            else if (dynamic_cast<const act::discard_objects_t<4>*>(s.get()))
                out.push_back("discard");
            else if (const auto* blind = dynamic_cast<const act::marker_blind_so*>(s.get()))
                out.push_back(blind->single ? "blind 1" : "blind 2");
            else if (dynamic_cast<const act::marker_so*>(s.get()))
                out.push_back("markers");
            else
                out.push_back("other");
        }
        return out;
    }
};

TEST_F(turn_callbacks_test, TheAuraCallbacksCarryThePairAndTheBinding)
{
    const logic::aura_so_cb_t in_action{action(), *hero};
    in_action(true);
    in_action(false);
    ASSERT_EQ(action().suborders.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* aura = dynamic_cast<const act::change_aura_so*>(action().suborders[i].get());
        ASSERT_NE(aura, nullptr);
        EXPECT_EQ(aura->unit_id, act::unit_id_t(hero->id));
        EXPECT_EQ(aura->kind, 2);
        EXPECT_EQ(aura->value, 1.0f) << "no passive 119: the factor is 1";
        EXPECT_EQ(aura->state, i == 0);
    }

    act::order_list_t orders;
    logic::aura_order_cb_t{orders, *hero, true}(true);
    logic::aura_order_cb_t{orders, *hero, false}(false);
    ASSERT_EQ(orders.size(), 2u);
    const auto* first = dynamic_cast<const act::change_aura_t*>(orders[0].get());
    const auto* second = dynamic_cast<const act::change_aura_t*>(orders[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->parallel) << "not parallel when asked";
    EXPECT_TRUE(first->state);
    EXPECT_TRUE(second->parallel);
    EXPECT_FALSE(second->state);
}

TEST_F(turn_callbacks_test, TheStepCountsItsBlindnessAndAUnitsMoveDoesNot)
{
    EXPECT_EQ(logic::view_mode({3, true}), 1);
    EXPECT_EQ(logic::view_mode({3, false}), 2);

    hero->pc->pair_count = 0;
    logic::step_scope_so_cb_t{action(), true, logic::view_mode({3, true}), false}(update());
    EXPECT_EQ(suborders(), (std::vector<std::string>{"hides, flagged", "discard", "blind 1", "markers"}));

    action().suborders.clear();
    logic::npc_move_scope_so_cb_t{action()}(update());
    EXPECT_EQ(suborders(), (std::vector<std::string>{"hides", "discard", "markers"}))
        << "a unit's move hands no blind count";
}

} // namespace
