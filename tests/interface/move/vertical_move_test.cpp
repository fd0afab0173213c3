#include "interface/facade.h"
#include "interface/move/copyable_holder.h"
#include "interface/move/move_fixture.h"
#include "interface/move/vertical_move.h"
#include "sprite/puppet/puppet.h"

#include <cmath>
#include <memory>

namespace halvex::Interface::testing {
namespace {

class vertical_moves : public move_fixture {
protected:
    actor_t& actor_at_height(std::int32_t unit_id, float height)
    {
        add_actor(unit_id);
        actor_t& actor = *implement->find_actor(unit_id);
        actor.set_position({10.0f, height, -5.0f});
        return actor;
    }
};

TEST_F(vertical_moves, HeightsFollowTheirCurvesAtFixedTimesAndLeaveXAndZAlone)
{
    const struct {
        const char* name;
        std::shared_ptr<driver::node_t> (*make)(implement_t&);
        float start;
        // (ticks of dt, height after them, finished)
        double dt;
        struct {
            int ticks;
            float height;
            bool finished;
        } checks[3];
    } cases[] = {
        {"launch: 60 after 0.1549 s",
         [](implement_t& i) -> std::shared_ptr<driver::node_t> { return make_launch(i, 7); },
         0.0f,
         0.1549193338482967 / 4,
         {{2, 30.0f, false}, {1, 45.0f, false}, {1, 60.0f, true}}},
        {"toss of 10 over 0.4 s, span 1",
         [](implement_t& i) -> std::shared_ptr<driver::node_t> { return make_toss(i, 7, 10.0f, 0.4, 1.0); },
         0.0f,
         0.1,
         {{1, 7.5f, false}, {1, 10.0f, false}, {2, 0.0f, true}}},
        {"toss ending at the peak with span 0.5",
         [](implement_t& i) -> std::shared_ptr<driver::node_t> { return make_toss(i, 7, 10.0f, 0.4, 0.5); },
         0.0f,
         0.1,
         {{2, 7.5f, false}, {1, 9.375f, false}, {1, 10.0f, true}}},
        // 38 steps of 1/120 s: two per sub-step of 1/59 s, the remainder banked.
        {"subside from 60 lands on the 38th step",
         [](implement_t& i) -> std::shared_ptr<driver::node_t> { return make_subside(i, 7, 1.0); },
         60.0f,
         sub_step,
         {{1, float(60.0 - 9.80665 / 120 * 3), false},
          {17, float(60.0 - 9.80665 / 120 * 36 * 37 / 2), false},
          {1, 0.0f, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_t& actor = actor_at_height(7, c.start);
        const auto move = c.make(*implement);
        implement->primary_container()->push(move);
        tick(0.0);
        EXPECT_FALSE(move->finished());
        tick(c.dt, false);
        for (const auto& check : c.checks) {
            for (int i = 0; i < check.ticks; ++i)
                tick(c.dt);
            EXPECT_NEAR(actor.position().y, check.height, 2e-4);
            EXPECT_EQ(move->finished(), check.finished);
        }
        EXPECT_EQ(actor.position().x, 10.0f);
        EXPECT_EQ(actor.position().z, -5.0f);
    }
}

TEST_F(vertical_moves, AFallTakesTwoStepsPerSubStepAndBanksTheRest)
{
    actor_at_height(7, 60.0f);
    const auto fall = push(make_subside(*implement, 7, 1.0));
    tick();
    EXPECT_NEAR(fall->velocity, 9.80665 * 2 / 120, 1e-12);
    EXPECT_NEAR(fall->time_bank, sub_step - 2.0 / 120, 1e-12);
    const auto clamped = make_subside(*implement, 7, -1.0);
    EXPECT_EQ(clamped->time_scale, 2.220446049250313e-16);
}

TEST_F(vertical_moves, ADropHidesTheShadowOnceAtTheFloorAndFallsIntoThePit)
{
    actor_t& actor = actor_at_height(7, 0.0f);
    actor.puppet->set_shadow({0.0f, 0.0f, 0.0f}, 1.0f, 100.0f);
    ASSERT_NE(actor.puppet->impl().shadow, nullptr);
    const auto drop = push(make_drop(*implement, 7, 1.0));
    tick(0.0);
    EXPECT_EQ(actor.puppet->impl().shadow, nullptr) << "at the floor on its first tick";
    ASSERT_NE(drop->below_floor_level, nullptr);
    const auto level = drop->below_floor_level;
    int ticks = 0;
    while (!drop->finished() && ticks < 200) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(actor.position().y, -52.5f);
    EXPECT_EQ(drop->below_floor_level, nullptr);
    EXPECT_EQ(level.use_count(), 1) << "released at the end";
}

TEST_F(vertical_moves, AHiscaleFollowsTheHeightUntilItsWatchedObjectGoes)
{
    actor_t& actor = actor_at_height(7, 0.0f);
    auto watched = std::make_shared<int>(0);
    const auto hiscale = push(make_hiscale(*implement, 7, watched, 60.0f, 1.5f));
    const struct {
        const char* name;
        float height, scale;
    } cases[] = {
        {"on the floor", 0.0f, 1.0f},
        {"a quarter of the peak", 15.0f, 1.25f},
        {"at the peak", 60.0f, 1.5f},
        // The root of a negative height has no value: below the floor counts as on it.
        {"below the floor", -5.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actor.set_position({0.0f, c.height, 0.0f});
        tick();
        EXPECT_FLOAT_EQ(actor.scale_multiplier, c.scale);
        EXPECT_FLOAT_EQ(actor.puppet->impl().horizontal_factor, c.scale);
    }
    actor.set_position({0.0f, 60.0f, 0.0f});
    tick();
    watched.reset();
    tick();
    EXPECT_TRUE(hiscale->finished());
    EXPECT_EQ(actor.scale_multiplier, 1.0f);
    EXPECT_EQ(actor.puppet->impl().horizontal_factor, 1.0f);
}

TEST_F(vertical_moves, ABlurSpawnsFadingAfterimagesWhileItsWatchedObjectLives)
{
    give_copyable_puppet(core, actor_at_height(7, 0.0f));
    auto watched = std::make_shared<int>(0);
    const std::size_t before = core.suiciders.size();
    const auto blur = push(make_blur(*implement, 7, watched));
    tick(0.01);
    ASSERT_EQ(core.suiciders.size(), before + 1) << "the first advancing tick spawns";
    tick(0.01);
    tick(0.01);
    EXPECT_EQ(core.suiciders.size(), before + 2) << "one every 0.025 s";
    EXPECT_NEAR(blur->countdown, 0.02, 1e-12);

    watched.reset();
    tick(0.01);
    EXPECT_FALSE(blur->finished()) << "not before the countdown runs out";
    tick(0.015);
    EXPECT_TRUE(blur->finished());
    EXPECT_EQ(core.suiciders.size(), before + 2);
    for (int i = 0; i < 30; ++i)
        tick(0.01);
    EXPECT_EQ(core.suiciders.size(), before) << "each afterimage goes after 0.3 s";
}

TEST_F(vertical_moves, AnAfterimageStartsBluishAtThreeQuartersAndDarkensAsItFades)
{
    actor_t& actor = actor_at_height(7, 0.0f);
    give_copyable_puppet(core, actor);
    const auto image = std::make_shared<blur_t::fadeout_t>(actor.puppet->clone());
    const struct {
        double r;
        double alpha;
        int v;
    } cases[] = {{0.0, 0.75, 128}, {0.5, 0.375, 88}, {1.0, 0.0, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        image->apply(c.r);
        EXPECT_DOUBLE_EQ(puppet_opacity(*image->puppet), c.alpha);
        EXPECT_FLOAT_EQ(image->tint->r, float(c.v) / 255.0f);
        EXPECT_FLOAT_EQ(image->tint->g, float(c.v) / 255.0f);
        EXPECT_EQ(image->tint->b, 1.0f);
        EXPECT_EQ(image->tint->a, 1.0f);
    }
}

TEST_F(vertical_moves, MovesOfAMissingActorFinishAndHiscaleLeavesTheScale)
{
    actor_t& actor = actor_at_height(7, 30.0f);
    auto watched = std::make_shared<int>(0);
    const auto hiscale = push(make_hiscale(*implement, 7, watched, 60.0f, 1.5f));
    const auto blur = push(make_blur(*implement, 7, watched));
    const auto fall = push(make_subside(*implement, 7, 1.0));
    tick(0.0);
    const float scale = actor.scale_multiplier;
    EXPECT_NE(scale, 1.0f);
    const auto puppet = actor.puppet;
    implement->actors.erase(7);
    tick();
    EXPECT_TRUE(hiscale->finished());
    EXPECT_TRUE(blur->finished());
    EXPECT_TRUE(fall->finished());
    EXPECT_EQ(puppet->impl().horizontal_factor, scale) << "the scale is left as it was";
}

TEST_F(vertical_moves, TheBattlesLaunchAndDropRunThroughTheFacade)
{
    actor_t& rising = actor_at_height(6, 0.0f);
    actor_t& landing = actor_at_height(7, 2.0f);
    actor_t& falling = actor_at_height(8, 0.0f);
    implement_facade_t facade;
    facade.implement = implement.get();
    facade.primary = implement->primary_container().get();
    facade.primary_container.push(facade.launch(6));
    facade.primary_container.push(facade.subside(7, 1.0));
    facade.primary_container.push(facade.drop(8, 0.5));
    facade.play();
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(rising.position().y, 60.0f);
    EXPECT_EQ(landing.position().y, 0.0f) << "a launch set above its cell lands on it";
    EXPECT_LT(falling.position().y, 0.0f);
    EXPECT_GT(falling.position().y, -52.5f) << "at half the time scale the pit takes longer";
}

} // namespace
} // namespace halvex::Interface::testing
