// The scope: its hole by level on a letterboxed canvas, opening and closing with its holders,
// the shade after the opacity, and which grid it draws as the camera follows.
#include "battle/system/camera_holder.h"
#include "core/has_3d.h"
#include "interface/screen/screen_effects_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace halvex::Interface::testing {
namespace {

using scope_test = screen_effects_fixture;

std::vector<float> columns(const scope_t::grid_t& g)
{
    return {g[0].x, g[1].x, g[2].x, g[3].x};
}
std::vector<float> rows(const scope_t::grid_t& g)
{
    return {g[0].y, g[4].y, g[8].y, g[12].y};
}

TEST_F(scope_test, TheHoleGrowsWithTheLevelAndTheDarkReachesTheCanvasEdges)
{
    // A 1920 × 1200 back buffer: the canvas is 1920 × 1080 at scale 1.5, 60 pixels down.
    visible_screen_rect = {0, 60, 1920, 1140};
    display_scale = 1.5;
    struct row {
        int level;
        float half_width, half_height, fraction;
    };
    const row table[] = {
        {-3, 120.0f, 120.0f, 0.43f},
        {0, 120.0f, 120.0f, 0.43f},
        {1, 210.0f, 210.0f, 0.4475f},
        {2, float(1.1f * 300.0), float(0.966f * 300.0), 0.465f},
        {3, float(1.2f * 390.0), float(0.933f * 390.0), 0.4825f},
        {4, float(1.3f * 480.0), float(0.9f * 480.0), 0.5f},
        {9, float(1.3f * 480.0), float(0.9f * 480.0), 0.5f},
    };
    for (const auto& r : table) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        auto scope = make_pre_shared<scope_t>(core, implement.get(), r.level, false);
        EXPECT_FLOAT_EQ(scope->half_width(), r.half_width);
        EXPECT_FLOAT_EQ(scope->half_height(), r.half_height);
        EXPECT_EQ(scope->vertical_fraction(), r.fraction);
    }
    auto scope = make_pre_shared<scope_t>(core, implement.get(), 0, false);
    const auto& g = scope->base_grid();
    // Centre (960, 0.43 × 1080 + 60 = 524.4); hole edges rounded, then half a pixel back.
    EXPECT_EQ(columns(g), (std::vector<float>{-0.5f, 839.5f, 1079.5f, 1919.5f}));
    EXPECT_EQ(rows(g), (std::vector<float>{59.5f, 403.5f, 643.5f, 1139.5f}));
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g[k].u, k % 4 < 2 ? 0.0f : 1.0f) << "the middle cell spans the picture";
        EXPECT_EQ(g[k].v, k / 4 < 2 ? 0.0f : 1.0f);
        EXPECT_EQ(g[k].rhw, 1.0f);
    }
    // A hole pushed past the left edge: the outer column follows the hole.
    scope_t::grid_t moved = g;
    scope->layout(moved, -1000.0f, 0.0f);
    EXPECT_EQ(columns(moved), (std::vector<float>{-160.5f, -160.5f, 79.5f, 1919.5f}));
    // Laid out once: a later canvas change leaves the grid alone.
    visible_screen_rect = {0, 0, 1280, 720};
    display_scale = 1.0;
    EXPECT_EQ(columns(scope->base_grid()), (std::vector<float>{-0.5f, 839.5f, 1079.5f, 1919.5f}));
    EXPECT_EQ(scope_t::indices[0], 0);
    EXPECT_EQ((std::vector<int>(scope_t::indices.end() - 6, scope_t::indices.end())),
              (std::vector<int>{10, 11, 15, 15, 14, 10}))
        << "the last cell's two triangles";
}

TEST_F(scope_test, OpensAndClosesInAThirdOfASecondFollowingItsLastHolder)
{
    auto holder = std::make_shared<int>(0);
    effects.make_scope(1, holder, false);
    auto scope = effects.scope();
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->opacity, 0.0);
    steps(19);
    EXPECT_LT(scope->opacity, 1.0) << "19 sub-steps are less than a third of a second";
    step();
    EXPECT_EQ(scope->opacity, 1.0);

    // An expired holder before a live one stays until the ones behind it go.
    auto middle = std::make_shared<int>(0);
    auto last = std::make_shared<int>(0);
    effects.make_scope(1, middle, true);
    effects.make_scope(1, last, false);
    EXPECT_EQ(effects.scope(), scope) << "the same level keeps the running scope";
    holder.reset();
    middle.reset();
    step();
    EXPECT_EQ(scope->holders.size(), 3u);
    last.reset();
    steps(19);
    EXPECT_TRUE(scope->holders.empty());
    EXPECT_TRUE(scope->attached()) << "closing over 20 sub-steps";
    EXPECT_GT(scope->opacity, 0.0);

    // Asked again while closing: it opens from where it is.
    const double closing = scope->opacity;
    auto again = std::make_shared<int>(0);
    effects.make_scope(1, again, false);
    step();
    EXPECT_DOUBLE_EQ(scope->opacity, closing + 3.0 * core::core_t::sub_step_seconds);
    again.reset();
    // Exactly 0 after a closing tick ends the scope on that tick.
    scope->opacity = 3.0 * core::core_t::sub_step_seconds;
    step();
    EXPECT_FALSE(scope->attached());
}

TEST_F(scope_test, AnotherLevelLetsTheOldScopeCloseWhileTheNewOneOpens)
{
    auto holder = std::make_shared<int>(0);
    effects.make_scope(0, holder, true);
    auto old = effects.scope();
    effects.make_scope(4, holder, true);
    auto now = effects.scope();
    ASSERT_NE(old, now);
    EXPECT_TRUE(old->holders.empty());
    EXPECT_EQ(now->level, 4);
    EXPECT_EQ(now->opacity, 1.0) << "start_visible opens at once";
    steps(20);
    EXPECT_FALSE(old->attached());
    EXPECT_TRUE(now->attached());
}

TEST_F(scope_test, TheShadeFollowsOpacityAndContextAlpha)
{
    auto scope = make_pre_shared<scope_t>(core, implement.get(), 0, true);
    struct row {
        double opacity, alpha;
        std::uint32_t colour;
    };
    const row table[] = {{1.0, 1.0, 0x60000000},  {0.5, 1.0, 0x30000000}, {0.5, 0.5, 0x18000000},
                         {0.01, 1.0, 0x00000000}, {1.0, 3.0, 0xFF000000}, {0.0, 1.0, 0x00000000}};
    for (const auto& r : table) {
        SCOPED_TRACE(std::to_string(r.opacity) + " × " + std::to_string(r.alpha));
        scope->opacity = r.opacity;
        EXPECT_EQ(scope->colour(r.alpha), r.colour);
    }
    scope->opacity = 0.5;
    draw::state_t state;
    state.alpha = 0.5;
    scope->draw(state);
    for (const auto& v : scope->base_grid())
        EXPECT_EQ(v.diffuse, 0x18000000u) << "the drawn grid takes the shade";
}

TEST_F(scope_test, TheHoleStaysMidScreenWhileFollowedAndMovesToTheFocusOtherwise)
{
    auto scope = make_pre_shared<scope_t>(core, implement.get(), 0, true);
    add_actor(7);
    implement->camera_follow.focus = implement->find_actor(7);
    // Not following and no camera: a shifted copy exists, but without an offset the base draws.
    EXPECT_EQ(&scope->choose_grid(), &scope->base_grid());
    ASSERT_NE(scope->shifted_grid(), nullptr);

    // The focus one unit right of the look-at point; the view-projection is the identity.
    battle::camera_holder_t holder;
    implement->camera_holder = &holder;
    D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0.0f, 1.0f};
    core::refresh_current_camera(viewport, graphic::identity_matrix(), {0.0f, 0.0f, -10.0f});
    implement->find_actor(7)->set_position({1.0f, 0.0f, 0.0f});
    const auto& shifted = scope->choose_grid();
    ASSERT_EQ(&shifted, scope->shifted_grid());
    EXPECT_EQ(shifted[1].x, scope->base_grid()[1].x + 640.0f);
    EXPECT_EQ(shifted[4].y, scope->base_grid()[4].y);

    // Followed, and the camera on the focus: the base grid, and the copy goes.
    implement->camera_follow.followed = implement->find_actor(7);
    holder.look_at = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(&scope->choose_grid(), &scope->base_grid());
    EXPECT_EQ(scope->shifted_grid(), nullptr);
    implement->camera_holder = nullptr;
}

} // namespace
} // namespace halvex::Interface::testing
