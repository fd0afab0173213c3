#include "core/core.h"

#include <cmath>
#include <gtest/gtest.h>

using halvex::core::core_t;
using halvex::core::frame_context_t;

namespace {

struct counter_t : halvex::advancer::node_t {
    int steps = 0;
    double time = 0.0;
    int zero_steps = 0;
    void advance(const halvex::advancer::input_gate_t& gate) override
    {
        if (!gate.advancing) return;
        ++steps;
        time += gate.dt;
        if (gate.dt == 0.0) ++zero_steps;
    }
};

frame_context_t frame(double elapsed)
{
    frame_context_t f;
    f.elapsed = elapsed;
    return f;
}

} // namespace

TEST(Core, SubStepsFollowElapsedTimeAndCarryTheRemainder)
{
    struct row {
        const char* name;
        std::vector<double> frames;
        int steps;
    };
    const double s = core_t::sub_step_seconds;
    const row rows[] = {
        {"one 60 Hz frame is less than a sub-step", {1.0 / 60}, 0},
        {"59 frames of 1/59 s", std::vector<double>(59, s), 59},
        {"60 frames at 60 Hz make 59 sub-steps", std::vector<double>(60, 1.0 / 60), 59},
        {"a long frame runs several", {4.5 * s}, 4},
        {"remainders add up", {0.5 * s, 0.5 * s, 0.5 * s}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        core_t core;
        auto node = std::make_shared<counter_t>();
        core.advancers.add(node);
        for (double e : r.frames)
            core.update(frame(e));
        EXPECT_EQ(node->steps, r.steps) << "sub-steps run";
        EXPECT_NEAR(node->time, r.steps * s, 1e-9);
    }
}

TEST(Core, FastForwardAndBoostMultiplyTheFrameTime)
{
    const double s = core_t::sub_step_seconds;
    core_t core;
    auto node = std::make_shared<counter_t>();
    core.advancers.add(node);
    frame_context_t f = frame(s);
    f.fast_forward_key = true;
    core.update(f);
    EXPECT_EQ(node->steps, 5) << "the fast-forward key runs speed_factor (5) sub-steps per sub-step of time";

    // A fast-forward hold stops the speed-up while it lives.
    auto hold = std::make_shared<int>(0);
    core.add_fast_forward_hold(hold);
    core.update(f);
    EXPECT_EQ(node->steps, 6);
    hold.reset();
    core.update(f);
    EXPECT_EQ(node->steps, 11);

    // Not on top: no speed-up.
    f.on_top = false;
    core.update(f);
    EXPECT_EQ(node->steps, 12);

    // A boost speeds up without the key and ends after its time.
    core.boost(2 * s);
    core.boost(0.5 * s); // a shorter boost never cuts a running one
    core.update(frame(s));
    core.update(frame(s));
    EXPECT_EQ(node->steps, 22);
    EXPECT_FALSE(core.boosted());
    core.update(frame(s));
    EXPECT_EQ(node->steps, 23);
}

TEST(Core, InputGateSuspendsOrHoldsGameTime)
{
    struct row {
        const char* name;
        frame_context_t f;
        bool advancing, playing;
        double dt;
    };
    auto with = [](auto change) {
        frame_context_t f;
        change(f);
        return f;
    };
    const row rows[] = {
        {"normal", {}, true, true, 0.5},
        {"inactive window, pause on", with([](auto& f) { f.window_active = false, f.pause_inactive = true; }), false,
         false, 0.0},
        {"inactive window, pause off", with([](auto& f) { f.window_active = false; }), true, true, 0.5},
        {"global pause", with([](auto& f) { f.global_pause = true; }), false, false, 0.0},
        {"held", with([](auto& f) { f.held = true; }), true, false, 0.0},
        {"not on top", with([](auto& f) { f.on_top = false; }), true, false, 0.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto gate = halvex::core::make_input_gate(r.f, 0.5);
        EXPECT_EQ(gate.advancing, r.advancing);
        EXPECT_EQ(gate.playing, r.playing);
        EXPECT_EQ(gate.dt, r.dt);
    }
}

TEST(Core, TimersFireOnceAfterTheirTimeAndSettlePassRunsWithZeroTime)
{
    core_t core;
    int fired = 0;
    core.set_timer(0.1, [&] { ++fired; });
    const int killed = core.set_timer(0.1, [&] { fired += 100; });
    core.kill_timer(killed);
    core.update(frame(0.05));
    EXPECT_EQ(fired, 0);
    core.update(frame(0.05));
    core.update(frame(0.05));
    EXPECT_EQ(fired, 1);

    auto node = std::make_shared<counter_t>();
    core.advancers.add(node);
    core.request_settle_pass();
    core.update(frame(0.0));
    EXPECT_EQ(node->zero_steps, 1);
}

namespace {
struct input_node_t : halvex::inputter::node_t {
    using node_t::node_t;
    std::vector<int>* log = nullptr;
    bool consume = false;
    void input(halvex::inputter::state_t& s) override
    {
        if (!s.accepts_input) return;
        log->push_back(order());
        if (consume) s.accepts_input = 0;
    }
};
} // namespace

TEST(Core, InputGoesToTheInputStackTopFirstThenByOrderAndStopsWhileBlocked)
{
    core_t core;
    std::vector<int> log;
    auto make = [&](int order, bool consume = false) {
        auto n = std::make_shared<input_node_t>(order);
        n->log = &log;
        n->consume = consume;
        return n;
    };
    auto late = make(20), early = make(10), stacked = make(99);
    core.inputters.add(late);
    core.inputters.add(early);
    core.input_stack_push(stacked);
    core.update(frame(core_t::sub_step_seconds));
    EXPECT_EQ(log, (std::vector<int>{99, 10, 20}));

    log.clear();
    stacked->consume = true;
    core.update(frame(core_t::sub_step_seconds));
    EXPECT_EQ(log, (std::vector<int>{99})) << "a node that uses the input clears it for the rest";

    log.clear();
    core.block_input();
    core.update(frame(0.2));
    EXPECT_TRUE(log.empty()) << "no input for 0.25 s after block_input";
    core.update(frame(0.1));
    EXPECT_FALSE(log.empty());
}

TEST(Core, SettingsListenersLiveWhileTheirTokenDoes)
{
    core_t core;
    int calls = 0;
    auto token = core.settings_changed_subscribe([&] { ++calls; });
    core.notify_settings_changed();
    token.reset();
    core.notify_settings_changed();
    EXPECT_EQ(calls, 1);
}

TEST(Core, PullTowardCameraMovesTowardTheEyeButNotCloserThanFive)
{
    using halvex::core::vec3_t;
    const vec3_t eye{0, 0, 0};
    struct row {
        float d, v, expected;
    };
    for (auto r : {row{100, 10, 90}, row{8, 10, 5}, row{3, 10, 3}}) {
        SCOPED_TRACE(r.d);
        vec3_t p{0, 0, r.d};
        float size = 2.0f;
        EXPECT_TRUE(halvex::core::pull_toward_camera(p, size, r.v, eye));
        EXPECT_FLOAT_EQ(p.z, r.expected);
        EXPECT_FLOAT_EQ(size, 2.0f * r.expected / r.d);
    }
    vec3_t p{0, 0, 10};
    float size = 1;
    EXPECT_FALSE(halvex::core::pull_toward_camera(p, size, 0.0f, eye));
    vec3_t at_eye{};
    EXPECT_FALSE(halvex::core::pull_toward_camera(at_eye, size, 3.0f, eye));
}

TEST(Core, TheCurrentCameraCountsOnlyRealChanges)
{
    auto& camera = halvex::core::current_camera();
    D3DVIEWPORT9 viewport{};
    viewport.Width = 1280;
    viewport.Height = 720;
    auto m = halvex::graphic::identity_matrix();
    halvex::core::refresh_current_camera(viewport, m, {});
    const auto counter = camera.change_counter;
    halvex::core::refresh_current_camera(viewport, m, {0, 1, 0});
    EXPECT_EQ(camera.change_counter, counter) << "same viewport and transform";
    m._41 = 3.0f;
    halvex::core::refresh_current_camera(viewport, m, {});
    EXPECT_EQ(camera.change_counter, counter + 1);
    camera.change_counter = 0xFFFFFFFFu;
    viewport.Width = 640;
    halvex::core::refresh_current_camera(viewport, m, {});
    EXPECT_EQ(camera.change_counter, 1u) << "the counter skips 0";
}
