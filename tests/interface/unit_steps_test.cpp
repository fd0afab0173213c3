#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "interface/actor/facing.h"
#include "interface/facade.h"
#include "interface/move/horizontal_move.h"
#include "interface/presentation_fixture.h"
#include "testing/recording_interface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace halvex::Interface::testing {
namespace {

namespace act = battle::act;

// The act playback over a presentation on a 10 by 8 floor: cell (x, y) lies at world
// ((x - 5) * 5, 0, (3 - y) * 5).
class unit_steps_test : public presentation_fixture {
protected:
    unit_steps_test() : saved_dimensions(stratum::dimensions)
    {
        stratum::set_dimensions(10, 8);
        install_move_makers();
        facade.implement = implement.get();
        facade.waits = implement.get();
        facade.steps = implement.get();
        facade.primary = implement->primary_container().get();
        facade.secondary = implement->secondary_container().get();
    }
    ~unit_steps_test() override
    {
        set_move_makers(nullptr);
        stratum::dimensions = saved_dimensions;
    }

    actor_ptr actor_at(std::int32_t unit_id, std::int32_t x, std::int32_t y)
    {
        add_actor(unit_id);
        actor_ptr actor = implement->find_actor(unit_id);
        actor->set_position({float(x - 5) * 5.0f, 0.0f, float(3 - y) * 5.0f});
        actor->set_cell({x, y});
        return actor;
    }

    void play(const act::order_list_t& orders) { act::play_orders(orders, facade, state); }

    void steps_for(double seconds)
    {
        for (double t = 0.0; t < seconds; t += core::core_t::sub_step_seconds)
            step();
    }

    static std::shared_ptr<act::move_t> step_of(std::int32_t unit_id, std::int32_t x, std::int32_t y, std::int32_t dir,
                                                std::int32_t followed)
    {
        auto move = std::make_shared<act::move_t>();
        move->unit = act::unit_id_t(unit_id);
        move->x = x;
        move->y = y;
        move->dir = dir;
        move->player = followed != 0;
        move->value = followed;
        return move;
    }

    stratum::dimensions_t saved_dimensions;
    implement_facade_t facade;
    act::playback_state_t state;
};

TEST_F(unit_steps_test, AStepTurnsTheActorAndRunsItToTheCellAtThePace)
{
    const actor_ptr player = actor_at(7, 2, 2);
    play({step_of(7, 3, 2, 2, 7)});
    // The step starts once the actor has shown what it still shows: its watch notices that
    // in the sub-step after the join.
    step();
    step();
    EXPECT_EQ(implement->camera_follow.followed.lock(), player) << "the player's step is followed";
    EXPECT_FLOAT_EQ(player->facing, facing_of_direction(2));
    EXPECT_TRUE(under_horizontal_move(*player));

    steps_for(0.1);
    EXPECT_GT(player->position().x, -13.5f) << "under way";
    EXPECT_LT(player->position().x, -11.5f) << "under way";
    steps_for(0.15);
    EXPECT_FALSE(under_horizontal_move(*player));
    EXPECT_EQ(player->position().x, -10.0f);
}

TEST_F(unit_steps_test, AUnitsStepsRunInSequenceAndItsRemovalWaitsForThem)
{
    const actor_ptr rat = actor_at(8, 5, 5);
    auto gone = std::make_shared<act::del_unit_actor_t>();
    gone->target = gone->unit = 8;
    gone->wait_lane = 2; // behind the unit's commands in the primary lane
    play({step_of(8, 5, 4, 0, 0), step_of(8, 5, 3, 0, 0), gone});
    ASSERT_EQ(implement->find_actor(8), rat) << "the removal waits for the steps";
    EXPECT_EQ(implement->camera_follow.followed.lock(), nullptr) << "only the player's steps are followed";

    // One step after the other: the rat walks on steadily (two runs at once would pull it back
    // to the second step's start).
    float z = rat->position().z;
    for (int i = 0; i < 200 && implement->find_actor(8); ++i) {
        step();
        EXPECT_GE(rat->position().z, z) << "sub-step " << i;
        z = rat->position().z;
    }
    EXPECT_EQ(implement->find_actor(8), nullptr);
    EXPECT_EQ(rat->position().z, 0.0f) << "it left from the end of its second step";
}

TEST_F(unit_steps_test, ADefeatedUnitsActorVanishesOnceItHasShownItsStep)
{
    const actor_ptr rat = actor_at(8, 5, 5);
    auto defeated = std::make_shared<act::dead_to_hide_t>();
    defeated->target = defeated->unit = 8;
    defeated->wait_lane = 2; // behind the unit's commands in the primary lane
    defeated->flag = true;   // quiet: no pose, no call, no wait
    play({step_of(8, 5, 4, 0, 0), defeated});
    steps_for(0.1);
    EXPECT_EQ(implement->find_actor(8), rat) << "still walking";
    steps_for(0.3);
    EXPECT_EQ(implement->find_actor(8), nullptr);
    EXPECT_EQ(rat->position().z, -5.0f);
}

TEST_F(unit_steps_test, StepTimesKeepOtherUnitsInTimeWithThePlayer)
{
    const double root2 = std::numbers::sqrt2;
    struct case_t {
        const char* name;
        std::int32_t dir;
        double own_time;
        bool player;
        std::int32_t mode;
        std::int32_t kind_before;
        double seconds;
        std::int32_t kind_after;
    } const cases[] = {
        {"the player's straight step", 2, NAN, true, 0, 0, 0.25, -1},
        {"the player's diagonal step", 1, NAN, true, 0, -1, 0.25, 1},
        {"the player's fast steps", 2, NAN, true, 2, 0, 0.25 * 0.3233333333333333, -1},
        {"a straight step after a diagonal player step", 2, NAN, false, 0, 1, 0.25 * root2 * 0.9999, 1},
        {"a diagonal step after a straight player step", 3, NAN, false, 0, -1, 0.25 / root2 * 0.9999, -1},
        {"a diagonal step after a diagonal player step", 3, NAN, false, 0, 1, 0.25 * 0.9999, 1},
        {"a hurried step", 2, NAN, false, 1, 0, 0.25 * 0.49 * 0.9999, 0},
        {"a unit's own time, straight", 2, 0.5, false, 1, 1, 0.5 * 0.9999, 1},
        {"a unit's own time covers a diagonal step", 5, 0.5, false, 0, 0, 0.5 / root2 * 0.9999, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        act::move_t step;
        step.dir = c.dir;
        step.step_time = c.own_time;
        step.player = c.player;
        step.mode = c.mode;
        act::playback_state_t pace;
        pace.player_step_kind = c.kind_before;
        EXPECT_NEAR(act::step_seconds(step, pace), c.seconds, 1e-9);
        EXPECT_EQ(pace.player_step_kind, c.kind_after);
    }
}

} // namespace
} // namespace halvex::Interface::testing
