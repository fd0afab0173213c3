#include "battle/floor/geometry.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace halvex::stratum;

namespace {
struct dimensions_scope {
    dimensions_scope(std::uint32_t w, std::uint32_t h) { set_dimensions(w, h); }
    ~dimensions_scope() { set_dimensions(0, 0); }
};
} // namespace

TEST(FloorGeometry, CellIndexesAndPointsStayInsideTheFloor)
{
    EXPECT_EQ(cell_index({0, 0}), -1) << "with no floor every index is -1";
    dimensions_scope floor(40, 30);
    struct {
        grid_point_t p;
        grid_no cell;
    } cases[] = {{{INT_MIN, INT_MIN}, -1}, {{-1, 0}, -1}, {{40, 0}, -1}, {{0, 30}, -1}, {{0, 0}, 0},
                 {{39, 29}, 1199},         {{3, 2}, 83}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.z);
        EXPECT_EQ(cell_index(c.p), c.cell);
    }
    EXPECT_EQ(cell_point(83), (grid_point_t{3, 2}));
    EXPECT_EQ(cell_point(1200), grid_point_t{});
    EXPECT_EQ(cell_point(static_cast<std::uint32_t>(-1)), grid_point_t{});
    const D3DXVECTOR3 outside = cell_world(1200);
    EXPECT_TRUE(std::isnan(outside.x) && std::isnan(outside.z));
    EXPECT_EQ(outside.y, 0.0f);
}

TEST(FloorGeometry, WorldMappingFlipsTheRowsAndInvertsExactly)
{
    dimensions_scope floor(40, 30);
    const D3DXVECTOR3 first = int_point_world({0, 0}), last = int_point_world({39, 29});
    EXPECT_EQ(first.x, -100.0f);
    EXPECT_EQ(first.z, 70.0f);
    EXPECT_EQ(last.x, 95.0f);
    EXPECT_EQ(last.z, -75.0f);
    EXPECT_EQ(world_to_grid_axis(first.z, 30, true), 0.0f);
    EXPECT_EQ(world_to_grid_axis(last.x, 40, false), 39.0f);
    EXPECT_TRUE(std::isnan(grid_to_world_axis(NAN, 40, false)));
    EXPECT_EQ(point_world({0, 0}, 2.0f).y, 2.0f);
    EXPECT_EQ(point_world({0, 0}, NAN).y, 0.0f);
}

TEST(FloorGeometry, RoundingAndCentresKeepUnsetValues)
{
    EXPECT_EQ(float_to_point({2.5f, -0.5f}), (grid_point_t{2, 0}));
    EXPECT_EQ(float_to_point({3.5f, NAN}), (grid_point_t{4, INT_MIN}));
    EXPECT_EQ(float_to_point({3e10f, 0.0f}).x, INT_MIN) << "a value past the int range is unset, not undefined";
    const float_point_t one = rect_center({3, 4, 4, 5});
    EXPECT_EQ(one.x, 3.0f);
    EXPECT_EQ(one.z, 4.0f);
    const float_point_t square = rect_center({0, 0, 4, 4});
    EXPECT_EQ(square.x, 1.5f);
    EXPECT_EQ(square.z, 1.5f);
    const float_point_t unset = rect_center(grid_rect_t{});
    EXPECT_TRUE(std::isnan(unset.x) && std::isnan(unset.z));
    const float_point_t mid = rects_midpoint({0, 0, 1, 1}, {4, 2, 5, 3});
    EXPECT_EQ(mid.x, 2.0f);
    EXPECT_EQ(mid.z, 1.0f);
    EXPECT_EQ(rects_midpoint({0, 0, 4, 4}, {0, 0, 4, 4}).x, 1.5f);
}

TEST(FloorGeometry, DirectionsTurnAndComeFromAngles)
{
    struct {
        int a, b, result;
    } turns[] = {{7, 1, 0}, {0, -1, 7}, {2, -10, 0}, {8, 0, -1}, {-1, 1, -1}, {3, 4, 7}, {1, 17, 2}};
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << t.a << " + " << t.b);
        EXPECT_EQ(dir_add(t.a, t.b), t.result);
    }
    EXPECT_EQ(point_angle(0, -1), 0.0f);
    EXPECT_EQ(angle_to_dir(point_angle(0, -1)), 0);
    EXPECT_FLOAT_EQ(point_angle(-1, 0), 3.0f * 3.14159265f / 2.0f);
    EXPECT_EQ(angle_to_dir(point_angle(-1, 0)), 6);
    EXPECT_TRUE(std::isnan(point_angle(0, 0)));
    EXPECT_EQ(angle_to_dir(point_angle(0, 0)), -1);
    for (int d = 0; d < 8; ++d) {
        const grid_offset_t o = dir_offset(static_cast<std::uint32_t>(d));
        EXPECT_EQ(angle_to_dir(point_angle(o.dx, o.dz)), d) << "direction " << d;
        EXPECT_EQ(angle_to_dir(vector_angle({float(o.dx), 0.0f, float(-o.dz)})), d) << "world direction " << d;
    }
    EXPECT_EQ(angle_to_dir(-3.14159265f / 2.0f), 6) << "negative angles wrap";
    EXPECT_EQ(dir_offset(8), grid_offset_t{});
    EXPECT_EQ(dir_vector(static_cast<std::uint32_t>(-1)).x, 0.0f);
    EXPECT_FLOAT_EQ(dir_vector(3).x, 0.70710677f);
    EXPECT_FLOAT_EQ(dir_vector(7).z, -0.70710677f);
    EXPECT_EQ(dir_vector(2).x, 1.0f);
}
