#include "app/application.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "core/core.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace halvex::app;

namespace {

std::vector<std::string> events;

// A clock the test moves by hand; sleeping advances it by the time slept.
struct fake_clock_t {
    double now = 100.0;
    unsigned sleeps = 0;
};

class recorded_process : public CProcess {
public:
    explicit recorded_process(const char* name, bool update_result = true)
        : CProcess(name), update_result_(update_result)
    {
    }
    bool Update(double elapsed) override
    {
        events.push_back(name + ".update");
        elapsed_.push_back(elapsed);
        return update_result_;
    }
    bool Draw() override
    {
        events.push_back(name + ".draw");
        return true;
    }
    std::vector<double> elapsed_;

private:
    bool update_result_;
};

class FrameDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        clear_frame_hooks();
        pause_flag = 0;
        inactive_paused = false;
        auto slot = [](frame_slot s, const char* name) {
            add_frame_hook(s, [name](const frame_args_t&) {
                events.push_back(name);
                return true;
            });
        };
        slot(frame_slot::device_check, "device");
        slot(frame_slot::input_tick, "input");
        slot(frame_slot::sprites_update, "ISprite::UpdateAll");
        slot(frame_slot::planes_update, "planes.update");
        slot(frame_slot::menus_update, "UpdateMenus");
        slot(frame_slot::widgets_update, "menu2::UpdateWidgets");
        slot(frame_slot::balloons_reset, "balloons.reset");
        slot(frame_slot::begin_scene, "BeginScene");
        slot(frame_slot::planes_draw, "planes.draw");
        slot(frame_slot::sprites_draw, "ISprite::Draw");
        slot(frame_slot::menus_draw, "DrawMenus");
        slot(frame_slot::widgets_draw, "menu2::DrawWidgets");
        slot(frame_slot::balloons_draw, "DrawBalloons");
        slot(frame_slot::overlay_draw, "frame_rate");
        slot(frame_slot::end_scene, "EndScene");
        slot(frame_slot::disguise_draw, "disguise.draw");
        slot(frame_slot::present, "Present");
        slot(frame_slot::after_present, "TakeSaveSnapshot");
    }
    void TearDown() override { clear_frame_hooks(); }

    frame_driver_t make_driver()
    {
        return frame_driver_t([this] { return clock.now; },
                              [this](unsigned ms) {
                                  ++clock.sleeps;
                                  clock.now += ms / 1000.0;
                              });
    }
    fake_clock_t clock;
};

const std::vector<std::string> one_frame_with_top(const std::string& top)
{
    return {"device",
            "input",
            "ISprite::UpdateAll",
            "planes.update",
            "UpdateMenus",
            "menu2::UpdateWidgets",
            "balloons.reset",
            top + ".update",
            "BeginScene",
            top + ".draw",
            "planes.draw",
            "ISprite::Draw",
            "DrawMenus",
            "menu2::DrawWidgets",
            "DrawBalloons",
            "frame_rate",
            "EndScene",
            "disguise.draw",
            "Present",
            "TakeSaveSnapshot"};
}

} // namespace

TEST_F(FrameDriver, ThreeProcessesFor100FramesFollowTheFixedOrderAndOnlyTheTopRuns)
{
    recorded_process title("Title"), script("Script"), camp("Camp");
    auto driver = make_driver();
    for (int i = 0; i < 100; ++i) {
        events.clear();
        clock.now += 1.0 / 60.0;
        driver.Present();
        ASSERT_EQ(events, one_frame_with_top("Camp")) << "frame " << i;
    }
    EXPECT_EQ(driver.frames(), 100u);
    EXPECT_TRUE(title.elapsed_.empty());
    EXPECT_TRUE(script.elapsed_.empty());
    ASSERT_EQ(camp.elapsed_.size(), 100u);
    EXPECT_DOUBLE_EQ(camp.elapsed_[0], 0.0) << "the first frame has nothing to measure";
    EXPECT_NEAR(camp.elapsed_[50], 1.0 / 60.0, 1e-9);

    // Flags: an inactive top is not updated, an invisible one not drawn.
    camp.active = 0;
    camp.visible = 0;
    events.clear();
    clock.now += 0.01;
    driver.Present();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Camp.update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Camp.draw"), 0);
}

TEST_F(FrameDriver, SystemMenuUpdatesFirstAndLetsTheProcessBelowRunOnlyWhenItAnswersTrue)
{
    recorded_process script("Script");
    auto driver = make_driver();
    {
        recorded_process menu("SystemMenu", true);
        events.clear();
        clock.now += 0.01;
        driver.Present();
        EXPECT_EQ(std::vector<std::string>(events.begin() + 7, events.begin() + 10),
                  (std::vector<std::string>{"SystemMenu.update", "Script.update", "BeginScene"}));
        EXPECT_EQ(events[10], "SystemMenu.draw") << "only the top process draws";
    }
    {
        recorded_process menu("SystemMenu", false);
        events.clear();
        clock.now += 0.01;
        driver.Present();
        EXPECT_EQ(std::count(events.begin(), events.end(), "Script.update"), 0);
    }
}

TEST_F(FrameDriver, ElapsedTimeIsCappedAndZeroForProcessesWhilePaused)
{
    recorded_process top("Script");
    auto driver = make_driver();
    driver.Present();
    struct row {
        const char* name;
        double step;
        bool fixed;
        double expected;
    };
    for (auto r : {row{"normal", 0.02, false, 0.02}, row{"capped at 1/15 s", 0.5, false, 1.0 / 15.0},
                   row{"fixed-step mode caps at 1/30 s", 0.5, true, 1.0 / 30.0}}) {
        SCOPED_TRACE(r.name);
        driver.fixed_step_mode = r.fixed;
        clock.now += r.step;
        driver.Present();
        EXPECT_NEAR(driver.last_elapsed(), r.expected, 1e-9);
        EXPECT_NEAR(top.elapsed_.back(), r.expected, 1e-9);
    }
    driver.fixed_step_mode = false;

    pause_flag = 1;
    clock.now += 0.02;
    driver.Present();
    EXPECT_EQ(top.elapsed_.back(), 0.0) << "processes get no time while the pause flag is set";
    pause_flag = 0;

    // Two frames within 1/990 s: the driver sleeps a millisecond first.
    const unsigned sleeps = clock.sleeps;
    driver.Present();
    EXPECT_GT(clock.sleeps, sleeps);
}

TEST_F(FrameDriver, ALostDeviceSkipsTheFrameAndARefusingDisguiseSkipsPresent)
{
    recorded_process top("Script");
    auto driver = make_driver();
    const int lost = add_frame_hook(frame_slot::device_check, [](const frame_args_t&) { return false; });
    events.clear();
    driver.Present();
    EXPECT_EQ(events, (std::vector<std::string>{"device"}));
    remove_frame_hook(lost);

    add_frame_hook(frame_slot::disguise_draw, [](const frame_args_t&) { return false; });
    events.clear();
    clock.now += 0.01;
    driver.Present();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Present"), 0);
    EXPECT_EQ(events.back(), "TakeSaveSnapshot");
}

TEST_F(FrameDriver, HooksAddedOrRemovedWhileASlotRunsTakeEffectAfterTheRun)
{
    clear_frame_hooks();
    std::vector<std::string> ran;
    int first = 0, second = 0;
    first = add_frame_hook(frame_slot::input_tick, [&](const frame_args_t&) {
        ran.push_back("first");
        remove_frame_hook(first);
        remove_frame_hook(second);
        add_frame_hook(
            frame_slot::input_tick,
            [&](const frame_args_t&) {
                ran.push_back("added");
                return true;
            },
            -1);
        return true;
    });
    second = add_frame_hook(frame_slot::input_tick, [&](const frame_args_t&) {
        ran.push_back("second");
        return true;
    });
    run_frame_slot(frame_slot::input_tick, frame_args_t{});
    EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "a removed hook no longer runs; an added one waits";
    ran.clear();
    run_frame_slot(frame_slot::input_tick, frame_args_t{});
    EXPECT_EQ(ran, (std::vector<std::string>{"added"}));
}

namespace {
// A process built on the frame core, as the camp and the dungeon are.
class core_process : public CProcess {
public:
    core_process() : CProcess("Camp"), core(std::make_shared<halvex::core::core_t>()) {}
    bool Update(double elapsed) override
    {
        halvex::core::frame_context_t f;
        f.elapsed = elapsed;
        core->update(f);
        return true;
    }
    std::shared_ptr<halvex::core::core_t> core;
};

struct step_counter : halvex::advancer::node_t {
    int steps = 0;
    void advance(const halvex::advancer::input_gate_t&) override { ++steps; }
};

// A process may be released from inside its own Update (a script popping its entry): the
// driver's reference keeps it alive until Update returns, so what Update does last is safe.
class self_releasing_process : public CProcess {
public:
    self_releasing_process() : CProcess("Script") {}
    bool Update(double) override
    {
        Release();
        ++updates_after_release; // a member touched after the release
        return true;
    }
    bool Draw() override
    {
        drawn = true;
        return true;
    }
    int updates_after_release = 0;
    bool drawn = false;
};

TEST_F(FrameDriver, AProcessReleasedInsideItsUpdateLivesUntilUpdateReturns)
{
    auto* process = new self_releasing_process;
    process->AddRef(); // the test's own look at it
    frame_driver_t driver([] { return 0.0; }, [](unsigned) {});
    driver.Present();
    EXPECT_EQ(process->ref_count, 1) << "the driver gave its reference back";
    EXPECT_EQ(process->updates_after_release, 1);
    process->Release();
}

} // namespace

TEST_F(FrameDriver, ACoreProcessRuns59SubStepsForEachSecondOfFrames)
{
    clear_frame_hooks();
    core_process camp;
    auto counter = std::make_shared<step_counter>();
    camp.core->advancers.add(counter);
    auto driver = make_driver();
    driver.Present();
    for (int i = 0; i < 120; ++i) {
        clock.now += 1.0 / 60.0;
        driver.Present();
    }
    EXPECT_EQ(counter->steps, 118) << "two seconds of 60 Hz frames make 118 sub-steps of 1/59 s";
}

TEST_F(FrameDriver, TheFrameRateIsShownFromTheFirstFramesAndThenPerSecond)
{
    clear_frame_hooks();
    auto driver = make_driver();
    driver.Present();
    EXPECT_EQ(driver.frame_rate(), 0.0);
    for (int i = 0; i < 30; ++i) {
        clock.now += 1.0 / 60.0;
        driver.Present();
    }
    EXPECT_NEAR(driver.frame_rate(), 60.0, 0.01) << "half a second of 60 Hz frames";
    for (int i = 0; i < 60; ++i) {
        clock.now += 1.0 / 30.0;
        driver.Present();
    }
    EXPECT_NEAR(driver.frame_rate(), 30.0, 1.0);
}

TEST_F(FrameDriver, VsyncKeepsTheDisplayRateAndTheDriverPacesFramesWhenTheSwapDoesNotWait)
{
    struct row {
        const char* name;
        bool vsync;
        double refresh_hz;
        bool driver_syncs;
        bool swap_waits; // the present itself takes one display interval
        double expected_rate;
        bool expected_self_paced;
    };
    const row rows[] = {
        {"vsync off: as fast as the frames go", false, 60, true, false, 500, false},
        {"the swap waits: nothing added", true, 60, true, true, 60, false},
        {"the driver refuses the swap interval", true, 60, false, false, 60, true},
        {"the driver accepts it but does not wait", true, 60, true, false, 60, true},
        {"a 75 Hz display without sync", true, 75, false, false, 75, true},
        {"an unknown refresh rate counts as 60 Hz", true, 0, false, false, 60, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_frame_hooks();
        const double work = r.swap_waits ? 1.0 / r.refresh_hz : 0.002;
        add_frame_hook(frame_slot::present, [&](const frame_args_t&) {
            clock.now += work;
            return true;
        });
        auto driver = make_driver();
        driver.set_vsync(r.vsync, r.refresh_hz, r.driver_syncs);
        const unsigned sleeps = clock.sleeps;
        for (const double end = clock.now + 3.0; clock.now < end;)
            driver.Present();
        EXPECT_NEAR(driver.frame_rate(), r.expected_rate, 1.0) << "frames per second over the last second";
        EXPECT_EQ(driver.self_paced(), r.expected_self_paced);
        if (!r.expected_self_paced) {
            EXPECT_EQ(clock.sleeps, sleeps) << "an unpaced driver never sleeps here";
        }
    }
}
