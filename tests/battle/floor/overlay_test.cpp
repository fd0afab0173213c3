#include "core/has_3d.h"
#include "floor_fixture.h"
#include "graphics/device/application.h"

#include <cmath>

using namespace halvex::stratum;

namespace {
const std::vector<std::string> room_with_exit = {
    "#########", "####.####", "####.####", "###111###", "###111###", "#########",
};

int unset_groups(const implement_t::base_line_t& owner)
{
    int n = 0;
    for (std::size_t g = 0; g < owner.points().size() / std::size_t(owner.per_group()); ++g)
        n += std::isnan(owner.points()[g * std::size_t(owner.per_group())].x);
    return n;
}
} // namespace

class GridOverlays : public floor_fixture {};

TEST_F(GridOverlays, DrawersAreSharedWhileHeldAndMadeAnewAfterRelease)
{
    ASSERT_TRUE(build(ascii_map(room_with_exit)));
    auto grid = floor().grid_line();
    EXPECT_EQ(floor().grid_line(), grid) << "the held grid is handed back";
    const points_t* segments = &grid->points();
    const std::weak_ptr<implement_t::grid_line_t> old = grid;
    grid.reset();
    EXPECT_TRUE(old.expired());
    auto again = floor().grid_line();
    EXPECT_EQ(&again->points(), segments) << "a new grid on the kept segments";
    // 8 carved tiles: every tile's right and bottom edges, plus the left and top edges that
    // face rock.
    EXPECT_EQ(again->points().size() / 2, 8u * 2 + 2 + 3 + 2);

    auto outline = floor().find_drawer(0xffff0000, {{4, 3}, {5, 4}});
    EXPECT_EQ(floor().find_drawer(0xffff0000, {{4, 3}, {5, 4}}), outline);
    EXPECT_NE(floor().find_drawer(0xff00ff00, {{4, 3}, {5, 4}}), outline) << "the colour is part of the key";
    auto box = floor().make_grid_box({{4, 3}});
    EXPECT_EQ(floor().make_grid_box({{4, 3}}), box);
    auto frame = floor().make_grid_enclosed({3, 3, 6, 5});
    EXPECT_EQ(floor().make_grid_enclosed({3, 3, 6, 5}), frame);
    EXPECT_EQ(frame->corners().size(), 12u);
}

TEST_F(GridOverlays, OutlinesSkipUnsetPointsAndRaysStopAtRock)
{
    ASSERT_TRUE(build(ascii_map(room_with_exit)));
    auto outline = floor().find_drawer(0xffffffff, {{4, 3}, {INT_MIN, INT_MIN}, {5, 4}});
    EXPECT_EQ(outline->points().size(), 15u);
    EXPECT_EQ(unset_groups(*outline), 1) << "the unset point's square draws nothing";
    EXPECT_EQ(outline->points()[0].y, 0.2f);
    EXPECT_EQ(unset_groups(*floor().find_drawer(0xffffffff, {})), 1) << "an empty list gives one unset group";

    auto north = floor().make_ray(0xffffffff, 0, {4, 3});
    EXPECT_EQ(north->points().size(), 10u) << "the entrance and the passage behind it, then rock";
    EXPECT_EQ(unset_groups(*north), 0);
    EXPECT_EQ(unset_groups(*floor().make_ray(0xffffffff, 6, {3, 3})), 1) << "rock beside the start";
    EXPECT_EQ(unset_groups(*floor().make_ray(0xffffffff, 9, {4, 4})), 1) << "no such direction";

    auto east = floor().make_grid_dir({3, 3, 6, 5}, 2);
    ASSERT_EQ(east->rays.size(), 2u) << "one ray per row of a 3 x 2 rectangle";
    EXPECT_EQ(east->rays[0], floor().make_ray(0xffff8000, 2, {5, 3})) << "from the right column, shared by the cache";
    EXPECT_EQ(floor().make_grid_oblique({3, 3, 6, 5})->rays.size(), 4u);
}

TEST_F(GridOverlays, ProjectionFollowsTheCameraCounterAndCullsOffScreenGroups)
{
    ASSERT_TRUE(build(ascii_map(room_with_exit)));
    halvex::core::current_camera_t& cam = halvex::core::current_camera();
    const halvex::core::current_camera_t saved = cam;
    const RECT saved_screen = visible_screen_rect;
    visible_screen_rect = {0, 0, 1280, 720};
    cam.viewport = {0, 0, 1280, 720, 0, 1};
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 60, -30), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1280.0f / 720.0f, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&cam.view_projection, &view, &projection);
    ++cam.change_counter;

    auto outline = floor().find_drawer(0xffffffff, {{4, 3}, {INT_MIN, INT_MIN}, {400, 3}});
    halvex::draw::state_t state;
    outline->prepare(state);
    outline->prepare(state);
    EXPECT_EQ(outline->projections(), 1u) << "a still camera is not projected again";
    EXPECT_EQ(outline->visible(), (std::vector<int>{0})) << "unset and far-off squares are culled";
    ++cam.change_counter;
    outline->prepare(state);
    EXPECT_EQ(outline->projections(), 2u);
    cam = saved;
    visible_screen_rect = saved_screen;
}

TEST_F(GridOverlays, BoxesPulseBetweenNothingAndTheirScaledAlpha)
{
    implement_t::raw_grid_box_t box({{1, 1}}, 0xff808080);
    EXPECT_EQ(box.base_colour(0) >> 24, 191u);
    EXPECT_EQ(box.base_colour(1) >> 24, 64u);
    EXPECT_EQ(box.near_drawer()->alpha(), 191u) << "full before any advance";
    halvex::advancer::input_gate_t gate;
    gate.dt = 3.14159265358979 / 4.0; // phase pi/2: the pulse is at its low
    box.near_drawer()->advance(gate);
    box.far_drawer()->advance(gate);
    EXPECT_EQ(box.near_drawer()->alpha(), 0u);
    EXPECT_EQ(box.far_drawer()->alpha(), 0u);
    box.near_drawer()->factor = 0.5;
    box.far_drawer()->factor = 0.5;
    EXPECT_EQ(box.near_drawer()->alpha(), 96u) << "95.5 rounds to even";
    EXPECT_EQ(box.far_drawer()->alpha(), 32u);
}
