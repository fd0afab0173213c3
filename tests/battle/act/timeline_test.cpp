#include "battle/act/timeline.h"
#include "interface/presentation_fixture.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface::testing {
namespace {

using battle::act::timeline_pair_t;
using battle::act::timeline_t;

// A recording facade whose waits are a headless presentation's.
struct waits_facade_t : recording_interface_t {
    node_ptr wait_time(double seconds) override
    {
        if (at) return at->wait_time(seconds);
        return recording_interface_t::wait_time(seconds);
    }
    implement_t* at = nullptr;
};

// Timelines over a facade whose waits are a headless presentation's.
class timelines : public presentation_fixture {
protected:
    timelines() { facade.at = implement.get(); }

    // A base that has already run: what is pushed behind it starts at once.
    driver::node_ptr started_base() { return implement->primary_container()->push(implement->call({})); }

    // Steps until the node finishes; the sub-step it finished on, or 0.
    int steps_until_finished(const driver::node_ptr& node, int limit = 200)
    {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (node->finished()) return i;
        }
        return 0;
    }

    waits_facade_t facade;
};

TEST_F(timelines, OneWaitPerExactTime)
{
    timeline_t line(&facade, started_base());
    const auto a = line.node_at(0.3);
    EXPECT_EQ(line.node_at(0.3).get(), a.get()) << "the same time shares its wait";
    EXPECT_NE(line.node_at(0.30000001).get(), a.get()) << "times are compared exactly";
    EXPECT_NE(line.node_at(0.0).get(), a.get());
    EXPECT_EQ(line.node_at(-0.0).get(), line.node_at(0.0).get());
    EXPECT_EQ(line.waits.size(), 3u);

    timeline_t fresh(&facade, started_base());
    const auto at_nan = fresh.node_at(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(fresh.node_at(0.3).get(), at_nan.get()) << "a NaN key would match every later time";
    EXPECT_EQ(fresh.node_at(0.0).get(), at_nan.get()) << "a NaN time is the wait of 0 it behaves as";
}

TEST_F(timelines, WaitsCountFromTheBaseAndKeepTheirNodesAfterFinishing)
{
    auto running = std::make_shared<timed_t>(log, "base", 3, implement.get());
    timeline_t line(&facade, implement->primary_container()->push(running));
    const auto tenth = line.node_at(0.1);
    tenth->push(logging("at 0.1"));
    EXPECT_FALSE(tenth->started()) << "waits start when the base finishes";
    EXPECT_EQ(steps_until_finished(tenth), 3 + 5)
        << "0.1 s is six ticks at 1/59 s, the first in the sub-step the base finished";
    EXPECT_EQ(joined(), "base+ base- at 0.1");

    EXPECT_EQ(line.node_at(0.1).get(), tenth.get()) << "the finished wait is kept";
    line.node_at(0.1)->push(logging("late"));
    EXPECT_EQ(joined(), "base+ base- at 0.1 late") << "a push behind a finished wait starts at once";
}

TEST_F(timelines, AdvancingAPairMovesBothBasesBehindNewWaitsSideFirst)
{
    timeline_pair_t pair{timeline_t(&facade, started_base()), timeline_t(&facade, started_base())};
    const auto early = pair.main.node_at(0.2);
    pair.advance(facade, 1.0);
    EXPECT_TRUE(pair.main.waits.empty());
    EXPECT_TRUE(pair.side.waits.empty());
    pair.main.base->push(logging("main at 1.0"));
    pair.side.base->push(logging("side at 1.0"));

    const auto later_main = pair.main.node_at(0.2);
    const auto later_side = pair.side.node_at(0.2);
    EXPECT_NE(later_main.get(), early.get()) << "later times count from the new base";
    ASSERT_GT(steps_until_finished(pair.main.base), 0);
    EXPECT_EQ(joined(), "side at 1.0 main at 1.0") << "the side's wait was made and started first";
    EXPECT_TRUE(early->finished());
    EXPECT_TRUE(later_main->started());
    EXPECT_TRUE(later_side->started());
    EXPECT_FALSE(later_main->finished()) << "the 0.2 s wait runs from the end of the 1.0 s one";
    EXPECT_EQ(steps_until_finished(later_main), 11) << "twelve ticks, the first in the same sub-step";
}

TEST_F(timelines, WhatStartsAtZeroRunsAheadOfTheSmallestLaterTimeAskedForFirst)
{
    // A motionless action's outcome comes the least time after its announcement: both waits
    // end in the first sub-step, and the announcement's must still come first.
    auto running = std::make_shared<timed_t>(log, "base", 1, implement.get());
    timeline_t line(&facade, implement->primary_container()->push(running));
    line.node_at(std::numeric_limits<double>::denorm_min())->push(logging("outcome"));
    line.node_at(0.0)->push(logging("announcement"));
    ASSERT_GT(steps_until_finished(line.node_at(std::numeric_limits<double>::denorm_min())), 0);
    EXPECT_EQ(joined(), "base+ base- announcement outcome");

    timeline_pair_t pair{timeline_t(&facade, started_base()), timeline_t(&facade, started_base())};
    pair.advance(facade, 0.1);
    pair.side.node_at(std::numeric_limits<double>::denorm_min())->push(logging("later"));
    pair.side.node_at(0.0)->push(logging("first"));
    ASSERT_GT(steps_until_finished(pair.side.node_at(std::numeric_limits<double>::denorm_min())), 0);
    EXPECT_EQ(joined(), "base+ base- announcement outcome first later") << "also after the bases moved on";
}

TEST_F(timelines, WithoutAPresentationTheWaitsLastTheirSecondsOfDrive)
{
    recording_interface_t bare;
    timeline_t line(&bare, bare.primary_lane().push(nullptr));
    line.node_at(0.5)->push(logging("at 0.5"));
    int frames = 0;
    while (joined().empty() && frames < 100) {
        bare.primary_lane().drive(1.0 / 59.0);
        ++frames;
    }
    EXPECT_EQ(frames, 31) << "the base ends at the first drive, then 30 frames make half a second";
}

} // namespace
} // namespace halvex::Interface::testing
