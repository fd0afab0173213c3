#include "interface/actor/attachments_fixture.h"
#include "interface/actor/hug.h"
#include "interface/facade.h"

#include <numbers>

namespace halvex::Interface::testing {
namespace {

class hugs : public attachments_fixture {
protected:
    void SetUp() override
    {
        attachments_fixture::SetUp();
        target = actor_at(1, {0, 0, 0});
        hugger = actor_at(2, {10, 0, 0});
    }
    std::shared_ptr<actor_t::hug_t> running() const { return hugger->hug.lock(); }
    // The render pass places the puppet once a frame; the headless core has none.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            step();
            if (const auto h = running()) h->prepare(nullptr);
        }
    }

    // The hugger comes from the east of the target: it rides on the target's east side, a
    // quarter turn round, in front (z + 0.75), raised by half the height range.
    static constexpr float side_x = 1.5f, side_y = 0.5f * 1.95f + 0.05f, side_z = 0.75f;

    std::shared_ptr<actor_t> target, hugger;
};

TEST_F(hugs, AnImmediateHugRidesBesideTheTargetFromTheFirstFrame)
{
    hug(*hugger, *target, true);
    running()->prepare(nullptr);
    EXPECT_EQ(running()->state, actor_t::hug_t::holding) << "no hop";
    expect_near_vec(puppet_position(*hugger), side_x, side_y, side_z);
    EXPECT_NEAR(hugger->puppet->impl().holder->yaw, 1.5f * std::numbers::pi_v<float>, 1e-5f) << "facing the target";
    ASSERT_EQ(hugger->hug_positions.size(), 1u);
    expect_near_vec(*hugger->hug_positions[0].lock(), side_x, side_y, side_z);

    // Seen from the target at (0, 0, 10) the hugger stands 135° round: it rides behind it.
    target->set_position({0, 0, 10});
    frame();
    const float r = 1.5f * std::numbers::sqrt2_v<float> / 2;
    expect_near_vec(puppet_position(*hugger), r, 0.75f * 1.95f + 0.05f, 10 - r - 0.75f);
}

TEST_F(hugs, ALiftHopsOverThreeTenthsOfASecondAndTheSameTargetKeepsTheHug)
{
    target->motion_passives.push_back(std::make_shared<int>(0));
    hug(*hugger, *target, false);
    EXPECT_TRUE(target->motion_passives.empty()) << "the hugged actor's commanded motion stops";
    const auto first = running();
    frame(steps_for(0.15));
    EXPECT_EQ(first->state, actor_t::hug_t::lifting);
    const core::vec3_t mid = puppet_position(*hugger);
    EXPECT_GT(mid.y, 2.9f) << "a hop of height 3 at mid-way";
    EXPECT_GT(mid.x, side_x);
    EXPECT_LT(mid.x, 10.0f);

    hug(*hugger, *target, false);
    EXPECT_EQ(running(), first) << "no second jump";
    frame(steps_for(0.15) + 1);
    EXPECT_EQ(first->state, actor_t::hug_t::holding);
    expect_near_vec(puppet_position(*hugger), side_x, side_y, side_z);
}

TEST_F(hugs, AReleaseHopsBackToTheHuggersPlaceAndGivesThePuppetBack)
{
    hugger->facing = 0.25f;
    hug(*hugger, *target, true);
    frame();
    hugger->set_position({20, 0, 0});
    EXPECT_NE(puppet_position(*hugger).x, 20.0f) << "the hug places a held puppet";

    running()->release(false);
    EXPECT_TRUE(hugger->is_held()) << "held until the hop back ends";
    frame(steps_for(0.3) + 1);
    EXPECT_FALSE(hugger->is_held());
    EXPECT_TRUE(hugger->hug.expired()) << "the hug removed itself";
    expect_near_vec(puppet_position(*hugger), 20, 0, 0);
    EXPECT_FLOAT_EQ(hugger->puppet->impl().holder->yaw, 0.25f);
    EXPECT_TRUE(hugger->hug_positions[0].expired());
}

TEST_F(hugs, AReleaseWhileLiftingPutsDownFromWhereThePuppetIs)
{
    hug(*hugger, *target, false);
    frame(steps_for(0.15));
    const core::vec3_t mid = puppet_position(*hugger);
    running()->release(false);
    EXPECT_EQ(running()->state, actor_t::hug_t::putting_down);
    running()->prepare(nullptr);
    expect_near_vec(puppet_position(*hugger), mid.x, mid.y, mid.z);
}

TEST_F(hugs, AnImmediateReleaseEndsAtOnceWithoutPuttingThePuppetBack)
{
    hug(*hugger, *target, true);
    frame();
    const core::vec3_t held = puppet_position(*hugger);
    running()->release(true);
    EXPECT_FALSE(hugger->is_held());
    step();
    expect_near_vec(puppet_position(*hugger), held.x, held.y, held.z);
}

TEST_F(hugs, AHugOutlivesNeitherActorBadly)
{
    hug(*hugger, *target, true);
    frame();
    const core::vec3_t held = puppet_position(*hugger);
    implement->actors.erase(1);
    target.reset();
    frame(3);
    // A gone target stops moving the puppet.
    expect_near_vec(puppet_position(*hugger), held.x, held.y, held.z);
    EXPECT_TRUE(hugger->is_held());

    const std::weak_ptr<actor_t::hug_t> h = running();
    implement->actors.erase(2);
    hugger.reset();
    step();
    EXPECT_TRUE(h.expired()) << "a gone hugger ends the hug";
}

TEST_F(hugs, TheFacadesHugsFindTheirActorsWhenTheyRun)
{
    implement->primary_container()->push(make_hug_callback(*implement, 2, 1, true));
    EXPECT_TRUE(hugger->is_held());
    implement->primary_container()->push(make_hug_callback(*implement, 2, 99, true));
    implement->primary_container()->push(make_hug_callback(*implement, 99, 1, true));
    EXPECT_TRUE(hugger->is_held()) << "a missing unit skips the work";
    implement->primary_container()->push(make_unhug_callback(*implement, 2));
    EXPECT_EQ(running()->state, actor_t::hug_t::putting_down);
    implement->primary_container()->push(make_hug_now_callback(*implement, 1, 2));
    EXPECT_TRUE(target->is_held());
}

TEST_F(hugs, TheBattlesRestoredHugAndUnhugRunThroughTheFacade)
{
    implement_facade_t facade;
    facade.implement = implement.get();
    facade.primary = implement->primary_container().get();
    facade.primary_container.push(facade.hug_at_once(2, 1));
    facade.play();
    EXPECT_TRUE(hugger->is_held()) << "a restored hug is in place at once";
    EXPECT_NE(running()->state, actor_t::hug_t::putting_down);
    facade.primary_container.push(facade.unhug(2));
    facade.play();
    EXPECT_EQ(running()->state, actor_t::hug_t::putting_down);
}

} // namespace
} // namespace halvex::Interface::testing
