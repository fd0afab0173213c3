// Swaps carry a puppet along half a circle once their watched object has gone: a trading pair
// ends on each other's place, a single swap fades a unit out or in on a small loop. A unit wait
// finishes when its watched object expires.
#include "interface/actor/actor.h"
#include "interface/move/copyable_holder.h"
#include "interface/move/swap.h"
#include "interface/presentation_fixture.h"
#include "sprite/puppet/puppet.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace halvex::Interface::testing {
namespace {

// A 10 by 8 floor.
class swap_test : public presentation_fixture {
protected:
    swap_test() : saved_dimensions(stratum::dimensions) { stratum::set_dimensions(10, 8); }
    ~swap_test() override { stratum::dimensions = saved_dimensions; }

    actor_t& actor_at(std::int32_t unit_id, float x, float y)
    {
        add_actor(unit_id);
        actor_t& actor = *implement->find_actor(unit_id);
        actor.puppet = std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("SWAPPED"), 1.0f,
                                                          std::make_unique<testing::copyable_holder_t>(), true);
        const D3DXVECTOR3 w = stratum::grid_to_world({x, y});
        actor.set_position({w.x, 0.0f, w.z});
        return actor;
    }
    void tick(double dt)
    {
        advancer::input_gate_t gate = core::make_input_gate(frame(), dt);
        core.advancers.advance_all(gate);
    }
    static void expect_at(const actor_t& actor, float x, float y)
    {
        const auto p = drawn_grid_point(actor);
        EXPECT_NEAR(p.x, x, 1e-4f);
        EXPECT_NEAR(p.z, y, 1e-4f);
    }

    stratum::dimensions_t saved_dimensions;
};

TEST_F(swap_test, ATradingPairCirclesIntoEachOthersPlacesOrAroundTheGivenPoint)
{
    struct case_t {
        float px, py;
        float a_half_x, a_half_y, a_end_x, b_half_x, b_half_y;
    };
    // A stands at (3, 4), B at (5, 4).
    for (const case_t& c :
         {case_t{5, 4, 4, 5, 5, 4, 3}, case_t{6, 4, 4.5f, 5.5f, 6, 4, 3}, case_t{NAN, NAN, 4, 5, 5, 4, 3}}) {
        SCOPED_TRACE(c.px);
        implement->actors.clear();
        actor_t& a = actor_at(1, 3, 4);
        actor_t& b = actor_at(2, 5, 4);
        implement->primary_container()->push(make_trade_places_callback(*implement, 1, 2, {c.px, c.py}, {}, 1.0));
        tick(0.5);
        expect_at(a, c.a_half_x, c.a_half_y);
        expect_at(b, c.b_half_x, c.b_half_y);
        tick(0.5);
        expect_at(a, c.a_end_x, 4);
        expect_at(b, 3, 4);
        EXPECT_TRUE(implement->secondary_container()->empty()) << "both swaps finished";
        expect_at(a, c.a_end_x, 4);
        EXPECT_NEAR(a.position().x, stratum::grid_to_world({3, 4}).x, 1e-4f) << "the map position stays";
    }
}

TEST_F(swap_test, ASwapWaitsForItsWatchedObjectThenFadesOutOnASmallLoop)
{
    actor_t& actor = actor_at(7, 4, 4);
    auto watched = std::make_shared<int>(0);
    auto swap = std::make_shared<swap_t>(implement.get(), nullptr, 7, false, stratum::float_point_t{4, 3.8f},
                                         stratum::float_point_t{4, 4}, watched, 1.0);
    implement->secondary_container()->push(swap);
    tick(0.5);
    EXPECT_EQ(swap->elapsed, 0.0);
    EXPECT_TRUE(swap->needs_binding) << "nothing happens while the watched object lives";
    watched.reset();
    tick(0.25);
    ASSERT_TRUE(swap->fade);
    EXPECT_DOUBLE_EQ(*swap->fade, 0.75);
    EXPECT_NEAR(swap->radius, 0.2f, 1e-6f);
    tick(0.5);
    EXPECT_DOUBLE_EQ(*swap->fade, 0.25);
    tick(0.25);
    EXPECT_TRUE(swap->finished());
    expect_at(actor, 4, 4);
}

TEST_F(swap_test, ASwapWhoseActorIsGoneStillFinishesAfterItsDuration)
{
    auto swap = std::make_shared<swap_t>(implement.get(), nullptr, 99, true, stratum::float_point_t{4, 3.8f},
                                         stratum::float_point_t{4, 4}, std::weak_ptr<void>(), 0.5);
    implement->secondary_container()->push(swap);
    tick(0.25);
    EXPECT_FALSE(swap->finished());
    tick(0.25);
    EXPECT_TRUE(swap->finished());
}

TEST_F(swap_test, TheSwapCallbackMakesAnAppearingSwapOnlyForAUnitWithAnActor)
{
    actor_t& actor = actor_at(7, 2, 2);
    implement->primary_container()->push(make_swap_callback(*implement, 8, true, {2, 2}, {}, 1.0));
    EXPECT_TRUE(implement->secondary_container()->empty()) << "unit 8 has no actor";
    implement->primary_container()->push(make_swap_callback(*implement, 7, true, {2, 2}, {}, 1.0));
    EXPECT_FALSE(implement->secondary_container()->empty());
    tick(0.5);
    std::vector<double> fades;
    auto& opacities = actor.puppet->impl().opacities;
    if (opacities) opacities->each([&fades](double v) { fades.push_back(v); });
    ASSERT_EQ(fades.size(), 1u) << "bound by id: the swap fades the puppet";
    EXPECT_DOUBLE_EQ(fades[0], 0.5);
    tick(0.5);
    expect_at(actor, 2, 2);
}

TEST_F(swap_test, AUnitWaitFinishesOnceItsWatchedObjectExpires)
{
    actor_at(7, 2, 2);
    auto watched = std::make_shared<int>(0);
    auto wait = make_unit_wait(*implement, 7, watched);
    implement->primary_container()->push(wait);
    tick(1.0);
    EXPECT_FALSE(wait->finished());
    watched.reset();
    tick(0.0);
    EXPECT_TRUE(wait->finished()) << "on any sub-step, held or not";

    auto orphan = make_unit_wait(*implement, 8, std::make_shared<int>(0));
    implement->primary_container()->push(orphan);
    EXPECT_TRUE(orphan->finished()) << "a unit without an actor does not wait";
}

} // namespace
} // namespace halvex::Interface::testing
