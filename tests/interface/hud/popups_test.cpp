// The pop-ups' timing records, the item pop-up's singly request, the exclamation's spring and
// the satellite's fades.
#include "app/settings.h"
#include "graphics/device/application.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/popups.h"
#include "interface/scene/scene_fixture.h"
#include "menu/widget/image_box.h"
#include "sprite/puppet/puppet.h"

#include <cmath>
#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

using namespace POP_ANY;

// Records what a pop-up does to its shape.
class shape_log_t : public shape_t {
public:
    void set_position(float x, float y) override { position = {x, y}; }
    void set_scale(float s) override
    {
        scale = s;
        ++scale_calls;
    }
    void set_alpha(double a) override { alpha = a; }

    D3DXVECTOR2 position{0, 0};
    float scale = -1.0f;
    int scale_calls = 0;
    double alpha = -1.0;
};

class popups : public scene_fixture {
protected:
    void SetUp() override
    {
        scene_fixture::SetUp();
        saved_camera_ = core::current_camera();
        saved_scale_ = display_scale;
        saved_rect_ = app::visible_screen_rect;
        auto& camera = core::current_camera();
        camera.viewport = {0, 0, 1280, 720, 0.0f, 1.0f};
        // The floor's x and z straight onto the canvas.
        camera.view_projection = graphic::identity_matrix();
        camera.view_projection._11 = 1.0f / 640.0f;
        camera.view_projection._22 = 0.0f;
        camera.view_projection._32 = 1.0f / 360.0f;
        camera.view_projection._33 = 0.0f;
        camera.view_projection._43 = 0.5f;
        display_scale = 1.0;
        app::visible_screen_rect = {0, 0, 1280, 720};
    }
    void TearDown() override
    {
        core::current_camera() = saved_camera_;
        display_scale = saved_scale_;
        app::visible_screen_rect = saved_rect_;
        scene_fixture::TearDown();
    }

    std::shared_ptr<pop_any_t> pop(const timing_t& timing, std::unique_ptr<pop_request_t> request = nullptr)
    {
        shape = std::make_shared<shape_log_t>();
        auto made = make_pre_shared<pop_any_t>(cell, timing, std::move(request), shape);
        made->update();
        return made;
    }
    // Advances the pop-up to `t` seconds in steps of at most 1/60 s.
    static void run_to(pop_any_t& p, double t)
    {
        while (p.elapsed < t - 1e-9)
            p.advance(gate(std::min(1.0 / 60.0, t - p.elapsed)));
    }
    static advancer::input_gate_t gate(double dt, bool advancing = true)
    {
        advancer::input_gate_t g;
        g.dt = dt;
        g.advancing = advancing;
        return g;
    }

    const stratum::grid_point_t cell{2, 3};
    std::shared_ptr<shape_log_t> shape;

private:
    core::current_camera_t saved_camera_;
    double saved_scale_ = 1.0;
    RECT saved_rect_{};
};

TEST_F(popups, APicturePopUpFadesInRisesGrowsAndFadesOut)
{
    const D3DXVECTOR2 at = project_cell_to_canvas(cell);
    ASSERT_FALSE(std::isnan(at.x));
    const auto p = pop(picture_timing);
    EXPECT_DOUBLE_EQ(shape->alpha, 0.0);
    EXPECT_FLOAT_EQ(shape->scale, float(std::pow(0.25, 0.2)));
    EXPECT_FLOAT_EQ(shape->position.x, at.x);
    EXPECT_FLOAT_EQ(shape->position.y, at.y - 75.0f);

    struct case_t {
        double t;
        float scale, y;
        double alpha;
    } cases[] = {
        {0.6, 1.0f, NAN, 1.0},
        {1.4, 1.0f, -150.0f, 1.0},
        {2.17, 1.0f, -150.0f, 1.0},
        {2.335, 1.0f, -150.0f, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        run_to(*p, c.t);
        EXPECT_FLOAT_EQ(shape->scale, c.scale);
        if (!std::isnan(c.y)) EXPECT_NEAR(shape->position.y, at.y + c.y, 1e-3);
        EXPECT_NEAR(shape->alpha, c.alpha, 1e-6);
    }

    core.suiciders.add(p);
    p->advance(gate(0.0));
    p->advance(gate(1.0, false));
    EXPECT_NEAR(p->elapsed, 2.335, 1e-9) << "held and paused ticks change nothing";
    run_to(*p, 2.5);
    EXPECT_FALSE(p->attached()) << "killed on the tick that reaches the end";
}

TEST_F(popups, ASpritePopUpRisesFurtherAndABurnPopUpNeverGrows)
{
    const D3DXVECTOR2 at = project_cell_to_canvas(cell);
    const auto sprite = pop(sprite_timing);
    run_to(*sprite, 2.0);
    EXPECT_NEAR(shape->position.y, at.y - 175.0f, 1e-3);

    const auto burn = pop(burn_timing);
    EXPECT_DOUBLE_EQ(shape->alpha, 1.0) << "opaque from the first frame";
    EXPECT_FLOAT_EQ(shape->scale, 0.66f) << "the plain value, not its fifth root";
    run_to(*burn, 0.6);
    EXPECT_EQ(shape->scale_calls, 1);
    EXPECT_DOUBLE_EQ(item_timing.hold_end, 0.9199999999999999);
    EXPECT_DOUBLE_EQ(burn_timing.hold_end, 0.36999999999999994);
}

TEST_F(popups, AnItemRequestPlaysItsSinglyOnceShortlyBeforeTheEnd)
{
    write_singly({singly(82, 5)});
    struct case_t {
        const timing_t* timing;
        double delay;
        double fires_at; // negative: never
    } cases[] = {
        {&item_timing, -0.3, 0.95},
        {&burn_timing, -0.3, 0.4},
        {&item_timing, 0.0, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing->end);
        effect_log() = {};
        auto request = std::make_unique<pop_request_t>();
        request->implement = implement.get();
        request->key = 82;
        request->unit_id = 7;
        request->rect = {cell.x, cell.z, cell.x + 1, cell.z + 1};
        request->delay = c.delay;
        const auto p = pop(*c.timing, std::move(request));
        if (c.fires_at > 0) {
            run_to(*p, c.fires_at - 0.01);
            EXPECT_TRUE(effects.dispatched().empty());
            run_to(*p, c.fires_at + 0.01);
            EXPECT_EQ(effects.ids(), std::vector<int>{5});
            EXPECT_EQ(p->request, nullptr);
        }
        run_to(*p, c.timing->end + 0.1);
        EXPECT_EQ(effects.ids().size(), c.fires_at > 0 ? 1u : 0u);
    }
}

TEST_F(popups, TheExclamationSpringsUpAndLeavesAfterOneSecond)
{
    const D3DXVECTOR2 at = project_cell_to_canvas(cell);
    auto mark = std::make_shared<pop_exclamation_t>(core, cell);
    core.suiciders.add(mark);
    ASSERT_NE(mark->picture, nullptr);
    EXPECT_FLOAT_EQ(mark->picture->position().x, at.x);
    EXPECT_FLOAT_EQ(mark->picture->position().y, at.y - 100.0f);
    EXPECT_DOUBLE_EQ(mark->picture->alpha(), 0.0);
    EXPECT_FLOAT_EQ(mark->picture->scale().y, 0.25f * 0.05f) << "a flat line at first";

    struct case_t {
        double t, alpha;
        float v;
    } cases[] = {{0.05, 0.5, NAN}, {0.15, 1.0, 1.0f}, {0.25, 1.0, 0.95f}, {0.35, 1.0, 1.0f}, {0.95, 0.5, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        mark->update(c.t);
        EXPECT_NEAR(mark->picture->alpha(), c.alpha, 1e-6);
        EXPECT_FLOAT_EQ(mark->picture->scale().x, 0.25f);
        if (!std::isnan(c.v)) EXPECT_NEAR(mark->picture->scale().y, 0.25f * c.v, 1e-6);
    }

    mark->advance(gate(0.5, false));
    EXPECT_DOUBLE_EQ(mark->time, 0.0) << "a paused battle freezes it";
    mark->advance(gate(0.6));
    EXPECT_TRUE(mark->attached());
    mark->advance(gate(0.4));
    EXPECT_EQ(mark->picture, nullptr);
    EXPECT_FALSE(mark->attached());
}

TEST_F(popups, TheSatelliteFaderFollowsItsStates)
{
    write_kinds({kind(10)});
    struct case_t {
        const char* name;
        double total, fade_in, fade_out;
        std::vector<std::pair<double, double>> steps; // dt, visibility after it
        int killed_after;                             // steps
    } cases[] = {
        {"in, hold and out", 2.0, 0.5, 0.5, {{0.25, 0.5}, {0.25, 1.0}, {1.0, 1.0}, {0.25, 0.5}, {0.25, 0.0}}, 5},
        {"fades overlap", 1.0, 0.8, 0.8, {{0.4, 0.5}, {0.5, 1.0 - (0.9 - 0.2) / 0.8}, {0.2, 0.0}}, 3},
        {"no fade-out", 1.0, 0.0, 0.0, {{0.5, 1.0}, {0.5, 0.0}}, 2},
        {"total 0", 0.0, 0.0, 0.0, {{0.0, 0.0}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto puppet = make_actor(init_of(1, 10))->puppet;
        const auto fader = make_satellite_fader(core, puppet, c.total, c.fade_in, c.fade_out);
        ASSERT_NE(fader->visibility, nullptr);
        EXPECT_DOUBLE_EQ(*fader->visibility, 0.0);
        const auto visibility = fader->visibility;
        int n = 0;
        for (const auto& [dt, expected] : c.steps) {
            fader->advance(gate(dt));
            ++n;
            EXPECT_NEAR(*visibility, expected, 1e-9) << "step " << n;
            EXPECT_EQ(fader->attached(), n < c.killed_after) << "step " << n;
        }
        EXPECT_EQ(fader->puppet, nullptr) << "the puppet leaves with the fader";
    }
}

TEST_F(popups, ASatelliteNeedsItsKindsRecordAndStandsWhereItIsTold)
{
    write_kinds({kind(10)});
    ASSERT_NE(implement->cockpit, nullptr);
    const auto faders = [this] {
        std::vector<std::shared_ptr<satellite_fader_t>> out;
        core.suiciders.for_each([&out](const std::shared_ptr<suicider::node_t>& node) {
            if (auto f = std::dynamic_pointer_cast<satellite_fader_t>(node)) out.push_back(f);
        });
        return out;
    };
    implement->cockpit->satellite(99, {0, 0, 0}, 0.0f, "STAND", 1.0, 0.1, 0.1);
    EXPECT_TRUE(faders().empty());
    implement->cockpit->satellite(10, {1, 2, 3}, 0.5f, "STAND", 1.0, 0.1, 0.1);
    const auto made = faders();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(made[0]->puppet, nullptr);
    const D3DXVECTOR3 at = made[0]->puppet->impl().position;
    EXPECT_EQ(at, D3DXVECTOR3(1, 2, 3));
    EXPECT_NE(made[0]->motion, nullptr) << "a satellite with a total keeps its motion looping";
}

} // namespace
} // namespace halvex::Interface::testing
