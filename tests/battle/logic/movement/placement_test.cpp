// Where units stand, step and turn, and where the system's placements put things: on a floor
// with a room, a passage and two walls that touch at a corner.
#include "battle/logic/movement/standing.h"
#include "battle/logic/walk_fixture.h"
#include "battle/system/cell_search.h"
#include "battle/system/rect_open.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace walks;
namespace logic = halvex::battle::logic;

// The walls (3, 2) and (4, 3) touch at a corner; the passage leaves the room at (8, 3).
const std::vector<std::string> room_and_passage = {
    "############", //
    "#1111111####", //
    "#11#1111####", //
    "#111#111...#", //
    "#1111111##.#", //
    "#1111111##.#", //
    "############", //
};

class placement_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        draw_floor(room_and_passage);
    }
    logic::place_args_t args(std::int32_t mode, std::int32_t kind_id = enemy_kind, std::int32_t size = 1)
    {
        logic::place_args_t a;
        a.system = battle.get();
        a.kind_id = kind_id;
        a.size = size;
        a.mode = mode;
        return a;
    }
    static float angle_of(int dir) { return float(dir) * std::numbers::pi_v<float> / 4.0f; }
};

TEST_F(placement_test, RectanglesAreOpenOnlyOnCarvedFloorInsideTheGrid)
{
    const auto& floor = *battle->floor_holder.floor;
    EXPECT_TRUE(logic::rect_all_open(floor, {1, 1, 3, 3}));
    EXPECT_FALSE(logic::rect_all_open(floor, {2, 1, 4, 3})) << "the wall at (3, 2)";
    EXPECT_TRUE(logic::rect_all_open(floor, {8, 3, 11, 4})) << "the passage";
    EXPECT_FALSE(logic::rect_all_open(floor, {-1, 1, 1, 2})) << "outside the floor";
    EXPECT_FALSE(logic::rect_all_open(floor, {INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1}));
}

TEST_F(placement_test, ThePlayerStepsOntoAFreeValetAndAnEnemyOntoNobody)
{
    const auto player = player_at({2, 4});
    const auto valet = valet_at({3, 4});
    const auto enemy = walker(enemy_kind, {3, 5});
    EXPECT_TRUE(logic::rect_step(*player, 2, 0)) << "the valet makes way";
    EXPECT_FALSE(logic::rect_step(*player, 3, 0)) << "an enemy never does";
    EXPECT_FALSE(logic::rect_step(*enemy, 0, 0)) << "onto the valet";
    EXPECT_FALSE(logic::rect_step(*enemy, 7, 0)) << "onto the player";
    EXPECT_TRUE(logic::rect_step(*enemy, 2, 0));
    EXPECT_FALSE(logic::rect_step(*player, 2, logic::stand_mode::all)) << "asked for mode 3, everyone blocks";

    valet->hug = std::make_shared<units::hug_t>();
    EXPECT_FALSE(logic::rect_step(*player, 2, 0)) << "a valet in a hug stays put";
    EXPECT_TRUE(logic::unit_can_stand(*player, logic::stand_mode::floor, valet->area())) << "mode 2: the floor only";
    EXPECT_FALSE(logic::unit_can_stand(*player, logic::stand_mode::floor, {3, 2, 4, 3}));
}

TEST_F(placement_test, ADiagonalNeverCutsTheCornerOfTwoWalls)
{
    const auto enemy = walker(enemy_kind, {3, 3});
    EXPECT_TRUE(logic::unit_can_stand(*enemy, 0, {4, 2, 5, 3})) << "the cell itself is free";
    EXPECT_FALSE(logic::rect_step(*enemy, 1, 0)) << "between (3, 2) and (4, 3)";
    EXPECT_TRUE(logic::rect_step(*enemy, 5, 0)) << "a diagonal with open sides";
    enemy->set_area({1, 1, 2, 2});
    const auto other = walker(enemy_kind, {4, 2});
    EXPECT_FALSE(logic::rect_step(*other, 5, 0)) << "the same corner from the other side";
    EXPECT_TRUE(logic::step_rect_ok({4, 1, 5, 2}, *other, 0, 0)) << "straight steps have no corner";
}

TEST_F(placement_test, AnySideUnitsGiveWayToPassThroughKindsOnly)
{
    walker(any_side_kind, {5, 4});
    const auto plain = walker(enemy_kind, {5, 5});
    const auto through = walker(pass_through_kind, {6, 5});
    EXPECT_FALSE(logic::rect_step(*plain, 0, 0));
    EXPECT_TRUE(logic::rect_step(*through, 7, 0));
    EXPECT_TRUE(logic::unit_can_stand_at(*through, logic::stand_mode::all, {5, 4}));
    EXPECT_FALSE(logic::unit_can_stand_at(*through, logic::stand_mode::all, {5, 5})) << "an ordinary unit blocks";
    EXPECT_FALSE(logic::unit_can_stand_at(*through, logic::stand_mode::all, {INT_MIN, INT_MIN}));
}

TEST_F(placement_test, TurningTowardAnAngle)
{
    const auto enemy = walker(enemy_kind, {5, 4}, 2);
    EXPECT_EQ(logic::turn_step_toward(angle_of(2), 2, *enemy, 1), -1) << "straight ahead";
    EXPECT_EQ(logic::turn_step_toward(angle_of(2) + 0.01f, 2, *enemy, 1), -1) << "within one degree";
    EXPECT_EQ(logic::turn_step_toward(std::nanf(""), 2, *enemy, 1), -1);
    EXPECT_EQ(logic::turn_step_toward(angle_of(4), 2, *enemy, 1), 3) << "clockwise toward the south";
    EXPECT_EQ(logic::turn_step_toward(angle_of(0), 2, *enemy, 2), 0) << "two steps back toward the north";
    EXPECT_EQ(logic::turn_step_toward(angle_of(6) + 0.1f, 2, *enemy, 1), 1) << "just past behind: the left";
    EXPECT_EQ(logic::turn_step_toward(angle_of(0), 9, *enemy, 1), -1) << "no direction to turn";
    walker(enemy_kind, {6, 5});
    EXPECT_EQ(logic::turn_step_toward(angle_of(4), 2, *enemy, 1), -1) << "the cell ahead after the turn is taken";
}

TEST_F(placement_test, PlacementModes)
{
    walker(enemy_kind, {2, 2});
    walker(any_side_kind, {5, 1});
    lay(object_kind, {6, 5});
    EXPECT_FALSE(logic::can_place_rect({2, 2}, args(1))) << "mode 1: a unit there";
    EXPECT_TRUE(logic::can_place_rect({2, 2}, args(0))) << "mode 0: the floor only";
    EXPECT_TRUE(logic::can_place_rect({2, 2}, args(6))) << "objects lie under ordinary units";
    EXPECT_FALSE(logic::can_place_rect({5, 1}, args(6))) << "but not under any-side ones";
    EXPECT_FALSE(logic::can_place_rect({5, 1}, args(1)));
    EXPECT_TRUE(logic::can_place_rect({5, 1}, args(1, pass_through_kind)));
    EXPECT_TRUE(logic::can_place_rect({6, 5}, args(1))) << "a unit stands on an object";
    EXPECT_FALSE(logic::can_place_rect({6, 5}, args(3)));
    auto none = args(11);
    none.objects = [](const units::lower_t&) { return false; };
    EXPECT_TRUE(logic::can_place_rect({6, 5}, none)) << "only the objects the predicate counts";
    EXPECT_TRUE(logic::can_place_rect({6, 5}, args(12))) << "beyond 11: the floor only";
    EXPECT_FALSE(logic::can_place_rect({3, 2}, args(0))) << "rock";
    EXPECT_FALSE(logic::can_place_rect({7, 4}, args(0, enemy_kind, 2))) << "a square reaching the wall";
    EXPECT_TRUE(logic::can_place_rect({5, 4}, args(0, enemy_kind, 2)));
    EXPECT_FALSE(logic::can_place_rect({INT_MAX, 0}, args(0))) << "outside";
    EXPECT_FALSE(logic::can_place_rect({1, 1}, logic::place_args_t{})) << "no battle";
}

TEST_F(placement_test, TheEntranceRuleKeepsDoorwaysClear)
{
    auto& floor = *battle->floor_holder.floor;
    floor.room_entrances[0] = {halvex::stratum::cell_index({7, 3})};
    auto a = args(0);
    a.entrance_rule = true;
    EXPECT_FALSE(logic::can_place_rect({8, 3}, a)) << "a passage cell beside the room";
    EXPECT_TRUE(logic::can_place_rect({9, 3}, a)) << "two cells out";
    EXPECT_FALSE(logic::can_place_rect({7, 3}, a)) << "the entrance itself";
    EXPECT_FALSE(logic::can_place_rect({6, 3}, a)) << "beside it";
    EXPECT_TRUE(logic::can_place_rect({6, 4}, a)) << "diagonally beside it";
    a.entrance_rule = false;
    EXPECT_TRUE(logic::can_place_rect({8, 3}, a));
}

// The searches on an open 20 × 20 room, rock where a cell is to be refused.
TEST_F(placement_test, SearchesFindTheNearestFreeCell)
{
    const units::cell_t at{10, 10};
    const auto open = args(1);
    ASSERT_TRUE(draw_open_floor(*battle));
    EXPECT_EQ(logic::first_free_cell(at, 4, open).cell, at) << "a free position is its own answer";
    EXPECT_EQ(logic::best_neighbour_cell(at, 4, open, 1, units::cell_t{13, 10}).cell, (units::cell_t{11, 10}));

    ASSERT_TRUE(draw_open_floor(*battle, {{10, 11}}));
    EXPECT_EQ(logic::best_neighbour_cell(at, 4, open, 1, units::cell_t{10, 13}).cell, (units::cell_t{9, 11}))
        << "facing south, front-right (west) comes before front-left";

    std::set<std::pair<int, int>> blocked;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            blocked.insert({10 + dx, 10 + dz});
    ASSERT_TRUE(draw_open_floor(*battle, blocked));
    const auto beyond = logic::best_neighbour_cell(at, 4, open, 0, units::cell_t{13, 10});
    EXPECT_EQ(beyond.cell, (units::cell_t{10, 12})) << "the second ring starts straight ahead";
    EXPECT_EQ(logic::best_neighbour_cell(at, 0, open, 0, units::cell_t{13, 10}).cell, (units::cell_t{10, 8}));

    for (int dz = -7; dz <= 7; ++dz)
        for (int dx = -7; dx <= 7; ++dx)
            blocked.insert({10 + dx, 10 + dz});
    ASSERT_TRUE(draw_open_floor(*battle, blocked));
    const auto none = logic::first_free_cell(at, 4, open);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.cell, at);

    // Towards (12, 13): (10, 11) and (11, 11) are both 2 away by the larger axis; the first wins.
    ASSERT_TRUE(draw_open_floor(*battle, {{11, 10}, {9, 10}, {10, 9}, {9, 9}, {11, 9}}));
    EXPECT_EQ(logic::nearest_free_neighbour(at, 4, open, units::cell_t{12, 13}).cell, (units::cell_t{10, 11}));
    EXPECT_EQ(logic::nearest_free_neighbour(at, 4, open, std::nullopt).cell, at);
}

} // namespace
