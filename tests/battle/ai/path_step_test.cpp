#include "movement_fixture.h"

using namespace halvex::battle;
using namespace walks;

namespace {

// Two rooms joined by a passage of three cells.
const std::vector<std::string> three_cell_passage = {
    "###########", //
    "#111###222#", //
    "#111...222#", //
    "#111###222#", //
    "###########", //
};

// An open block of passage cells.
const std::vector<std::string> wide_passage = {
    "#######", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#######", //
};

} // namespace

using PathStep = movement_fixture;

TEST_F(PathStep, TheStepNearestTheGoalIsTakenAndAStayTiesFirst)
{
    draw_floor(hall);
    const auto u = walker(enemy_kind, {3, 3});
    struct case_t {
        const char* name;
        units::cell_t goal;
        std::int32_t stay_rule, result;
        units::cell_t after;
    } const cases[] = {
        {"straight east", {8, 3}, 0, 1, {4, 3}},
        {"already there, staying allowed", {3, 3}, 0, -1, {3, 3}},
        {"already there, staying ruled out", {3, 3}, 1, 1, {-1, -1}},
        {"diagonal", {6, 6}, 0, 1, {4, 4}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        u->set_area(cell_rect({3, 3}));
        ai(*u).target_index = 17;
        orders.clear();
        EXPECT_EQ(logic::path_step(orders, *u, 0, c.stay_rule, 0, cell_rect(c.goal)), c.result);
        EXPECT_EQ(ai(*u).target_index, -1) << "the goal cell is the caller's to restore";
        if (c.after.x >= 0) {
            EXPECT_EQ(u->area(), cell_rect(c.after));
        }
        EXPECT_EQ(orders.empty(), c.result == -1) << "a standstill makes no move order";
        if (c.result == 1) {
            EXPECT_NE(u->area(), cell_rect({3, 3}));
        }
    }
    EXPECT_TRUE(logic::step_to_cell(orders, *u, 0, 0, 0, {3, 3})) << "a chosen standstill counts";
}

TEST_F(PathStep, ADiagonalPastAClosedCornerGivesWayToTheNextCandidate)
{
    // Rock east of the unit: the step south-east would cut its corner.
    std::vector<std::string> rows = hall;
    rows[3][4] = '#';
    draw_floor(rows);
    const auto u = walker(enemy_kind, {3, 3});
    for_each_shuffle(*u, {3, 3}, [&] {
        EXPECT_EQ(logic::path_step(orders, *u, 0, 0, 0, cell_rect({6, 6})), 1);
        EXPECT_EQ(u->area(), cell_rect({3, 4}));
    });
}

TEST_F(PathStep, InAPassageOnlyTheFourStraightStepsCount)
{
    draw_floor(wide_passage);
    const auto u = walker(enemy_kind, {3, 2});
    for_each_shuffle(*u, {3, 2}, [&] {
        ASSERT_EQ(logic::path_step(orders, *u, 0, 1, 0, cell_rect({5, 3})), 1);
        const auto a = u->area();
        EXPECT_TRUE(a == cell_rect({4, 2}) || a == cell_rect({3, 3})) << a[0] << "," << a[1];

        u->set_area(cell_rect({3, 2}));
        ASSERT_EQ(logic::approach(orders, *u, {.stay_rule = 1, .direct = true, .target = cell_rect({5, 3})}), 1);
        const auto b = u->area();
        EXPECT_TRUE(b == cell_rect({4, 2}) || b == cell_rect({3, 3})) << b[0] << "," << b[1];
    });
}

TEST_F(PathStep, AStepOntoAHarmfulObjectComesLastWhenAvoiding)
{
    draw_floor(hall);
    const auto u = walker(enemy_kind, {3, 3});
    lay_harmful({4, 3});
    EXPECT_EQ(logic::path_step(orders, *u, 0, 0, 0, cell_rect({8, 3})), 1);
    EXPECT_EQ(u->area(), cell_rect({4, 3})) << "without avoiding, the nearest step";

    u->set_area(cell_rect({3, 3}));
    EXPECT_EQ(logic::path_step(orders, *u, 0, 0, 1, cell_rect({8, 3})), 1);
    const auto a = u->area();
    EXPECT_TRUE(a == cell_rect({4, 2}) || a == cell_rect({4, 4})) << a[0] << "," << a[1];
}

TEST_F(PathStep, ApproachLeavesTheRoomByTheRoutesExit)
{
    draw_routed(three_cell_passage);
    const auto u = walker(enemy_kind, {1, 3});
    // Straight at the target would go east along the wall; the route's exit is north-east.
    EXPECT_EQ(logic::approach(orders, *u, {.area = 0, .target = cell_rect({9, 3})}), 1);
    EXPECT_EQ(u->area(), cell_rect({2, 2}));

    // In the passage the route leads along it.
    u->set_area(cell_rect({5, 2}));
    EXPECT_EQ(logic::approach(orders, *u, {.corridor_rule = 1, .target = cell_rect({9, 3})}), 1);
    EXPECT_EQ(u->area(), cell_rect({6, 2}));

    // No route to a cell of rock: with the corridor rule nothing is done.
    u->set_area(cell_rect({5, 2}));
    orders.clear();
    EXPECT_EQ(logic::approach(orders, *u, {.corridor_rule = 1, .target = cell_rect({5, 5})}), 0);
    EXPECT_TRUE(orders.empty());
}

TEST_F(PathStep, ApproachPrefersTheStepNoHostileReaches)
{
    draw_floor(hall);
    // The target's corners (3, 7) and (7, 7): south-east and south-west tie on both distances.
    const units::rect_t target{3, 7, 8, 8};
    const auto u = walker(enemy_kind, {5, 3});
    const auto hero = player_at({7, 4});
    for_each_shuffle(*u, {5, 3}, [&] {
        EXPECT_EQ(logic::approach(orders, *u, {.stay_rule = 1, .direct = true, .area = 0, .target = target}), 1);
        EXPECT_EQ(u->area(), cell_rect({4, 4})) << "(6, 4) lies in the player's reach";
    });
}

TEST_F(PathStep, InAPassageATargetInTheWayHoldsTheUnit)
{
    write_table("btMaster", 128, {master(units::player_kind), master(enemy_kind)});
    draw_routed(three_cell_passage);
    const auto u = walker(enemy_kind, {5, 2});
    const auto hero = player_at({6, 2});
    bool blocked = false;
    logic::approach(
        orders, *u,
        {.stay_rule = 1, .corridor_rule = 1, .direct = true, .target = hero->area(), .blocked_by_target = &blocked});
    EXPECT_TRUE(blocked) << "the player it can strike stands in the way";

    u->set_area(cell_rect({5, 2}));
    logic::approach(orders, *u,
                    {.stay_rule = 1, .direct = true, .target = hero->area(), .blocked_by_target = &blocked});
    EXPECT_FALSE(blocked) << "without the corridor rule the flag stays clear";
}
