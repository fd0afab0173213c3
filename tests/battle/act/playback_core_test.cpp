#include "battle/act/record_line.h"
#include "play_harness.h"

#include <gtest/gtest.h>

using namespace play_harness;

namespace {

constexpr std::int32_t a = 0x20000001, b = 0x20000002, c = 0x20000003;
// Joins and watches may each take a frame to pass on.
constexpr double join_slack = 3 * frame;

struct playback_stage_t {
    stage_interface_t iface;
    playback_state_t state;
    play_context_t context{iface, state};

    // Unit a is busy 1 s in the primary lane and 0.5 s in the secondary one; unit c 2 s in the
    // primary lane.
    void keep_units_busy()
    {
        iface.primary_lane().push(busy(iface, a, 1.0, "a primary"));
        iface.secondary_lane().push(busy(iface, a, 0.5, "a secondary"));
        iface.primary_lane().push(busy(iface, c, 2.0, "c primary"));
    }
};

} // namespace

TEST(PlaybackCore, TheNodeOfATopLevelOrderFollowsItsUnitsChainAndLane)
{
    struct {
        const char* name;
        unit_id_t unit;
        std::vector<unit_id_t> units;
        bool parallel;
        std::int32_t lane;
        double start;
    } const cases[] = {
        {"nobody, beside everything", 0, {}, true, 0, 0.0},
        {"nobody, after everything in the primary lane", 0, {}, false, 0, 2.0},
        {"a unit in sequence: after its primary commands", a, {}, false, 0, 1.0},
        {"a list in sequence: after every listed unit", 0, {a, c}, false, 0, 2.0},
        {"beside the flow, after the unit's secondary commands", a, {}, true, 0, 0.5},
        {"beside the flow, after the unit's primary commands", a, {}, true, 2, 1.0},
        {"a unit with nothing running starts at once", b, {}, false, 0, 0.0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        playback_stage_t stage;
        stage.keep_units_busy();
        named_order_t order("order");
        order.unit = t.unit;
        order.units = t.units;
        order.parallel = t.parallel;
        order.wait_lane = t.lane;
        order.play(stage.context);
        EXPECT_TRUE(order.had_context) << "the context is set while the order plays";
        EXPECT_EQ(order.context, nullptr);
        EXPECT_FALSE(order.pending);
        stage.iface.run(3.0);
        EXPECT_NEAR(stage.iface.start_of("order"), t.start, join_slack);
    }
}

TEST(PlaybackCore, AnOrderWithAUnitAndAListWaitsForAllOfThem)
{
    playback_stage_t stage;
    stage.keep_units_busy();
    named_order_t order("order");
    order.unit = c;
    order.units = {a};
    order.parallel = false;
    order.play(stage.context);
    EXPECT_EQ(order.unit, 0u);
    EXPECT_EQ(order.units, (std::vector<unit_id_t>{a, c}));
    stage.iface.run(3.0);
    EXPECT_NEAR(stage.iface.start_of("order"), 2.0, join_slack);
}

TEST(PlaybackCore, ChainedOrdersGoOnWhereTheUnitsLastOneEnded)
{
    playback_stage_t stage;
    named_order_t first("first", 1.0), other("other", 0.5), second("second"), listed("listed", 0.25),
        after_list("after list");
    for (named_order_t* o : {&first, &second, &other, &after_list}) {
        o->chain = true;
        o->parallel = false;
    }
    first.unit = second.unit = after_list.unit = a;
    other.unit = b;
    listed.units = {a, b};
    listed.chain = true;
    listed.parallel = false;
    first.play(stage.context);
    other.play(stage.context);
    second.play(stage.context);
    listed.play(stage.context);
    after_list.play(stage.context);
    stage.iface.run(3.0);
    EXPECT_NEAR(stage.iface.start_of("first"), 0.0, join_slack);
    EXPECT_NEAR(stage.iface.start_of("second"), 1.0, join_slack) << "behind the first, not the other unit's order";
    EXPECT_NEAR(stage.iface.start_of("after list"), stage.iface.start_of("listed") + 0.25, join_slack)
        << "a list records its end for each of its units";

    // A new playback starts the chain afresh.
    playback_stage_t fresh;
    named_order_t again("again");
    again.unit = a;
    again.chain = true;
    again.parallel = false;
    again.play(fresh.context);
    fresh.iface.run(0.5);
    EXPECT_NEAR(fresh.iface.start_of("again"), 0.0, join_slack);
}

TEST(PlaybackCore, MoveStepsRunSideBySideAndAStepAfterItsOwnWaitsInThePrimaryLane)
{
    playback_stage_t stage;
    stage.keep_units_busy();
    play_context_t& ctx = stage.context;
    push_command(stage.iface, ctx.move_node(a), busy(stage.iface, a, 0.3, "a step 1"));
    push_command(stage.iface, ctx.move_node(b), busy(stage.iface, b, 0.3, "b step 1"));
    push_command(stage.iface, ctx.move_node(a), busy(stage.iface, a, 0.3, "a step 2"));
    stage.iface.run(3.0);
    EXPECT_NEAR(stage.iface.start_of("a step 1"), 0.5, join_slack) << "only the secondary commands hold a first step";
    EXPECT_NEAR(stage.iface.start_of("b step 1"), 0.0, join_slack) << "another unit's step does not wait for it";
    EXPECT_NEAR(stage.iface.start_of("a step 2"), 1.0, join_slack)
        << "a second step waits for the unit's primary commands";
}

TEST(PlaybackCore, AnActionPausesAfterAWalkAndSharesANodeWithItsRepeats)
{
    playback_stage_t stage;
    play_context_t& ctx = stage.context;
    push_command(stage.iface, ctx.move_node(a), busy(stage.iface, a, 0.5, "walk"));
    const driver::node_ptr first = ctx.action_node(a, {}, 7, false);
    push_command(stage.iface, first, busy(stage.iface, a, 0.5, "blow"));
    EXPECT_EQ(ctx.action_node(a, {}, 7, false), first) << "the same action value reuses the node";
    const driver::node_ptr plain = ctx.action_node(a, {}, 0, false);
    EXPECT_NE(ctx.action_node(a, {}, 0, false), plain) << "value 0 never shares";
    push_command(stage.iface, plain, stage.iface.named("plain"));
    stage.iface.run(3.0);
    // An action waits for the units' secondary commands, not for the walk itself.
    EXPECT_NEAR(stage.iface.start_of("blow"), 0.25, join_slack) << "0.25 s after its node would start";
    EXPECT_NEAR(stage.iface.start_of("plain"), 0.0, join_slack) << "no pause after an action";
}

TEST(PlaybackCore, StepsWaitForTheLastPresentedAction)
{
    playback_stage_t stage;
    play_context_t& ctx = stage.context;
    // Before any action was presented nothing waits for a sync node.
    push_command(stage.iface, ctx.move_node(b), stage.iface.named("early step"));
    ctx.sync_node = make_stopper(stage.iface.primary_lane().push(busy(stage.iface, c, 1.0, "action")));
    push_command(stage.iface, ctx.move_node(a), stage.iface.named("step after"));
    stage.iface.run(2.0);
    EXPECT_NEAR(stage.iface.start_of("early step"), 0.0, join_slack);
    EXPECT_NEAR(stage.iface.start_of("step after"), 1.0, join_slack);
}

TEST(PlaybackCore, TheEnemyTurnSynchronisesOnlyUnderAHold)
{
    playback_stage_t stage;
    play_context_t& ctx = stage.context;
    on_enemy_t turn;
    ctx.sync_node = make_stopper(stage.iface.primary_lane().push(busy(stage.iface, c, 1.0, "x")));
    const node_ptr given = stage.iface.secondary_lane().push(nullptr);
    turn.context = &ctx;
    EXPECT_EQ(turn.play_on(stage.iface, given), given) << "no hold: the node stays";

    ctx.holding = true;
    const driver::node_ptr sync = ctx.sync_node;
    EXPECT_EQ(turn.play_on(stage.iface, given), node_ptr(sync)) << "a chained order goes on after the action";
    EXPECT_NE(ctx.sync_node, sync) << "later steps wait on a stopper over it";
}

TEST(PlaybackCore, FinishPushesAPendingCameraTargetAfterEverythingAndEndsTheHold)
{
    playback_stage_t stage;
    stage.keep_units_busy();
    play_context_t& ctx = stage.context;
    ctx.camera_pending = true;
    ctx.camera_unit = a;
    ctx.camera_rect = {1, 2, 3, 4};
    ctx.hold_on_actor(stage.iface.secondary_lane().push(nullptr), a,
                      [](std::int32_t) { return std::make_shared<int>(1); });
    ASSERT_TRUE(ctx.hold_token);
    const std::weak_ptr<int> token = ctx.hold_token;
    ctx.finish();
    EXPECT_FALSE(ctx.hold_token);
    stage.iface.run(3.0);
    EXPECT_NEAR(stage.iface.start_of("camera_to_rect"), 2.0, join_slack);
    EXPECT_NEAR(stage.iface.start_of("clear_held_object"), 2.0, join_slack);
    EXPECT_TRUE(token.expired()) << "the hold ends once the primary lane has run";
}

TEST(PlaybackCore, AnEmptyListPushesNothing)
{
    stage_interface_t iface;
    playback_state_t state;
    EXPECT_TRUE(recorded_play({}, iface, state).empty());
    EXPECT_TRUE(iface.primary_lane().empty());
    EXPECT_TRUE(iface.secondary_lane().empty());
}

TEST(PlaybackCore, AMirrorImageResetsTheSteps)
{
    playback_stage_t stage;
    stage.keep_units_busy();
    play_context_t& ctx = stage.context;
    const driver::node_ptr before = ctx.action_node(a, {}, 9, false);
    mirror_t mirror;
    mirror.unit = mirror.target = a;
    mirror.play(ctx);
    EXPECT_EQ(ctx.force_primary, unit_id_t(a));
    EXPECT_NE(ctx.action_node(a, {}, 9, false), before) << "no reuse across the mirror";
    // The step after it joins the unit's primary commands.
    mirror.play(ctx);
    push_command(stage.iface, ctx.move_node(a), stage.iface.named("step"));
    stage.iface.run(3.0);
    EXPECT_GE(stage.iface.start_of("step"), 1.0 - join_slack);
}

TEST(PlaybackCore, ARecordLineReadsTheSameWhateverItsLength)
{
    // The line is built in place while it is short and on the heap past that: every length
    // reads as the pieces written, across the switch too.
    for (const std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(150), std::size_t(171),
                                     std::size_t(172), std::size_t(173), std::size_t(400)}) {
        SCOPED_TRACE(length);
        const std::string words(length, 'w');
        halvex::battle::act::line_t line("log");
        line.id("unit", 0x2Au)
            .val("seq", 7)
            .text(halvex::basic_string_t<char>(words))
            .flag("late", true)
            .val("at", 0.25);
        EXPECT_EQ(line.str(), "log unit=0x2A seq=7 \"" + words + "\" late at=0.25");
    }
}
