#include "battle/system/cell_search.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

using namespace halvex::battle::logic;

TEST(CellSearchTest, TheSpiralCoversItsRingsOnce)
{
    for (int dir = 0; dir <= 8; ++dir)
        EXPECT_EQ(spiral_offset(0, dir), (cell_t{0, 0})) << dir;
    EXPECT_EQ(spiral_offset(0, 4), (cell_t{0, 0}));
    EXPECT_EQ(spiral_offset(1, 9), (cell_t{INT_MIN, INT_MIN}));
    EXPECT_EQ(spiral_offset(1, 4), (cell_t{0, 1})) << "facing south, straight ahead first";
    EXPECT_EQ(spiral_offset(1, 0), (cell_t{0, -1})) << "facing north";
    EXPECT_EQ(spiral_offset(1, 2), (cell_t{1, 0})) << "facing east";
    EXPECT_EQ(spiral_offset(1, 3), (cell_t{1, 1})) << "odd directions start on a diagonal";
    for (int dir = 0; dir <= 8; ++dir) {
        SCOPED_TRACE(dir);
        std::set<std::pair<int, int>> cells;
        for (int n = 0; n < 169; ++n) {
            const cell_t o = spiral_offset(n, dir);
            const int ring = std::max(std::abs(o.x), std::abs(o.z));
            EXPECT_LE(ring, n == 0 ? 0 : n < 9 ? 1 : n < 25 ? 2 : 6) << n;
            cells.insert({o.x, o.z});
        }
        EXPECT_EQ(cells.size(), 169u) << "rings 0 to 6, each cell once";
    }
}

TEST(CellSearchTest, TheSpiralTurnsWithTheFacing)
{
    struct {
        const char* name;
        int n, dir;
        cell_t offset;
    } const cases[] = {
        {"facing north: right after ahead", 2, 0, {1, 0}},
        {"facing north: left, then back", 3, 0, {-1, 0}},
        {"facing north: front-right before back-left", 5, 0, {1, -1}},
        {"facing north-east: right is south-east", 2, 1, {1, 1}},
        {"facing north-east: left is north-west", 3, 1, {-1, -1}},
        {"facing north-east: back is south-west", 4, 1, {-1, 1}},
        {"facing north-east: then the sides", 5, 1, {1, 0}},
        {"the second ring starts ahead", 9, 0, {0, -2}},
        {"and turns with the facing", 9, 2, {2, 0}},
        {"facing south", 9, 4, {0, 2}},
        {"direction 8 faces north", 9, 8, {0, -2}},
        {"clockwise along the front row", 11, 0, {2, -2}},
        {"down the right side", 12, 0, {2, -1}},
        {"the ring ends left of ahead", 24, 0, {-1, -2}},
        {"odd rings start at the front corner", 9, 1, {2, -2}},
        {"and end beside it", 24, 1, {1, -2}},
        {"odd rings turn too", 9, 3, {2, 2}},
        {"the third ring", 25, 0, {0, -3}},
        {"no direction above 8", 9, 9, {INT_MIN, INT_MIN}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spiral_offset(c.n, c.dir), c.offset) << c.name;
}

TEST(CellSearchTest, DirectionsOfVectors)
{
    struct {
        int dx, dz, dir;
    } const cases[] = {{0, -1, 0}, {1, -1, 1},  {1, 0, 2},  {3, 3, 3},  {0, 5, 4}, {-1, 1, 5},
                       {-2, 0, 6}, {-1, -1, 7}, {0, 0, -1}, {3, -1, 2}, {2, -1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(direction_from_vector(c.dx, c.dz), c.dir) << c.dx << "," << c.dz;
}
