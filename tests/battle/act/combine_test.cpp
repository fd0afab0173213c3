#include "battle/act/combine.h"
#include "battle/act/timeline.h"
#include "play_harness.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace play_harness;

namespace {

constexpr std::int32_t mover = 0x20000005, onto = 0x20000006;
// The stage ticks in frames of 1/59 s: a start lands within a frame of its time.
constexpr double start_slack = frame;
constexpr double p1 = 0.4, p2 = 1.2, p7 = 2.0;

using Interface::interface_t;

// The stage, with the units' "DAMAGE" lengths and the tokens the poses are held by.
struct combine_stage_t : stage_interface_t {
    double motion_length(std::int32_t unit_id, const std::string& motion) const override
    {
        const auto found = lengths.find({unit_id, motion});
        return found == lengths.end() ? 0.0 : found->second;
    }
    Interface::node_ptr set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                                   std::shared_ptr<void> holder) override
    {
        poses[unit_id] = watched;
        return stage_interface_t::set_motion(unit_id, state, std::move(watched), std::move(holder));
    }

    std::map<std::pair<std::int32_t, std::string>, double> lengths;
    std::map<std::int32_t, std::weak_ptr<void>> poses;
};

struct combine_run_t {
    combine_stage_t iface;
    timing_t timing;
    combine_t order;

    combine_run_t()
    {
        timing.entry[0] = p1;
        timing.entry[1] = p2;
        timing.entry[6] = p7;
        order.partner_id = mover;
        order.partner_kind = 0x21000003;
        order.toward_dir = 2;
        order.target_dir = 5;
        order.target_id = onto;
        order.target_kind = 0x21000004;
        order.effect_param = 7;
    }
    void set_down() { order.record = std::make_unique<combine_placement_t>(combine_placement_t{3, 4, 1, 6, 7, 6}); }
    // Plays the combine on a side timeline that starts at once, and drives the stage well past
    // its end.
    void play(double seconds = 3.0)
    {
        const auto base = iface.secondary_lane().push(nullptr);
        timeline_pair_t timelines{{&iface, base}, {&iface, base}};
        order.play(iface, timelines, timing);
        iface.run(seconds);
    }
    std::vector<span_t> spans_of(const std::string& name, std::int32_t unit) const
    {
        std::vector<span_t> out;
        for (const span_t& s : iface.spans)
            if (s.name == name && std::find(s.units.begin(), s.units.end(), unit) != s.units.end()) out.push_back(s);
        return out;
    }
    // Whether the unit's span of that name started at `at`.
    bool started_at(const std::string& name, std::int32_t unit, double at) const
    {
        const auto found = spans_of(name, unit);
        return found.size() == 1 && std::abs(found[0].start - at) <= start_slack;
    }
};

} // namespace

TEST(Combine, TheMoverPlaysItsMotionTurnsAndLeapsFromPoint1ToPoint2)
{
    combine_run_t run;
    run.play();
    EXPECT_TRUE(run.started_at("COMBINE", mover, 0.0));
    const auto turns = run.spans_of("set_facing", mover);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(turns[0].start, 0.0, start_slack);
    using facing_t = Interface::call_args_t<&interface_t::set_facing>;
    EXPECT_EQ(turns[0].call.args<&interface_t::set_facing>(), (facing_t{mover, 2u, false, false}))
        << "towards the target, no refresh";
    EXPECT_NEAR(turns[1].start, p2 - 16.0 / 30.0, start_slack) << "the second turn comes 16 frames before landing";
    EXPECT_EQ(turns[1].call.args<&interface_t::set_facing>(), (facing_t{mover, 5u, false, false}))
        << "as the target faces";
    const auto leap = run.spans_of("dynamic_move", mover);
    ASSERT_EQ(leap.size(), 1u);
    EXPECT_NEAR(leap[0].start, p1, start_slack);
    using leap_t = Interface::call_args_t<&interface_t::dynamic_move>;
    EXPECT_EQ(leap[0].call.args<&interface_t::dynamic_move>(),
              (leap_t{mover, 0x21000003, 2, 5, onto, 7, p2 - p1, 0.0f}))
        << "both values and facings go to the leap unchanged, and it lasts until point 2";
}

TEST(Combine, WithoutAPlacementBothLeaveWhenTheLeapEndsAndAKeptHandleGoesFirst)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "a kept handle" : "no handle");
        combine_run_t run;
        std::weak_ptr<void> handle;
        if (kept) {
            run.order.handle = std::make_shared<int>(1);
            handle = run.order.handle;
        }
        run.play(p2 - 2 * frame);
        EXPECT_FALSE(run.order.handle) << "the order gives the handle up when it plays";
        EXPECT_EQ(handle.expired(), !kept) << "the handle lives until the leap lands";
        run.iface.run(3.0);
        EXPECT_TRUE(handle.expired());
        const double gone = kept ? p2 + 1.0 / 60.0 : p2;
        EXPECT_TRUE(run.started_at("remove_actor", mover, gone));
        EXPECT_TRUE(run.started_at("remove_actor", onto, gone));
        if (kept) {
            EXPECT_NEAR(run.iface.start_of("release_later"), p2, start_slack);
            EXPECT_GT(run.iface.frame_of("remove_actor"), run.iface.frame_of("release_later"))
                << "the units leave a tick after the handle goes";
        }
        EXPECT_EQ(run.iface.start_of("place_actor_at"), -1.0);
        EXPECT_EQ(run.iface.start_of("DAMAGE"), -1.0);
    }
}

TEST(Combine, WithAPlacementBothAreTurnedAndSetDownAtPoint7AndStay)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "a kept handle" : "no handle");
        combine_run_t run;
        run.set_down();
        if (kept) run.order.handle = std::make_shared<int>(1);
        run.play();
        EXPECT_EQ(run.iface.start_of("remove_actor"), -1.0) << "the units are never removed";
        struct set_down_t {
            std::int32_t unit;
            double x, z, dir;
        };
        for (const auto& [unit, x, z, dir] : {set_down_t{onto, 6, 7, 6}, set_down_t{mover, 3, 4, 1}}) {
            const auto placed = run.spans_of("place_actor_at", unit);
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_NEAR(placed[0].start, p7, start_slack);
            using placed_t = Interface::call_args_t<&interface_t::place_actor_at>;
            EXPECT_EQ(placed[0].call.args<&interface_t::place_actor_at>(),
                      (placed_t{unit, {std::int32_t(x), std::int32_t(z)}, 0.0f}))
                << "on the ground";
            const auto turns = run.spans_of("set_facing", unit);
            ASSERT_FALSE(turns.empty());
            EXPECT_NEAR(turns.back().start, p7, start_slack);
            using facing_t = Interface::call_args_t<&interface_t::set_facing>;
            EXPECT_EQ(turns.back().call.args<&interface_t::set_facing>(),
                      (facing_t{unit, std::uint32_t(dir), false, true}))
                << "turned at once";
        }
    }
}

TEST(Combine, EachUnitHoldsTheHurtPoseForItsOwnLengthOrHalfASecondOnOneSharedToken)
{
    struct case_t {
        const char* name;
        double onto_length, mover_length;
    };
    for (const case_t& c : {case_t{"both have a usable length", 0.6, 0.9}, case_t{"the target has none", 0.0, 0.9},
                            case_t{"the mover's is endless", 0.6, 10.0}, case_t{"neither has one", 0.0, 12.0}}) {
        SCOPED_TRACE(c.name);
        combine_run_t run;
        run.set_down();
        run.iface.lengths[{onto, "DAMAGE"}] = c.onto_length;
        run.iface.lengths[{mover, "DAMAGE"}] = c.mover_length;
        run.play(p7 + 0.5 - 3 * frame);
        std::vector<std::weak_ptr<void>> tokens;
        for (const auto& [unit, length] : {std::pair(onto, c.onto_length), std::pair(mover, c.mover_length)}) {
            if (length > 0.0 && length < 10.0) {
                const auto poses = run.spans_of("DAMAGE", unit);
                ASSERT_EQ(poses.size(), 1u);
                EXPECT_NEAR(poses[0].start, p7, start_slack);
                EXPECT_EQ(std::get<1>(poses[0].call.args<&interface_t::play_state_motion>()), length)
                    << "left after the motion's own length";
                EXPECT_FALSE(run.iface.poses.contains(unit));
                continue;
            }
            EXPECT_TRUE(run.spans_of("DAMAGE", unit).empty());
            ASSERT_TRUE(run.started_at("set_motion", unit, p7));
            EXPECT_EQ(std::get<1>(run.spans_of("set_motion", unit)[0].call.args<&interface_t::set_motion>()), 9)
                << "the hurt state";
            tokens.push_back(run.iface.poses[unit]);
        }
        for (const auto& token : tokens) {
            EXPECT_FALSE(token.expired()) << "the pose lasts half a second";
            EXPECT_FALSE(token.owner_before(tokens[0]) || tokens[0].owner_before(token)) << "one token serves both";
        }
        run.iface.run(6 * frame);
        for (const auto& token : tokens)
            EXPECT_TRUE(token.expired()) << "the pose ends half a second after point 7";
        EXPECT_EQ(run.iface.start_of("release_later") >= 0.0, !tokens.empty()) << "no token, no release";
    }
}

TEST(Combine, AnUnsetCellLeavesThatUnitWhereItLanded)
{
    combine_run_t run;
    run.set_down();
    run.order.record->x = INT_MIN;
    run.play();
    EXPECT_TRUE(run.spans_of("place_actor_at", mover).empty());
    EXPECT_TRUE(run.started_at("place_actor_at", onto, p7)) << "the other unit is set down as usual";
    EXPECT_TRUE(run.started_at("set_motion", mover, p7)) << "and both take the hurt pose";
}
