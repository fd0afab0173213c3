#include "floor_fixture.h"

using namespace halvex::stratum;

namespace {
const std::vector<std::string> two_rooms = {
    "###############", "#111#######222#", "#111.......222#", "#111#######222#", "###############",
};
} // namespace

class FloorRoutes : public floor_fixture {};

TEST_F(FloorRoutes, AStraightPassageIsOneRouteFoundFromBothEnds)
{
    ASSERT_TRUE(build(ascii_map(two_rooms)));
    ASSERT_EQ(floor().routes.size(), 1u);
    const route_t& r = floor().routes.begin()->second;
    EXPECT_EQ(r.room_a, 0);
    EXPECT_EQ(r.room_b, 1);
    EXPECT_EQ(r.cell_a, at(4, 2));
    EXPECT_EQ(r.cell_b, at(10, 2));
    EXPECT_EQ(r.cells.size(), 7u);
    ASSERT_EQ(floor().links.size(), 2u);
    EXPECT_EQ(floor().links.at(at(4, 2)).at(at(10, 2)).cost, 7);
    EXPECT_EQ(floor().links.at(at(10, 2)).at(at(4, 2)).cost, 7);
}

TEST_F(FloorRoutes, PathsCrossRoomsAndPassages)
{
    ASSERT_TRUE(build(ascii_map(two_rooms)));
    EXPECT_EQ(floor().find_path(at(1, 1), at(3, 3), {}), (std::vector<grid_no>{at(1, 1), at(3, 3)}))
        << "two cells of one room";
    EXPECT_EQ(floor().find_path(at(2, 2), at(12, 2), {}),
              (std::vector<grid_no>{at(2, 2), at(4, 2), at(10, 2), at(12, 2)}));
    EXPECT_TRUE(floor().find_path(at(2, 2), at(12, 2), {at(7, 2)}).empty()) << "the only passage is avoided";
    EXPECT_EQ(floor().find_path(at(4, 2), at(4, 2), {}), (std::vector<grid_no>{at(4, 2)}));
    EXPECT_EQ(floor().find_path(at(6, 2), at(12, 2), {}), (std::vector<grid_no>{at(6, 2), at(10, 2), at(12, 2)}))
        << "a passage cell joins its route's ends";
    EXPECT_TRUE(floor().find_path(at(0, 0), at(12, 2), {}).empty()) << "rock has no way";
    EXPECT_TRUE(floor().find_path(-1, 99999, {}).empty());
}

TEST_F(FloorRoutes, PassageSpansRunStrictlyBetweenTwoCells)
{
    ASSERT_TRUE(build(ascii_map(two_rooms)));
    const passage_span_t span = floor().passage_span(at(5, 2), at(9, 2), {});
    ASSERT_TRUE(span.found);
    EXPECT_FALSE(span.reversed);
    EXPECT_EQ(*span.first, at(6, 2));
    EXPECT_EQ(*span.last, at(8, 2));
    const passage_span_t back = floor().passage_span(at(9, 2), at(5, 2), {});
    ASSERT_TRUE(back.found);
    EXPECT_TRUE(back.reversed);
    EXPECT_EQ(back.first, span.first);
    EXPECT_EQ(back.last, span.last);
    EXPECT_FALSE(floor().passage_span(at(2, 2), at(6, 2), {}).found) << "from a room cell";
    EXPECT_FALSE(floor().passage_span(at(6, 2), at(12, 2), {}).found) << "to a room cell";
    EXPECT_FALSE(floor().passage_span(at(6, 2), at(6, 2), {}).found) << "a cell and itself";
    EXPECT_FALSE(floor().passage_span(at(5, 2), at(9, 2), {at(8, 2)}).found)
        << "the cell next to the far end is avoided too, so the reversed step is safe";
}

TEST_F(FloorRoutes, LoopsBackIntoARoomAndBlindBranches)
{
    ASSERT_TRUE(build(ascii_map({
        "##########",
        "####....##",
        "#.##.##.##",
        "#.#111#.##",
        "#..111..##",
        "###111####",
        "##########",
    })));
    int blind = 0, loops = 0;
    for (const auto& [rooms, r] : floor().routes) {
        blind += r.room_b == -1;
        loops += r.room_a == 0 && r.room_b == 0;
    }
    EXPECT_EQ(blind, 1) << "the west branch ends in rock";
    EXPECT_EQ(loops, 1) << "the loop from the north side back to the east side";
    const link_t& loop = floor().links.at(at(4, 2)).at(at(6, 4));
    EXPECT_EQ(loop.cost, 4) << "the room's own link between its entrances wins";
    EXPECT_EQ(loop.path, nullptr);
    EXPECT_FALSE(floor().links.count(at(1, 2))) << "a blind route adds no links";
    EXPECT_EQ(floor().find_path(at(1, 2), at(4, 4), {}), (std::vector<grid_no>{at(1, 2), at(2, 4), at(4, 4)}))
        << "a cell of a blind route is attached to its ends";
}

TEST_F(FloorRoutes, EqualCostsKeepTheWayFoundFirst)
{
    // Two rooms joined straight and by a northern and a southern loop of equal length.
    ASSERT_TRUE(build(ascii_map({
        "#############",
        "##.........##",
        "##.#######.##",
        "#111#####222#",
        "#111.....222#",
        "#111#####222#",
        "##.#######.##",
        "##.........##",
        "#############",
    })));
    struct case_t {
        grid_point_t from, to;
        std::vector<grid_point_t> avoid;
        std::vector<grid_point_t> path;
    };
    const case_t cases[] = {
        {{2, 4}, {10, 4}, {}, {{2, 4}, {4, 4}, {8, 4}, {10, 4}}},
        {{2, 4}, {10, 4}, {{6, 4}}, {{2, 4}, {2, 2}, {10, 2}, {10, 4}}},
        {{10, 4}, {2, 4}, {{6, 4}}, {{10, 4}, {10, 2}, {2, 2}, {2, 4}}},
        {{2, 4}, {10, 4}, {{6, 4}, {6, 1}}, {{2, 4}, {2, 6}, {10, 6}, {10, 4}}},
        {{6, 7}, {6, 1}, {{6, 4}}, {{6, 7}, {2, 6}, {2, 2}, {6, 1}}},
        {{6, 7}, {6, 1}, {}, {{6, 7}, {2, 6}, {2, 2}, {6, 1}}},
        {{2, 4}, {10, 4}, {{6, 4}, {6, 1}, {6, 7}}, {}},
    };
    for (const case_t& c : cases) {
        std::vector<grid_no> avoid, expected;
        for (grid_point_t p : c.avoid)
            avoid.push_back(at(p.x, p.z));
        for (grid_point_t p : c.path)
            expected.push_back(at(p.x, p.z));
        EXPECT_EQ(floor().find_path(at(c.from.x, c.from.z), at(c.to.x, c.to.z), avoid), expected)
            << "from " << c.from.x << "," << c.from.z << " to " << c.to.x << "," << c.to.z;
    }
}
