// A unit's step and its marking time, played on the headless stage: the time a step takes
// beside the player's, what the step pushes around its run, and how long marking time holds
// the unit's sequence and its run motion.
#include "play_harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace play_harness;

namespace {

constexpr std::int32_t hero = 0x20000001, valet = 0x20000002;

std::shared_ptr<move_t> step_of(std::int32_t unit, std::int32_t dir, bool player)
{
    auto step = std::make_shared<move_t>();
    step->unit = unit;
    step->dir = dir;
    step->player = player;
    step->value = player ? unit : 0;
    return step;
}

// A stage whose actors all have a "RUN2" motion of the given length.
class run2_stage_t : public stage_interface_t {
public:
    double motion_length(std::int32_t, const std::string& motion) const override
    {
        return motion == "RUN2" ? run2 : 0.0;
    }
    double run2 = 0.0;
};

} // namespace

TEST(UnitSteps, EveryUnitsStepLastsAsLongAsThePlayersLast)
{
    const double root2 = std::numbers::sqrt2, hair = 0.9999;
    struct {
        const char* name;
        int player_dir; // -1: no player step before
        int dir;
        double step_time;
        std::int32_t mode;
        double seconds;
    } const cases[] = {
        {"no player step yet: the shared pace", -1, 1, NAN, 0, 0.25 * hair},
        {"diagonal after a straight player step", 0, 1, NAN, 0, 0.25 / root2 * hair},
        {"straight after a diagonal player step", 1, 2, NAN, 0, 0.25 * root2 * hair},
        {"straight after a straight player step", 0, 4, NAN, 0, 0.25 * hair},
        {"the unit's own time, diagonal: the whole step takes it", 0, 3, 0.5, 0, 0.5 / root2 * hair},
        {"hurried", 0, 2, NAN, 1, 0.25 * 0.49 * hair},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playback_state_t state;
        if (c.player_dir >= 0) {
            EXPECT_DOUBLE_EQ(step_seconds(*step_of(hero, c.player_dir, true), state), 0.25) << "the player's pace";
        }
        const auto step = step_of(valet, c.dir, false);
        step->step_time = c.step_time;
        step->mode = c.mode;
        EXPECT_DOUBLE_EQ(step_seconds(*step, state), c.seconds);
    }

    // The fastest class on the player's step still records the step's shape.
    playback_state_t state;
    const auto fast = step_of(hero, 1, true);
    fast->mode = 2;
    EXPECT_DOUBLE_EQ(step_seconds(*fast, state), 0.25 * 0.3233333333333333);
    EXPECT_EQ(state.player_step_kind, 1);
}

TEST(UnitSteps, AValetsStepHoldsFastForwardUntilItsRunHasFinished)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a valet's step" : "an enemy's step");
        stage_interface_t iface;
        playback_state_t state;
        play_context_t context{iface, state};
        const auto step = step_of(valet, 2, false);
        step->valet = held;
        step->play(context);
        context.finish();
        iface.run(0.1);
        std::vector<std::string> names;
        for (const span_t& s : iface.spans)
            if (s.name != "watch_units") names.push_back(s.name); // the context's own sync
        const std::vector<std::string> hold{"hold_fast_forward", "release_later"};
        EXPECT_EQ(names, held ? hold : std::vector<std::string>{});
    }
}

TEST(UnitSteps, MarkingTimeHoldsTheSequenceAMomentAndTheRunMotionLonger)
{
    struct {
        double run2;
        double motion_held;
    } const cases[] = {{1.0, 0.5}, {0.5, 0.375}, {0.3, 0.3}, {0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("RUN2 of " + std::to_string(c.run2) + " s");
        run2_stage_t iface;
        iface.run2 = c.run2;
        playback_state_t state;
        play_context_t context{iface, state};
        const auto still = std::make_shared<still_t>();
        still->unit = hero;
        still->value = -1;
        still->play(context);
        context.finish();
        iface.run(1.5);
        const auto find = [&](const std::string& name, double length) -> const span_t* {
            for (const span_t& s : iface.spans)
                if (s.name == name && (length < 0.0 || std::abs(s.end - s.start - length) < 2 * frame)) return &s;
            return nullptr;
        };
        const span_t* start = find("release_later", -1.0);
        ASSERT_NE(start, nullptr);
        EXPECT_NEAR(start->start, 0.0, 2 * frame) << "the start token goes as the unit's sequence starts";
        const span_t* motion = find("set_motion", -1.0);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(std::get<1>(motion->call.args<&Interface::interface_t::set_motion>()), 10) << "the run motion";
        EXPECT_NE(find("wait_time", 0.275), nullptr) << "the unit's sequence is held";
        EXPECT_NEAR(iface.spans.back().start, c.motion_held, 2 * frame) << "the run motion ends";
        EXPECT_EQ(iface.spans.back().name, "release_later");
    }
}
