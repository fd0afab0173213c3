#include "battle/system/camera_holder.h"
#include "interface/camera/camera.h"
#include "interface/facade.h"
#include "interface/presentation_fixture.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();
constexpr double sub_step = core::core_t::sub_step_seconds;

// A presentation over a battle camera on a 10 by 8 floor, the camera looking at the origin.
class camera_test : public presentation_fixture {
protected:
    camera_test() : saved_dimensions(stratum::dimensions)
    {
        stratum::set_dimensions(10, 8);
        hook.camera = std::make_shared<graphic::raw_camera_t>();
        hook.camera->v[3] = 0.5f;
        hook.camera->v[4] = 0.6f;
        hook.camera->v[5] = 40.0f;
        hook.field_perspective = std::make_shared<_FLDPERS>(_FLDPERS{0.8f, 1.5f, 1.0f, 1000.0f});
        holder.hook = &hook;
        holder.take_defaults();
        holder.default_target_lags = {0.3f, 0.3f, 0.3f, 0.4f, 0.5f, 0.6f};
        holder.follow_lags = {0.2f, 0.4f, 0.8f};
        holder.perspective_lags = {0.7f, 0.9f};
        implement->camera_holder = &holder;
    }
    ~camera_test() override { stratum::dimensions = saved_dimensions; }

    void run(const std::shared_ptr<callback_t>& command) { implement->primary_container()->push(command); }

    D3DXVECTOR3 target() const { return {hook.camera->v[0], hook.camera->v[1], hook.camera->v[2]}; }
    std::vector<float> target_lags() const { return {hook.camera->lag[0], hook.camera->lag[1], hook.camera->lag[2]}; }

    actor_t& actor_at(std::int32_t unit_id, core::vec3_t at)
    {
        add_actor(unit_id);
        auto& actor = *implement->find_actor(unit_id);
        actor.set_position(at);
        return actor;
    }

    stratum::dimensions_t saved_dimensions;
    core::has_3d_t hook;
    battle::camera_holder_t holder;
};

void expect_near(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

void expect_lags(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << ", lag " << i;
}

TEST_F(camera_test, TargetsFromPointsCellsAndRectanglesWithTheirLags)
{
    // World x = (gx - 5) * 5, world z = ((7 - gz) - 4) * 5 on the 10 by 8 floor; a rectangle
    // (exclusive ends) is centred on its middle cell coordinates.
    struct case_t {
        const char* name;
        std::function<std::shared_ptr<callback_t>(implement_t&)> command;
        D3DXVECTOR3 target;
        std::vector<float> lags;
    };
    const D3DXVECTOR3 before{1.0f, 2.0f, 3.0f};
    const std::vector<float> before_lags{9.0f, 9.0f, 9.0f};
    const std::vector<case_t> cases = {
        {"a point with a lag",
         [](implement_t& i) { return set_camera_target(i, 4, 5, 6, 0.25f); },
         {4, 5, 6},
         {0.25f, 0.25f, 0.25f}},
        {"a NaN lag takes the default target lags",
         [](implement_t& i) { return set_camera_target(i, 4, 5, 6, nan_f); },
         {4, 5, 6},
         {0.3f, 0.3f, 0.3f}},
        {"a NaN coordinate changes nothing", [](implement_t& i) { return set_camera_target(i, 4, nan_f, 6, 0.0f); },
         before, before_lags},
        {"an infinite coordinate changes nothing", [](implement_t& i) { return set_camera_target(i, inf_f, 0, 0, 0); },
         before, before_lags},
        {"a grid point with a NaN height aims at y 0",
         [](implement_t& i) {
             return camera_to(i, {2.0f, 1.0f}, nan_f);
         },
         {-15, 0, 10},
         {0.3f, 0.3f, 0.3f}},
        {"a grid point with a NaN coordinate changes nothing",
         [](implement_t& i) {
             return camera_to(i, {nan_f, 1.0f}, 2.0f);
         },
         before, before_lags},
        {"a cell with its height and lag",
         [](implement_t& i) {
             return camera_to_cell(i, {3, 7}, 1.5f, 0.0f);
         },
         {-10, 1.5f, -20},
         {0, 0, 0}},
        {"an unset cell coordinate changes nothing",
         [](implement_t& i) {
             return camera_to_cell(i, {3, INT_MIN}, 1.5f, 0.0f);
         },
         before, before_lags},
        {"a rectangle's centre",
         [](implement_t& i) {
             return camera_to_rect(i, {2, 2, 6, 4}, nan_f);
         },
         {-7.5f, 0, 2.5f},
         {0.3f, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphic::camera_set_position_lags(hook.camera, before.x, before.y, before.z, 9.0f);
        run(c.command(*implement));
        expect_near(target(), c.target, "target");
        expect_lags(target_lags(), c.lags, "target");
    }
}

TEST_F(camera_test, ViewValuesOverrideAndANaNRestoresTheDefaultsOnce)
{
    const auto shared_before = hook.camera;
    run(set_camera_view(*implement, 1.0f, 2.0f, 30.0f, 0.2f));
    EXPECT_EQ(shared_before->v[5], 40.0f) << "the record another holder shares is copied before it changes";
    EXPECT_EQ(hook.camera->v[3], 1.0f);
    EXPECT_EQ(hook.camera->v[5], 30.0f);
    expect_lags({holder.view_lag.begin(), holder.view_lag.end()}, {0.2f, 0.2f, 0.2f}, "override");

    run(set_camera_view(*implement, nan_f, nan_f, nan_f, nan_f));
    EXPECT_EQ(hook.camera->v[3], 0.5f);
    EXPECT_EQ(hook.camera->v[4], 0.6f);
    EXPECT_EQ(hook.camera->v[5], 40.0f);
    expect_lags({holder.view_lag.begin(), holder.view_lag.end()}, {0.4f, 0.5f, 0.6f}, "restored with default lags");

    hook.camera->v[5] = 55.0f; // the field moved it meanwhile
    holder.view_lag = {1, 1, 1};
    run(set_camera_view(*implement, nan_f, nan_f, nan_f, 0.0f));
    EXPECT_EQ(hook.camera->v[5], 55.0f) << "a second restore changes nothing";
    expect_lags({holder.view_lag.begin(), holder.view_lag.end()}, {1, 1, 1}, "second restore");
}

TEST_F(camera_test, PerspectiveValuesFollowTheSameRuleOnePerValue)
{
    run(set_camera_perspective(*implement, 1.2f, nan_f, nan_f));
    EXPECT_EQ(hook.field_perspective->fov, 1.2f);
    EXPECT_EQ(hook.field_perspective->aspect, 1.5f) << "a NaN without an override leaves the value alone";
    EXPECT_EQ(hook.field_perspective->znear, 1.0f) << "only the first two values are the facade's";
    EXPECT_EQ(holder.perspective_lag[0], 0.7f);
    EXPECT_TRUE(implement->camera_overrides.perspective[0]);
    EXPECT_FALSE(implement->camera_overrides.perspective[1]);

    hook.field_perspective->fov = 2.0f;
    run(set_camera_perspective(*implement, nan_f, 1.0f, 0.1f));
    EXPECT_EQ(hook.field_perspective->fov, 0.8f) << "the override is undone";
    EXPECT_EQ(hook.field_perspective->aspect, 1.0f);
    EXPECT_EQ(holder.perspective_lag[0], 0.1f);
    EXPECT_EQ(holder.perspective_lag[1], 0.1f);
}

TEST_F(camera_test, ShakesAreAppendedAsFreshRequests)
{
    run(shake_camera(*implement, 0.5f, 1.0));
    run(shake_camera(*implement, 2.0f, 0.25));
    ASSERT_EQ(holder.shakes.size(), 2u);
    EXPECT_EQ(holder.shakes[1].strength, 2.0f);
    EXPECT_EQ(holder.shakes[1].current, 2.0f);
    EXPECT_EQ(holder.shakes[1].elapsed, 0.0);
    EXPECT_EQ(holder.shakes[1].duration, 0.25);
}

TEST_F(camera_test, AnActorUnderTheLookAtIsLockedOnWithoutLag)
{
    auto& actor = actor_at(7, {0.0f, 0.0f, 0.0f});
    run(follow_unit(*implement, 7));
    EXPECT_EQ(implement->camera_follow.state, camera_follow_t::locked);
    EXPECT_TRUE(follow_active(*implement));
    const auto moving = std::make_shared<int>(0); // a live move marker: a horizontal move runs
    actor.move_markers.push_back(moving);
    actor.set_position({2.0f, 0.0f, 0.0f});
    step();
    expect_near(target(), {2, 0, 0}, "the target is the actor itself, without look-ahead");
    expect_lags(target_lags(), {0, 0, 0}, "locked");
}

TEST_F(camera_test, AnApproachEasesInByTheDistance)
{
    struct case_t {
        float distance;
        std::vector<float> lags;
    };
    const float f3 = std::sqrt(0.6f);
    const std::vector<case_t> cases = {
        {3.0f, {0.2f * f3, 0.4f * f3, 0.8f * f3}},
        {0.1f, {0.05f, 0.1f, 0.2f}},
        {12.0f, {0.3f, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        actor_at(8, {c.distance, 0.0f, 0.0f});
        run(follow_unit(*implement, 8));
        EXPECT_EQ(implement->camera_follow.state, camera_follow_t::approaching);
        step();
        expect_near(target(), {c.distance, 0, 0}, "target");
        expect_lags(target_lags(), c.lags, "approach");
        run(stop_follow(*implement));
        implement->actors.clear();
    }
}

TEST_F(camera_test, TheLookAheadLeadsAHorizontalMoveAndKeepsItsOffsetOnAVerticalChange)
{
    auto& actor = actor_at(9, {10.0f, 0.0f, 0.0f});
    auto moving = std::make_shared<int>(0); // a live move marker: a horizontal move runs
    actor.move_markers.push_back(moving);
    run(follow_unit(*implement, 9));

    actor.set_position({11.0f, 0.0f, 0.0f});
    step();
    expect_near(target(), {13.5f, 0, 0}, "2.5 ahead along +x");
    actor.set_position({11.0f, 0.0f, 1.0f});
    step();
    expect_near(target(), {11, 0, 3.5f}, "2.5 ahead along +z");

    // A hop straight up while the move runs has no heading.
    actor.set_position({11.0f, 2.0f, 1.0f});
    step();
    expect_near(target(), {11, 2, 3.5f}, "the previous offset stays");
    EXPECT_TRUE(std::isfinite(target().x) && std::isfinite(target().z));

    moving.reset();
    step();
    expect_near(target(), {11, 2, 1}, "without a move the desired point is the actor itself");
    EXPECT_FALSE(implement->camera_follow.look_ahead);
}

TEST_F(camera_test, StoppedOrGoneFollowsLeaveTheCameraAlone)
{
    actor_at(3, {4.0f, 0.0f, 0.0f});
    run(follow_unit(*implement, 3));
    run(stop_follow(*implement));
    EXPECT_FALSE(follow_active(*implement));
    EXPECT_EQ(implement->camera_follow.state, camera_follow_t::approaching) << "stopping keeps the state";
    step();
    expect_near(target(), {0, 0, 0}, "stopped");
    EXPECT_EQ(implement->camera_follow.state, camera_follow_t::undecided);

    run(follow_unit(*implement, 3));
    implement->actors.clear();
    step();
    expect_near(target(), {0, 0, 0}, "the actor went");
    EXPECT_EQ(implement->camera_follow.state, camera_follow_t::undecided);

    actor_at(4, {4.0f, 0.0f, 0.0f});
    run(follow_unit(*implement, 4));
    run(follow_unit(*implement, 99));
    EXPECT_FALSE(follow_active(*implement)) << "following a unit without an actor clears the follow";
}

TEST_F(camera_test, SnapToFocusPutsTheCameraOnTheFocusActor)
{
    run(snap_to_focus(*implement));
    expect_near(target(), {0, 0, 0}, "neither followed nor focused: nothing");

    actor_at(5, {6.0f, 1.0f, -2.0f});
    run(set_focus(*implement, 5));
    run(set_focus(*implement, 77));
    run(snap_to_focus(*implement));
    expect_near(target(), {6, 1, -2}, "a missing unit keeps the old focus");
    expect_lags(target_lags(), {0, 0, 0}, "snap");

    actor_at(6, {20.0f, 0.0f, 0.0f});
    run(follow_unit(*implement, 6));
    run(snap_to_focus(*implement));
    expect_near(target(), {20, 0, 0}, "the followed actor goes first");
}

TEST_F(camera_test, TheFocusScreenOffsetProjectsThroughTheCurrentCamera)
{
    const auto saved = core::current_camera();
    D3DVIEWPORT9 viewport{0, 0, 200, 100, 0.0f, 1.0f};
    core::refresh_current_camera(viewport, graphic::identity_matrix(), {});
    const auto offset = [this] { return focus_screen_offset(*implement); };
    EXPECT_EQ(offset(), D3DXVECTOR2(0.0f, 0.0f)) << "no focus";
    actor_at(5, {0.5f, 0.5f, 0.0f});
    run(set_focus(*implement, 5));
    EXPECT_EQ(offset(), D3DXVECTOR2(50.0f, -25.0f));
    core::current_camera() = saved;
}

// A light of `strength` with a point position left unset in y.
D3DLIGHT9 point_light(float strength)
{
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {strength, strength, strength, 1.0f};
    light.Ambient = {strength, 0.0f, 0.0f, 0.0f};
    light.Position = {1.0f, nan_f, 2.0f};
    light.Range = 10.0f;
    return light;
}

TEST_F(camera_test, ALightFadesInWhileItsOwnerLivesThenOutAndFreesItsSlot)
{
    auto owner = std::make_shared<int>(0);
    run(light(*implement, owner, point_light(1.0f), 4 * sub_step, 2 * sub_step));
    const auto& slot = (*holder.lights)[0];
    ASSERT_TRUE(slot.enabled);
    EXPECT_EQ(slot.light.Diffuse.r, 0.0f) << "a fade-in starts dark";
    EXPECT_EQ(slot.light.Position.y, 0.0f) << "an unset point position is applied as 0";
    EXPECT_EQ(slot.light.Position.z, 2.0f);
    for (float want : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        step();
        EXPECT_NEAR(slot.light.Diffuse.r, want, 1e-5f);
        EXPECT_NEAR(slot.light.Ambient.r, want, 1e-5f);
        EXPECT_NEAR(slot.light.Diffuse.a, want, 1e-5f);
    }
    owner.reset();
    step();
    EXPECT_NEAR(slot.light.Diffuse.r, 0.5f, 1e-5f) << "halfway out";
    EXPECT_TRUE(slot.enabled);
    step();
    EXPECT_FALSE(slot.enabled) << "the slot is free once the fade-out ends";
    EXPECT_EQ(core.suiciders.size(), 0u);
}

TEST_F(camera_test, EightSlotsAtMostAndLightsWithoutFadeInStartFull)
{
    auto owner = std::make_shared<int>(0);
    for (int i = 0; i < 9; ++i)
        run(light(*implement, owner, point_light(float(i + 1)), 0.0, 0.0));
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE((*holder.lights)[i].enabled) << "slot " << i;
        EXPECT_EQ((*holder.lights)[i].light.Diffuse.r, float(i + 1)) << "full from the first application, slot " << i;
    }
    EXPECT_EQ(core.suiciders.size(), 8u) << "the ninth light is dropped";

    run(light(*implement, nullptr, point_light(1.0f), 0.0, 0.0));
    EXPECT_EQ(core.suiciders.size(), 8u) << "a light without an owner is not made";

    owner.reset();
    step();
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE((*holder.lights)[i].enabled) << "a fade-out of 0 ends at the first tick, slot " << i;
    EXPECT_EQ(core.suiciders.size(), 0u);

    // The caller keeps the command but not the owner: the light goes after its first tick.
    const auto pending = light(*implement, std::make_shared<int>(0), point_light(1.0f), 0.0, 0.0);
    run(pending);
    EXPECT_TRUE((*holder.lights)[0].enabled) << "the command kept the owner until it ran";
    step();
    EXPECT_FALSE((*holder.lights)[0].enabled) << "a command that ran holds the owner no longer";
}

TEST_F(camera_test, TheShownCameraEasesTowardsItsValuesByTheirLags)
{
    expect_near(holder.look_at, {0, 0, 0}, "the defaults stand where the camera looks");
    hook.camera->v[0] = 10.0f;
    hook.camera->v[2] = nan_f;
    hook.camera->lag[0] = 0.1f;
    hook.camera->lag[1] = 0.0f;
    hook.camera->v[1] = 4.0f;
    holder.view_lag[2] = 0.2f;
    hook.camera->v[5] = 60.0f;

    holder.smooth(0.0);
    EXPECT_EQ(holder.shown[0], 0.0f) << "no time, no easing";
    EXPECT_EQ(holder.shown[1], 4.0f) << "a lag of 0 sets the value at once";

    holder.smooth(0.1);
    EXPECT_NEAR(holder.shown[0], 10.0f * (1.0f - std::exp(-1.0f)), 1e-4f) << "one lag closes 63 % of the gap";
    EXPECT_EQ(holder.shown[2], 0.0f) << "a NaN value is left where it was";
    EXPECT_NEAR(holder.shown[5], 40.0f + 20.0f * (1.0f - std::exp(-0.5f)), 1e-3f) << "the view values ease too";
    expect_near(holder.look_at, {holder.shown[0], 4.0f, 0.0f}, "the look-at point is the shown target");

    holder.snap();
    EXPECT_EQ(holder.shown[0], 10.0f);
    EXPECT_EQ(holder.shown[5], 60.0f);
}

TEST_F(camera_test, TheFacadeRunsTheBattlesCameraCommands)
{
    implement_facade_t facade;
    facade.implement = implement.get();
    facade.primary = implement->primary_container().get();
    facade.secondary = implement->secondary_container().get();
    actor_at(7, {10.0f, 0.0f, 5.0f});

    facade.primary_container.push(facade.set_camera_target({1.0f, 2.0f, 3.0f}, 7, 0.0f));
    facade.play();
    EXPECT_EQ(implement->camera_follow.followed.lock(), implement->find_actor(7)) << "the named unit is followed";
    facade.primary_container.push(facade.camera_follow());
    facade.primary_container.push(facade.snap_camera());
    facade.play();
    expect_near(target(), {10, 0, 5}, "the snap puts the target on the followed actor");
    expect_near(holder.look_at, {10, 0, 5}, "and the camera there at once");

    facade.primary_container.push(facade.stop_follow());
    facade.primary_container.push(facade.camera_on_cell({2, 1}));
    facade.play();
    EXPECT_FALSE(follow_active(*implement));
    expect_near(target(), {-15, 0, 10}, "the camera aims at the cell");
    expect_lags(target_lags(), {0, 0, 0}, "at once");
}

} // namespace
} // namespace halvex::Interface::testing
