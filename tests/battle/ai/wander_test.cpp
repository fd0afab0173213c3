#include "battle/ai/route_step.h"
#include "movement_fixture.h"

using namespace halvex::battle;
using namespace walks;

namespace {

// A room (x 1 to 5, y 1 to 5) with its exits west at (0, 3), east at (6, 3) and south at
// (3, 6); the east passage ends in rock at (9, 3).
const std::vector<std::string> three_exits = {
    "##########", //
    "#11111####", //
    "#11111####", //
    ".11111...#", //
    "#11111####", //
    "#11111####", //
    "###.######", //
    "###.######", //
};

// A passage that bends: east from room 1, south, then east again into room 2.
const std::vector<std::string> bent = {
    "############", //
    "#111########", //
    "#111..######", //
    "#111#.######", //
    "#####.######", //
    "#####.##222#", //
    "#####...222#", //
    "########222#", //
    "############", //
};

} // namespace

using Wander = movement_fixture;

TEST_F(Wander, FleeTakesTheStepFarthestFromThePlayer)
{
    draw_floor(hall);
    const auto hero = player_at({5, 3});
    const auto u = walker(enemy_kind, {6, 3});
    for_each_shuffle(*u, {6, 3}, [&] {
        EXPECT_TRUE(logic::flee(orders, *u, 0, hero.get()));
        EXPECT_EQ(u->area()[0], 7) << "three steps east tie at distance 2";
    });
    EXPECT_FALSE(logic::flee(orders, *u, 0, nullptr)) << "nobody to flee from";
}

TEST_F(Wander, RetreatHeadsForAnExitNearerThanThePlayer)
{
    draw_routed(three_exits);
    const auto& exits = battle->floor_holder.floor->room_cells(0);
    ASSERT_EQ(exits.size(), 3u);
    const auto u = walker(enemy_kind, {4, 4});

    const auto hero = player_at({2, 3});
    EXPECT_TRUE(logic::retreat_step(orders, *u, 0, 0, hero.get()));
    EXPECT_EQ(ai(*u).target_index, cell_number({6, 3})) << "the east exit: as near as the south one, listed first";
    EXPECT_EQ(u->area(), cell_rect({5, 3}));

    // The player between the unit and every exit: nothing to retreat to.
    u->set_area(cell_rect({3, 3}));
    hero->set_area(cell_rect({3, 3}));
    orders.clear();
    EXPECT_FALSE(logic::retreat_step(orders, *u, 0, 0, hero.get()));
    EXPECT_TRUE(orders.empty());
}

TEST_F(Wander, PatrolKeepsItsGoalUntilItIsNoExitAnyMore)
{
    draw_routed(three_exits);
    const auto u = walker(enemy_kind, {3, 3});
    auto& record = ai(*u);
    // Came in by the west and the east exits: the south one is new.
    record.room_memory = {cell_number({0, 3}), cell_number({6, 3})};
    EXPECT_TRUE(logic::room_patrol(orders, *u, 0, 0));
    EXPECT_EQ(record.target_index, cell_number({3, 6}));
    EXPECT_TRUE(logic::room_patrol(orders, *u, 0, 0));
    EXPECT_EQ(record.target_index, cell_number({3, 6})) << "the goal outlives the step";
    EXPECT_EQ(u->area(), cell_rect({3, 5}));

    // All three known: the one entered longest ago.
    record.target_index = cell_number({2, 2}); // no exit: dropped
    record.room_memory = {cell_number({3, 6}), cell_number({0, 3}), cell_number({6, 3})};
    EXPECT_TRUE(logic::room_patrol(orders, *u, 0, 0));
    EXPECT_EQ(record.target_index, cell_number({6, 3}));

    EXPECT_FALSE(logic::room_patrol(orders, *u, 0, -1)) << "a passage has no exits to patrol";
}

TEST_F(Wander, CorridorWalkKeepsAwayFromTheCellsItCameBy)
{
    draw_routed(three_exits);
    const auto u = walker(enemy_kind, {7, 3});
    EXPECT_EQ(logic::corridor_walk(orders, *u, 0), 0) << "no trail yet";

    for_each_shuffle(*u, {7, 3}, [&] {
        ai(*u).history = {cell_number({6, 3}), cell_number({5, 3})};
        EXPECT_EQ(logic::corridor_walk(orders, *u, 0), 1);
        EXPECT_EQ(u->area(), cell_rect({8, 3}));
    });
    // At the dead end only the way back is open.
    u->set_area(cell_rect({8, 3}));
    ai(*u).history = {cell_number({7, 3})};
    EXPECT_EQ(logic::corridor_walk(orders, *u, 0), 1);
    EXPECT_EQ(u->area(), cell_rect({7, 3}));
}

TEST_F(Wander, RouteStepFollowsABentPassage)
{
    draw_routed(bent);
    const auto& floor = *battle->floor_holder.floor;
    const std::int32_t east = cell_number({9, 6}), west = cell_number({2, 2});
    struct case_t {
        const char* name;
        units::cell_t from;
        std::int32_t to;
        units::cell_t next;
    } const cases[] = {
        {"down the passage", {5, 3}, east, {5, 4}},        {"round the second bend", {5, 5}, east, {5, 6}},
        {"next to the exit", {6, 6}, east, {7, 6}},        {"back up the passage", {5, 5}, west, {5, 4}},
        {"from a room to its exit", {2, 2}, east, {4, 2}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::route_step(floor, cell_number(c.from), c.to, {}), cell_number(c.next));
    }
    EXPECT_EQ(logic::route_step(floor, east, east, {}), -1) << "already there";
    EXPECT_EQ(logic::route_step(floor, west, east, {cell_number({5, 5})}), -1) << "the only passage is blocked";
}
