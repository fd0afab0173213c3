#include "interface/command/wait.h"
#include "interface/presentation_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface::testing {
namespace {

class waits : public presentation_fixture {
protected:
    // Frames of one sub-step in the states of the battle process.
    static core::frame_context_t suspended()
    {
        auto f = frame();
        f.window_active = false;
        f.pause_inactive = true;
        return f;
    }
    static core::frame_context_t held()
    {
        auto f = frame();
        f.held = true;
        return f;
    }
    static core::frame_context_t behind_another_process()
    {
        auto f = frame();
        f.on_top = false;
        return f;
    }

    // Pushes the node into the primary container and steps until it finishes; the sub-step it
    // finished on (1 = the first after the push), or 0 when it had not after `limit` steps.
    int steps_until_finished(const driver::node_ptr& node, int limit = 200)
    {
        implement->primary_container()->push(node);
        if (node->finished()) return -1;
        for (int i = 1; i <= limit; ++i) {
            step();
            if (node->finished()) return i;
        }
        return 0;
    }
};

TEST_F(waits, AWaitFinishesOnTheSubStepItsTimeRunsOutButNeverAtItsStart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        const char* name;
        double seconds;
        int sub_step;
    };
    const row rows[] = {
        {"half a second at 1/59 s", 0.5, 30},
        {"a tenth", 0.1, 6},
        {"one sub-step", 1.0 / 59.0, 1},
        {"zero", 0.0, 1},
        {"negative", -2.0, 1},
        {"NaN", nan, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(steps_until_finished(implement->wait_time(r.seconds)), r.sub_step)
            << "-1: it finished inside its start, 0: not at all";
    }
}

TEST_F(waits, WaitsFollowTheFrameStatesOfTheBattle)
{
    struct row {
        const char* name;
        core::frame_context_t frame;
        double seconds;
        bool gate;
        bool finished;
        double remaining;
    };
    const row rows[] = {
        {"suspended, time used up", suspended(), 0.0, true, false, 0.0},
        {"held, time left", held(), 0.1, true, false, 0.1},
        {"held, time used up", held(), 0.0, true, true, 0.0},
        {"another process on top, facade gate", behind_another_process(), 0.0, true, true, -1.0 / 59.0},
        {"another process on top, playing gate", behind_another_process(), 0.0, false, false, 0.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        auto wait = std::make_shared<wait_time_t>(implement.get(), r.seconds, r.gate);
        implement->primary_container()->push(wait);
        for (int i = 0; i < 5; ++i)
            core.update(r.frame);
        EXPECT_EQ(wait->finished(), r.finished);
        EXPECT_DOUBLE_EQ(wait->remaining, r.remaining);
        step();
        EXPECT_EQ(wait->finished(), r.seconds <= 0.0) << "a normal sub-step ends a wait with its time used up";
    }
}

TEST_F(waits, AWatchFinishesAtTheFirstAdvancingTickAfterItsObjectHasGone)
{
    auto token = std::make_shared<int>(0);
    auto watch = implement->wait_watch(token);
    auto never_set = implement->wait_watch({});
    implement->primary_container()->push(watch)->push(logging("after the token"));
    implement->primary_container()->push(never_set)->push(logging("after nothing"));
    EXPECT_EQ(joined(), "") << "not inside its start, even with nothing to watch";
    core.update(suspended());
    EXPECT_EQ(joined(), "") << "a suspended battle finishes no watch";
    step();
    EXPECT_EQ(joined(), "after nothing");
    step();
    token.reset();
    EXPECT_FALSE(watch->finished());
    core.update(held());
    EXPECT_EQ(joined(), "after nothing after the token") << "held time still advances";
}

TEST_F(waits, AJoinOnAnyUnitWaitsForARunningOddWaitButNotForAPlainWatch)
{
    for (const bool odd : {false, true}) {
        SCOPED_TRACE(odd ? "odd wait" : "plain watch");
        log.clear();
        auto token = std::make_shared<int>(0);
        auto wait = odd ? implement->odd(token) : implement->wait_watch(token);
        implement->primary_container()->push(wait);
        implement->join_actor(5)->push(logging("joined"));
        step();
        step();
        EXPECT_EQ(joined(), odd ? "" : "joined");
        token.reset();
        step();
        step();
        EXPECT_EQ(joined(), "joined");
    }
}

TEST_F(waits, TheScriptEventWaitFinishesOnceTheQueueHasDrainedWhileTheBattlePlays)
{
    script_events.push_back({});
    auto wait = implement->wait_adv();
    implement->primary_container()->push(wait)->push(logging("drained"));
    step();
    EXPECT_EQ(joined(), "") << "an event is still queued";
    script_events.clear();
    core.update(held());
    core.update(behind_another_process());
    EXPECT_EQ(joined(), "") << "only a playing battle runs its script events";
    step();
    EXPECT_EQ(joined(), "drained");

    auto headless = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    auto without_queue = headless->wait_adv();
    headless->primary_container()->push(without_queue);
    step();
    EXPECT_TRUE(without_queue->finished()) << "no queue, nothing to wait for";
}

TEST_F(waits, TheWaitDriveFiresOnceThePrimaryContainerHasNoLiveCommand)
{
    struct row {
        const char* name;
        int primary_ticks;   // a command of that many ticks in the primary container (0: none)
        int secondary_ticks; // the same in the secondary container
        core::frame_context_t frame;
        int fires_on;
    };
    const row rows[] = {
        {"idle", 0, 0, frame(), 1},
        {"idle and suspended", 0, 0, suspended(), 1},
        {"a command of three sub-steps", 3, 0, frame(), 4},
        {"only the secondary busy", 0, 5, frame(), 1},
        {"both busy", 2, 5, frame(), 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.primary_ticks)
            implement->primary_container()->push(
                std::make_shared<timed_t>(log, "primary", r.primary_ticks, implement.get()));
        if (r.secondary_ticks)
            implement->secondary_container()->push(
                std::make_shared<timed_t>(log, "secondary", r.secondary_ticks, implement.get()));
        int calls = 0, fired_on = 0;
        // Dropped at once: the core keeps the drive until it has fired.
        implement->wait_drive([&calls] { ++calls; });
        for (int i = 1; i <= 8; ++i) {
            core.update(r.frame);
            if (calls && !fired_on) fired_on = i;
        }
        EXPECT_EQ(fired_on, r.fires_on);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(core.suiciders.size(), 0u) << "the drive removed itself";
    }
}

TEST_F(waits, AHeldWaitDriveFiresAtMostOnceAndAnEmptyOneOnlyRemovesItself)
{
    int calls = 0;
    auto kept = implement->wait_drive([&calls] { ++calls; });
    auto empty = implement->wait_drive(nullptr);
    EXPECT_EQ(core.suiciders.size(), 2u);
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(calls, 1) << "still held by the caller, still ticked, but fired once";
    EXPECT_EQ(core.suiciders.size(), 0u);
}

TEST_F(waits, AWaitDriveThatOutlivesThePresentationCallsNothing)
{
    int calls = 0;
    implement->primary_container()->push(std::make_shared<timed_t>(log, "running", 0, implement.get()));
    implement->wait_drive([&calls] { ++calls; });
    implement.reset();
    step();
    step();
    EXPECT_EQ(calls, 0) << "the battle whose turn it reports is gone";
    EXPECT_EQ(core.suiciders.size(), 0u);
}

TEST_F(waits, SyncAfterWaitsInTheSecondaryContainerForTheChainBehindItsNode)
{
    auto& primary = *implement->primary_container();
    auto running = primary.push(std::make_shared<timed_t>(log, "running", 2, implement.get()));
    implement->sync_after(running)->push(logging("synced"));
    EXPECT_FALSE(implement->secondary_container()->empty()) << "the wait runs in the secondary container";
    step();
    EXPECT_EQ(joined(), "running+");
    step();
    EXPECT_EQ(joined(), "running+ running- synced") << "released behind the node, seen in the same pass";

    log.clear();
    auto done = primary.push(implement->call({}));
    implement->sync_after(done)->push(logging("behind a finished node"));
    implement->sync_after(nullptr)->push(logging("behind nothing"));
    EXPECT_EQ(joined(), "") << "the releases ran, the waits finish at their first tick";
    step();
    EXPECT_EQ(joined(), "behind a finished node behind nothing");
}

} // namespace
} // namespace halvex::Interface::testing
