#include "interface/move/horizontal_move.h"
#include "interface/move/move_fixture.h"
#include "sprite/puppet/puppet.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

constexpr std::int32_t unset = INT_MIN;

// A puppet body with motions of given lengths that records what it is asked to play.
class motion_holder_t : public puppet::holder_t {
public:
    explicit motion_holder_t(std::map<std::string, double> lengths) : lengths(std::move(lengths)) {}
    void collect_drawables(puppet::drawable_list_t&) override {}
    double variant_length(const std::string& name) override { return motion_length(name); }
    double motion_length(const std::string& name) override
    {
        const auto it = lengths.find(name);
        return it == lengths.end() ? 0.0 : it->second;
    }
    bool play_looped(const std::string& name, bool) override { return played("looped " + name); }
    bool play_looped_from(const std::string& name, double) override { return played("looped " + name); }
    bool play_times(const std::string& name, double, int count) override
    {
        return played("times " + name + " " + std::to_string(count));
    }
    void stop() override {}
    void advance(double) override {}
    void place(const render::prepare_context_t*, const float*, const float*, const float*, std::uint32_t) override {}
    void render(const puppet::pass_t&, int, const puppet::render_param_t&) override {}

    std::map<std::string, double> lengths;
    std::vector<std::string>* calls = nullptr;

private:
    bool played(const std::string& call)
    {
        if (calls) calls->push_back(call);
        return true;
    }
};

// Moves on a 10 by 8 floor: cell (x, y) lies at world ((x - 5) * 5, 0, (3 - y) * 5).
class horizontal_moves : public move_fixture {
protected:
    actor_t& actor_at(std::int32_t unit_id, std::int32_t x, std::int32_t y, const actorinf_t* kind = nullptr)
    {
        if (kind) {
            unit_actor_init_t init;
            init.unit_id = unit_id;
            actor_setup_t setup;
            setup.implement = implement.get();
            setup.record = kind;
            implement->actors[unit_id] = make_pre_shared<actor_t>(init, setup);
        } else {
            add_actor(unit_id);
        }
        actor_t& actor = *implement->find_actor(unit_id);
        actor.set_position(world(x, y));
        actor.set_cell({x, y});
        return actor;
    }

    // Ticks until the move finishes; the number of ticks it took.
    int tick_until_finished(const horizontal_move_t& move, int limit = 1000)
    {
        int n = 0;
        while (!move.finished() && n < limit) {
            tick();
            ++n;
        }
        return n;
    }
};

TEST_F(horizontal_moves, DurationsAreFixedOrPerCellAndTheMoveEndsOnTheFirstTickPastThem)
{
    const double below_zero = std::nextafter(0.0, -1.0);
    const struct {
        const char* name;
        bool run;
        double seconds;
        std::int32_t x, y;
        double duration, boost_at;
    } cases[] = {
        {"fly of 1 s boosts at 0.9 s", false, 1.0, 5, 2, 1.0, 0.9},
        {"fly of 0.1 s boosts halfway", false, 0.1, 5, 2, 0.1, 0.05},
        {"fly of 0 s boosts at once", false, 0.0, 5, 2, 0.0, below_zero},
        {"a negative fly time is 0", false, -2.0, 5, 2, 0.0, below_zero},
        {"run of 0.2 s per cell over 3 cells", true, 0.2, 5, 2, 0.6, 0.5},
        {"run over a 3-4-5 diagonal", true, 0.2, 5, 6, 1.0, 0.9},
        {"a negative speed is 0", true, -1.0, 5, 2, 0.0, below_zero},
        {"a run to its own cell", true, 0.5, 2, 2, 0.0, below_zero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_t& actor = actor_at(7, 2, 2);
        const stratum::grid_point_t cell{c.x, c.y};
        std::shared_ptr<horizontal_move_t> move;
        if (c.run)
            move = push(make_run(*implement, 7, cell, c.seconds));
        else
            move = push(make_fly(*implement, 7, cell, c.seconds));
        EXPECT_NEAR(move->duration, c.duration, 1e-6);
        EXPECT_NEAR(move->boost_at, c.boost_at, 1e-6);
        if (c.duration == 0.0) EXPECT_LT(move->boost_at, 0.0);
        EXPECT_EQ(actor.marker.last_cell[0], c.x) << "the logical cell changes when the move starts";
        EXPECT_EQ(actor.marker.last_cell[1], c.y);

        const int ticks = tick_until_finished(*move);
        EXPECT_GE(move->elapsed, move->duration);
        if (c.duration > 0.0)
            EXPECT_LT(move->elapsed - sub_step, move->duration) << "one tick too many";
        else
            EXPECT_EQ(ticks, 1);
        EXPECT_EQ(actor.position().x, world(c.x, c.y).x);
        EXPECT_EQ(actor.position().z, world(c.x, c.y).z);
    }
}

TEST_F(horizontal_moves, PositionIsLinearInXAndZAndKeepsHeightAndFacing)
{
    actor_t& actor = actor_at(7, 2, 2);
    actor.set_position({actor.position().x, 3.0f, actor.position().z}); // in the air
    actor.facing = 1.25f;
    const auto move = push(make_fly(*implement, 7, {5, 0}, 1.0));
    for (int i = 0; i < 20; ++i)
        tick();
    const double f = 20 * sub_step;
    EXPECT_NEAR(actor.position().x, -15.0 + 15.0 * f, 1e-4);
    EXPECT_NEAR(actor.position().z, 5.0 + 10.0 * f, 1e-4);
    EXPECT_EQ(actor.position().y, 3.0f);
    EXPECT_EQ(actor.facing, 1.25f);

    tick(sub_step, false);
    EXPECT_NEAR(move->elapsed, f, 1e-12) << "a sub-step that does not advance moves nothing";
    tick(0.0);
    EXPECT_NEAR(move->elapsed, f, 1e-12) << "held game time moves nothing";
}

TEST_F(horizontal_moves, AnUnsetTargetCoordinateKeepsTheActorsOwn)
{
    const struct {
        const char* name;
        stratum::grid_point_t cell;
        std::int32_t x, y;
    } cases[] = {
        {"x unset", {unset, 6}, 3, 6},
        {"y unset", {6, unset}, 6, 1},
        {"both unset", {unset, unset}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_t& actor = actor_at(7, 3, 1);
        const auto move = push(make_run(*implement, 7, c.cell, 0.1));
        tick_until_finished(*move);
        EXPECT_TRUE(move->finished());
        EXPECT_EQ(actor.position().x, world(c.x, c.y).x);
        EXPECT_EQ(actor.position().z, world(c.x, c.y).z);
        EXPECT_EQ(actor.marker.last_cell[0], c.x);
        EXPECT_EQ(actor.marker.last_cell[1], c.y);
    }
}

TEST_F(horizontal_moves, TheCoreIsBoostedOnceShortlyBeforeTheEndForTheRestPlusAFifth)
{
    const struct {
        const char* name;
        double seconds;
        int boost_tick;   // the tick at which elapsed first reaches boost_at
        int boost_frames; // frames of 1/59 s until the boost lapses
    } cases[] = {
        // 54 / 59 = 0.915 >= 0.9: (1 - 0.915) + 0.2 = 0.285 s, 17 frames.
        {"fly of 1 s", 1.0, 54, 17},
        // 0 + 0.2 s: 12 frames.
        {"fly of 0 s", 0.0, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_at(7, 2, 2);
        const auto move = push(make_fly(*implement, 7, {5, 2}, c.seconds));
        int ticks = 0;
        while (!core.boosted() && ticks < 100) {
            tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.boost_tick);
        EXPECT_TRUE(std::isinf(move->boost_at));
        int frames = 0;
        while (core.boosted() && frames < 100) {
            core.update(frame());
            ++frames;
        }
        EXPECT_EQ(frames, c.boost_frames);
    }
}

TEST_F(horizontal_moves, AnOvershootCarriesIntoTheActorsNextHorizontalMove)
{
    // Six sub-steps pass the end of this fly by 0.01 s.
    const double duration = 6 * sub_step - 0.01;
    actor_t& actor = actor_at(7, 2, 2);
    const auto first = push(make_fly(*implement, 7, {3, 2}, duration));
    const auto second = std::make_shared<fly_t>(implement.get(), 7, stratum::grid_point_t{4, 2}, 1.0);
    first->push(second);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_FALSE(first->finished());
    EXPECT_EQ(actor.overrun_carry, 0.0);
    tick();
    EXPECT_TRUE(first->finished());
    EXPECT_TRUE(second->started()) << "the follower starts in the tick its predecessor ends";
    EXPECT_EQ(actor.overrun_carry, 0.0) << "and takes the carry";
    EXPECT_GT(second->elapsed, 0.01 - 1e-9);

    const struct {
        const char* name;
        double carry, elapsed;
    } cases[] = {
        {"a small carry is taken whole", 0.01, 0.01},
        {"a large one as two sub-steps", 0.05, 1.0 / 30.0},
        {"none", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actor.overrun_carry = c.carry;
        const auto move = push(make_fly(*implement, 7, {6, 2}, 1.0));
        EXPECT_NEAR(move->elapsed, c.elapsed, 1e-12);
        EXPECT_EQ(actor.overrun_carry, 0.0);
    }
}

TEST_F(horizontal_moves, MarkersLiveExactlyWhileAMoveRunsAndTheCameraSeesThem)
{
    actor_t& actor = actor_at(7, 2, 2);
    // Expired markers at the back are dropped when a move claims one.
    for (int i = 0; i < 3; ++i)
        actor.move_markers.push_back(std::make_shared<int>(0));
    EXPECT_FALSE(under_horizontal_move(actor));
    const auto move = push(make_run(*implement, 7, {4, 2}, 0.1));
    EXPECT_EQ(actor.move_markers.size(), 1u);
    EXPECT_TRUE(under_horizontal_move(actor));
    tick_until_finished(*move);
    EXPECT_FALSE(under_horizontal_move(actor));
    EXPECT_EQ(move->move_token, nullptr);
}

TEST_F(horizontal_moves, AMoveWhoseActorIsGoneFinishesAndReleasesItsMarker)
{
    const auto missing = push(make_fly(*implement, 9, {4, 2}, 1.0));
    EXPECT_TRUE(missing->finished()) << "no actor at the start";

    actor_at(7, 2, 2);
    const auto move = push(make_run(*implement, 7, {4, 2}, 0.5));
    tick();
    implement->actors.erase(7);
    tick();
    EXPECT_TRUE(move->finished());
    EXPECT_EQ(move->move_token, nullptr);
    EXPECT_EQ(move->run_passive, nullptr);
    tick(); // still held: ticks on without an actor
}

TEST_F(horizontal_moves, AFinishedMoveStillHeldKeepsPlacingItsActor)
{
    actor_t& actor = actor_at(7, 2, 2);
    const auto move = push(make_fly(*implement, 7, {4, 2}, 0.05));
    tick_until_finished(*move);
    actor.set_position(world(0, 0));
    actor.overrun_carry = 0.0;
    tick();
    EXPECT_EQ(actor.position().x, world(4, 2).x);
    EXPECT_EQ(actor.position().z, world(4, 2).z);
    EXPECT_NEAR(actor.overrun_carry, move->elapsed - 0.05, 1e-12);
    EXPECT_TRUE(move->finished());
    EXPECT_EQ(move->move_token, nullptr) << "finishing again releases nothing new";
}

TEST_F(horizontal_moves, ARunLoopsItsMotionUnlessTheKindPlaysItOnce)
{
    static actorinf_t loops{.key = 2, .puppet_kind = 'S'};
    static actorinf_t once{.key = 3, .puppet_kind = 'S', .flags = 2};
    const struct {
        const char* name;
        const actorinf_t* kind;
        double run_length;
        bool looping;
    } cases[] = {
        {"flag clear", &loops, 0.4, true},
        {"flag set, short motion", &once, 0.4, false},
        {"flag set, motion of 10 s or more", &once, 10.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->actors.clear();
        actor_t& actor = actor_at(7, 2, 2, c.kind);
        std::vector<std::string> calls;
        auto holder = std::make_unique<motion_holder_t>(std::map<std::string, double>{{"RUN", c.run_length}});
        holder->calls = &calls;
        actor.puppet =
            std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("MOVER"), 1.0f, std::move(holder), true);
        actor.motion_passives.push_back(std::make_shared<int>(0));
        calls.clear();

        const auto move = push(make_run(*implement, 7, {8, 2}, 0.4)); // 1.2 s
        EXPECT_EQ(move->run_passive != nullptr, c.looping);
        EXPECT_TRUE(actor.motion_passives.empty());
        const bool played_once = std::find(calls.begin(), calls.end(), "times RUN 1") != calls.end();
        EXPECT_EQ(played_once, !c.looping);

        const std::weak_ptr<void> passive = move->run_passive;
        tick_until_finished(*move);
        EXPECT_EQ(move->run_passive, nullptr);
        if (!c.looping) continue;
        EXPECT_FALSE(passive.expired()) << "the loop lingers so that a following run can share it";
        for (int i = 0; i < 6; ++i)
            tick();
        EXPECT_TRUE(passive.expired());
    }
}

TEST_F(horizontal_moves, ARunThatACarryEndsAtItsStartHoldsNoMotion)
{
    actor_t& actor = actor_at(7, 2, 2);
    actor.overrun_carry = 0.01;
    const auto move = push(make_run(*implement, 7, {2, 2}, 0.3)); // its own cell: no time at all
    EXPECT_TRUE(move->finished());
    EXPECT_EQ(move->run_passive, nullptr);
    EXPECT_FALSE(under_horizontal_move(actor));
}

TEST_F(horizontal_moves, TheFacadeMakesFlyAndRun)
{
    recording_interface_t facade;
    EXPECT_EQ(facade.fly(7, 4, 2, 1.0), nullptr) << "no implement";
    facade.implement = implement.get();
    install_move_makers();
    const auto fly = std::dynamic_pointer_cast<fly_t>(facade.fly(7, 4, 2, 1.0));
    const auto run = std::dynamic_pointer_cast<run_t>(facade.run(7, unset, 2, 0.3));
    set_move_makers(nullptr);
    ASSERT_NE(fly, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(fly->duration, 1.0);
    EXPECT_EQ(fly->target_cell, (stratum::grid_point_t{4, 2}));
    EXPECT_EQ(run->duration, -0.3);
    EXPECT_EQ(run->target_cell, (stratum::grid_point_t{unset, 2}));
    EXPECT_EQ(facade.fly(7, 4, 2, 1.0), nullptr) << "no makers installed";
}

} // namespace
} // namespace halvex::Interface::testing
