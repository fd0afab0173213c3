#include "interface/actor/bogey.h"
#include "interface/fake_effects.h"
#include "interface/move/copyable_holder.h"
#include "interface/move/death_warp.h"
#include "interface/move/move_fixture.h"
#include "interface/move/path_move.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace halvex::Interface::testing {
namespace {

constexpr double nan_d = std::numeric_limits<double>::quiet_NaN();
// A NaN height leaves the step its default height.
constexpr float unset_height = std::numeric_limits<float>::quiet_NaN();

// On a 10 by 8 floor grid point (x, y) lies at world ((x - 5) * 5, 0, (3 - y) * 5).
class path_moves : public move_fixture {
protected:
    static void expect_at(const actor_t& actor, const core::vec3_t& p, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actor.position().x, p.x, tolerance);
        EXPECT_NEAR(actor.position().y, p.y, tolerance);
        EXPECT_NEAR(actor.position().z, p.z, tolerance);
    }
};

TEST_F(path_moves, AStepsFirstLegEndsAlongItsDirectionAndItsDefaultsFillNaN)
{
    const struct {
        const char* name;
        std::int32_t direction;
        float distance;
        float x, y; // the grid point the first leg ends at
    } cases[] = {
        {"north", 0, 1.0f, 4.0f, 3.0f},
        {"north-east goes along the diagonal", 1, 1.0f, 5.0f, 3.0f},
        {"east, two cells", 2, 2.0f, 6.0f, 4.0f},
        {"south-west", 5, 1.0f, 3.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = make_step_dir_plain(*implement, 7, {4, 4}, c.direction, {1.0f, unset_height}, {nan_d, nan_d},
                                              c.distance, nullptr, nullptr, nan_d);
        EXPECT_NEAR(step->target.x, world(c.x, c.y).x, 1e-4);
        EXPECT_NEAR(step->target.z, world(c.x, c.y).z, 1e-4);
        EXPECT_EQ(step->home.x, world(4, 4).x);
        EXPECT_EQ(step->back_duration, 0.1);
        EXPECT_EQ(step->out_duration, 2.2250738585072014e-308);
        EXPECT_EQ(step->back_at, 2.2250738585072014e-308);
        EXPECT_EQ(step->back_height, 0.75f);
    }
    const stratum::float_point_t aimed{7.0f, 1.0f};
    const auto explicit_step = make_step(*implement, 7, {4.0f, 4.0f}, 0.0f, std::nullopt, {-1.0f, -1.0f}, {-1.0, -1.0},
                                         1.0f, nullptr, &aimed, -1.0);
    EXPECT_EQ(explicit_step->target.x, world(7, 1).x);
    EXPECT_EQ(explicit_step->out_height, 0.0f);
    EXPECT_EQ(explicit_step->back_height, 0.0f);
    EXPECT_EQ(explicit_step->back_duration, 2.2250738585072014e-308);
}

TEST_F(path_moves, AStepGoesOutWaitsAndComesBackOnItsTimes)
{
    // Sub-steps of 1/32 s: out in 4, back from the 10th, home after 4 more.
    constexpr double dt = 1.0 / 32;
    actor_t& actor = actor_at(7, 4, 4);
    const auto step = push(make_step_dir_plain(*implement, 7, {4, 4}, 2, {2.0f, unset_height}, {4 * dt, 4 * dt}, 1.0f,
                                               nullptr, nullptr, 10 * dt));
    for (int i = 0; i < 2; ++i)
        tick(dt);
    EXPECT_GT(actor.position().y, 1.0f) << "hopping";
    for (int i = 0; i < 2; ++i)
        tick(dt);
    expect_at(actor, world(5, 4));
    for (int i = 0; i < 5; ++i)
        tick(dt);
    expect_at(actor, world(5, 4));
    for (int i = 0; i < 2; ++i)
        tick(dt);
    // Halfway through the second leg the smoothstep is at a half and the hop at its peak.
    expect_at(actor, {world(4.5f, 4).x, 1.5f, world(4.5f, 4).z});
    tick(dt);
    EXPECT_FALSE(step->finished());
    tick(dt);
    EXPECT_TRUE(step->finished());
    expect_at(actor, world(4, 4));
}

TEST_F(path_moves, AStepWithAReturnSpecEndsThereTurnedAndHoldsItsWarpAndCompanionsMeanwhile)
{
    actor_t& actor = actor_at(7, 4, 4);
    actor_t& bogey = actor_at(8, 5, 5);
    connect_bogey(actor, bogey);
    auto record = std::make_shared<warp_t>();
    record->unit_id = 7;
    *record->target = {.destination_x = 1, .destination_z = 1, .destination_direction = 4};
    const auto step = push(make_step_dir(*implement, 7, {4, 4}, 0, step_t::return_spec_t{{6.0f, 6.0f}, 2}, {1.0f, 1.0f},
                                         {0.05, 0.05}, 1.0f, record, nullptr, 0.1));
    tick();
    EXPECT_NE(step->warp_executor, nullptr);
    EXPECT_NE(step->follow_hold, nullptr);
    while (!step->finished())
        tick();
    expect_at(actor, world(6, 6));
    EXPECT_FLOAT_EQ(actor.facing, float(std::numbers::pi / 2));
    EXPECT_EQ(step->warp_executor, nullptr);
    EXPECT_TRUE(record->executor.expired());
    EXPECT_EQ(step->follow_hold, nullptr);

    const auto other =
        push(make_step_dir_plain(*implement, 8, {5, 5}, 0, {1.0f, 1.0f}, {0.05, 0.05}, 1.0f, record, nullptr, 0.1));
    tick();
    EXPECT_EQ(other->warp_executor, nullptr) << "the record is another unit's";
    implement->actors.erase(8);
    tick();
    EXPECT_TRUE(other->finished());
    EXPECT_EQ(other->follow_hold, nullptr);
}

TEST_F(path_moves, Move2TrailsSmokeEveryQuarterOfATwentiethAndTurnsAtTheEnd)
{
    fake_effects_t effects;
    actor_t& actor = actor_at(7, 2, 2);
    const auto move = push(make_move2(*implement, 7, {6, 2}, 4, 0.5, true));
    std::vector<int> puffed;
    for (int i = 1; i <= 8; ++i) {
        const std::size_t before = effects.dispatched().size();
        tick();
        if (effects.dispatched().size() > before) puffed.push_back(i);
    }
    EXPECT_EQ(puffed, (std::vector<int>{1, 2, 3, 5, 6, 8}));
    const dispatched_t& first = effects.dispatched().front();
    EXPECT_EQ(first.request.id, 2);
    EXPECT_EQ(first.creation_switch, 1);
    EXPECT_FLOAT_EQ(first.request.scale, float(6.0 - 5.0 * std::sqrt(1.0 / 29.5)));
    EXPECT_NEAR(actor.position().x, world(2, 2).x + 20.0f * 8 * sub_step / 0.5, 1e-4);

    while (!move->finished())
        tick();
    expect_at(actor, world(6, 2));
    EXPECT_FLOAT_EQ(actor.facing, float(std::numbers::pi));
}

TEST_F(path_moves, ReciproGoesOutHoldsAndGoesOn)
{
    // Sub-steps of 1/32 s; the hold ends 3/32 s after the way out, the way on takes 2/32 s.
    constexpr double dt = 1.0 / 32;
    const struct {
        const char* name;
        double t1;
        core::vec3_t after_first;
    } cases[] = {
        {"halfway out after the first tick", 2 * dt, world(3, 2)},
        {"no time out: at the via point at once", 0.0, world(4, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_t& actor = actor_at(7, 2, 2);
        const auto move = push(make_recipro(*implement, 7, {6, 2}, {4.0f, 2.0f}, c.t1, 3 * dt, 2 * dt));
        tick(dt);
        expect_at(actor, c.after_first);
        while (move->phase != 3 && !move->finished())
            tick(dt);
        EXPECT_EQ(move->phase, 3);
        expect_at(actor, world(4, 2));
        tick(dt);
        expect_at(actor, world(5, 2));
        tick(dt);
        EXPECT_TRUE(move->finished());
        expect_at(actor, world(6, 2));
    }
}

TEST_F(path_moves, ADynamicJumpLandsOnItsTargetAlongAnArcAboveTheLanding)
{
    // Neither puppet has locaters: the mover's own position lands on the target actor's.
    actor_t& actor = actor_at(7, 2, 2);
    actor_t& target = actor_at(8, 6, 2);
    target.set_position({world(6, 2).x, 4.0f, world(6, 2).z});
    const auto jump = push(make_dynamic(*implement, 7, 8, 0, 3.0f, 0.5));
    EXPECT_EQ(jump->target_locater, nullptr);
    double elapsed = 0.0;
    while (elapsed + sub_step < 0.25) {
        tick();
        elapsed += sub_step;
    }
    tick(0.25 - elapsed);
    EXPECT_NEAR(actor.position().y, 7.0f, 1e-4) << "the apex is the height above the landing";
    while (!jump->finished())
        tick();
    const core::vec3_t landed = target.position();
    expect_at(actor, landed);

    implement->actors.erase(8);
    const auto alone = push(make_dynamic(*implement, 7, 8, 0, 3.0f, 0.1));
    while (!alone->finished())
        tick();
    expect_at(actor, landed);
}

TEST_F(path_moves, ADynamicJumpPutsItsAnchorOnTheTargetsPointEvenWhenTheTargetMoves)
{
    actor_t& actor = actor_at(7, 2, 2);
    actor_t& target = actor_at(8, 6, 2);
    give_anchored_puppet(core, actor, {0.0f, 1.0f, 0.0f});
    give_anchored_puppet(core, target, {0.0f, 2.0f, 0.0f});
    const auto jump = push(make_dynamic(*implement, 7, 8, 0, 3.0f, 0.5));
    ASSERT_NE(jump->target_locater, nullptr);
    ASSERT_NE(jump->own_locater, nullptr);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_NEAR(jump->offset.y, -1.0f, 1e-5);
    const arc_t before = jump->arc;
    target.set_position(world(7, 2));
    tick();
    EXPECT_NE(jump->arc.a, before.a) << "re-fitted for the new landing";
    while (!jump->finished())
        tick();
    // The mover's anchor, one above its feet, ends on the target's point, two above its feet.
    expect_at(actor, {world(7, 2).x, 1.0f, world(7, 2).z});
}

} // namespace
} // namespace halvex::Interface::testing
