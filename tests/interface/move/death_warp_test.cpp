#include "interface/actor/fader.h"
#include "interface/move/copyable_holder.h"
#include "interface/move/death_warp.h"
#include "interface/move/move_fixture.h"
#include "sprite/puppet/puppet.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace halvex::Interface::testing {
namespace {

// On a 10 by 8 floor cell (x, y) lies at world ((x - 5) * 5, 0, (3 - y) * 5).
// From (1, 1) facing east to (6, 2) facing south.
const warp_t::target_t there_and_back{.start_x = 1,
                                      .start_z = 1,
                                      .start_direction = 2,
                                      .destination_x = 6,
                                      .destination_z = 2,
                                      .destination_direction = 4};

class death_and_warp : public move_fixture {
protected:
    std::shared_ptr<warp_t> warp_record(std::int32_t unit_id, warp_t::target_t target, bool return_leg)
    {
        auto record = std::make_shared<warp_t>();
        record->unit_id = unit_id;
        *record->target = target;
        record->return_leg = return_leg;
        return record;
    }

    static float horizontal_scale(const actor_t& actor) { return actor.puppet->impl().horizontal_factor; }

    // The shrinking copies the warps left behind.
    std::vector<warp_t::executor_t::scale_down_t*> copies()
    {
        std::vector<warp_t::executor_t::scale_down_t*> found;
        core.suiciders.for_each([&found](const auto& node) {
            if (auto* copy = dynamic_cast<warp_t::executor_t::scale_down_t*>(&*node)) found.push_back(copy);
        });
        return found;
    }
};

TEST_F(death_and_warp, ADeathFadesTheActorOutThenRemovesItAndKeepsItsPuppetHidden)
{
    const struct {
        const char* name;
        bool at_once;
        double dt;
        int ticks_to_removal;
    } cases[] = {
        // 30 sub-steps of 1/59 s pass 0.5 s.
        {"a fade of half a second", false, sub_step, 30},
        {"at once", true, sub_step, 1},
        {"at once while the game time is held", true, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        const std::weak_ptr<actor_t> actor = implement->find_actor((add_actor(7), 7));
        const auto puppet = actor.lock()->puppet;
        const auto dead = make_dead(*implement, 7, c.at_once);
        implement->primary_container()->push(dead);

        tick(sub_step, false);
        EXPECT_NE(implement->find_actor(7), nullptr) << "nothing changes while the battle is suspended";
        int ticks = 0;
        while (implement->find_actor(7) && ticks < 100) {
            tick(c.dt);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks_to_removal);
        EXPECT_TRUE(dead->finished());
        EXPECT_EQ(dead->visibility, nullptr) << "the core keeps the value from now on";
        EXPECT_LE(puppet_opacity(*puppet), 0.0) << "the removed actor stays hidden";
    }
}

TEST_F(death_and_warp, ADeathWithoutAnActorFinishesAtOnce)
{
    add_actor(8);
    const auto dead = make_dead(*implement, 7, false);
    implement->primary_container()->push(dead);
    EXPECT_TRUE(dead->finished());
    tick();
    EXPECT_NE(implement->find_actor(8), nullptr) << "removes nothing";
}

TEST_F(death_and_warp, AWarpMovesTheActorTurnsItRaisesItsGroundAndPlaysItsSound)
{
    const struct {
        const char* name;
        std::int32_t x, z, direction;
        core::vec3_t position;
        float facing, ground;
    } cases[] = {
        {"facing south", 6, 2, 4, world(6, 2), float(std::numbers::pi), 0.5f},
        {"facing east", 6, 2, 2, world(6, 2), float(std::numbers::pi / 2), 2.0f},
        {"facing north-west", 6, 2, 7, world(6, 2), float(-std::numbers::pi / 4), 2.0f},
        // No angle and no place: the actor keeps its facing and that coordinate.
        {"no direction", 6, 2, 8, world(6, 2), 0.25f, 2.0f},
        {"a negative direction", 6, 2, -1, world(6, 2), 0.25f, 2.0f},
        {"unset cell", INT_MIN, INT_MIN, 8, world(1, 1), 0.25f, 2.0f},
        {"unset x", INT_MIN, 5, 0, {world(1, 1).x, 0.0f, world(6, 5).z}, 0.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        sounds.clear();
        actor_t& actor = actor_at(7, 1, 1);
        actor.facing = 0.25f;
        const auto record =
            warp_record(7, {.destination_x = c.x, .destination_z = c.z, .destination_direction = c.direction}, false);
        const auto executor = record->executor_for(actor);
        ASSERT_NE(executor, nullptr);
        EXPECT_EQ(record->executor_for(actor), executor) << "a second crossing reuses the live executor";
        EXPECT_EQ(actor.position().x, c.position.x);
        EXPECT_EQ(actor.position().y, 0.0f);
        EXPECT_EQ(actor.position().z, c.position.z);
        EXPECT_FLOAT_EQ(actor.facing, c.facing);
        EXPECT_FALSE(std::isnan(actor.puppet->impl().holder->yaw));
        EXPECT_EQ(actor.puppet->impl().default_pull, c.ground);
        EXPECT_EQ(sounds, (std::vector<std::string>{"sb036@1.000000"}));
    }
    add_actor(9);
    EXPECT_EQ(warp_record(7, {}, false)->executor_for(*implement->find_actor(9)), nullptr) << "another unit";
}

TEST_F(death_and_warp, TheActorGrowsBackWhileItsCopyShrinksAndAReturnWithinTheGrowStartsWhereItWas)
{
    actor_t& actor = actor_at(7, 1, 1);
    give_copyable_puppet(core, actor);
    actor.set_position({});
    actor.set_position(world(1, 1));
    const auto record = warp_record(
        7, {.start_x = 1, .start_z = 1, .destination_x = 6, .destination_z = 2, .destination_direction = 4}, true);
    auto executor = record->executor_for(actor);
    EXPECT_EQ(horizontal_scale(actor), 0.0f);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0]->copy->impl().position.x, world(1, 1).x) << "the copy stays where the actor was";
    for (int i = 0; i < 6; ++i)
        tick();
    const float reached = float(6 * sub_step / 0.2);
    EXPECT_NEAR(horizontal_scale(actor), reached, 1e-6);
    EXPECT_NEAR(copies()[0]->copy->impl().horizontal_factor, 1.0f - reached, 1e-6);

    executor.reset();
    ASSERT_EQ(copies().size(), 2u);
    EXPECT_NEAR(copies()[1]->start_scale, reached, 1e-6) << "the return's copy starts at the scale reached";
    EXPECT_NEAR(copies()[1]->copy->impl().horizontal_factor, reached, 1e-6);
    EXPECT_EQ(horizontal_scale(actor), 0.0f);
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ(horizontal_scale(actor), 1.0f) << "grown back, the factor released";
    EXPECT_TRUE(actor.scale_factors.empty());
    EXPECT_TRUE(copies().empty()) << "the copies are gone after 0.2 s";
}

TEST_F(death_and_warp, TheReturnLegTakesTheActorBackWithoutRaisingItsGround)
{
    actor_t& actor = actor_at(7, 1, 1);
    const auto record = warp_record(7, there_and_back, true);
    auto executor = record->executor_for(actor);
    EXPECT_EQ(actor.position().x, world(6, 2).x);
    executor.reset();
    EXPECT_EQ(actor.position().x, world(1, 1).x);
    EXPECT_EQ(actor.position().z, world(1, 1).z);
    EXPECT_FLOAT_EQ(actor.facing, float(std::numbers::pi / 2));
    EXPECT_EQ(actor.puppet->impl().default_pull, 0.0f);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(death_and_warp, AWarpThatBeginsWhileTheFaderHidesTheActorKeepsItHiddenUntilTheExecutorGoes)
{
    actor_t& actor = actor_at(7, 1, 1);
    auto hider = std::make_shared<int>(0);
    fade_out(actor, hider, fade_spec_t::at_once(true), fade_spec_t::at_once(true), 0);
    tick();
    ASSERT_TRUE(actor.fader->is_active());

    const auto record = warp_record(7, there_and_back, true);
    auto executor = record->executor_for(actor);
    ASSERT_NE(executor->hold, nullptr);
    hider.reset();
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(puppet_opacity(*actor.puppet), 0.0) << "the hold keeps the actor hidden";

    const std::weak_ptr<double> hold = executor->hold;
    executor.reset();
    EXPECT_TRUE(hold.expired());
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_GT(puppet_opacity(*actor.puppet), 0.0);
}

TEST_F(death_and_warp, TheFacadesWarpKeepsTheExecutorUntilTheWatchedObjectGoes)
{
    actor_t& actor = actor_at(7, 1, 1);
    EXPECT_NE(std::dynamic_pointer_cast<driver::dummy_t>(make_warp(*implement, 7, nullptr, nullptr)), nullptr);

    const auto record = warp_record(7, {.destination_x = 6, .destination_z = 2, .destination_direction = 4}, false);
    auto watched = std::make_shared<int>(0);
    implement->primary_container()->push(make_warp(*implement, 7, record, watched));
    EXPECT_EQ(actor.position().x, world(6, 2).x);
    tick();
    EXPECT_FALSE(record->executor.expired());
    watched.reset();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE(record->executor.expired());
}

TEST_F(death_and_warp, AWarpStillHeldWhenTheBattleEndsTakesNoReturnLeg)
{
    actor_t& actor = actor_at(7, 1, 1);
    auto hider = std::make_shared<int>(0);
    fade_out(actor, hider, fade_spec_t::at_once(true), fade_spec_t::at_once(true), 0);
    tick();
    const auto record = warp_record(7, there_and_back, true);
    const auto watched = std::make_shared<int>(0);
    implement->primary_container()->push(make_warp(*implement, 7, record, watched));
    ASSERT_FALSE(record->executor.expired());
    sounds.clear();
    implement.reset();
    EXPECT_TRUE(record->executor.expired());
    EXPECT_TRUE(sounds.empty());
}

} // namespace
} // namespace halvex::Interface::testing
