// The units' own decisions over turns of the driver, drawn headless on a small floor: an
// enemy closing in on the waiting player and striking it, an enemy circling its room, an
// enemy patrolling toward one of its room's entrances, the valet following the walking
// player into a passage, and two valets in file closing up beside the enemy the player meets.
// The player is outlined in cyan, the enemy (or the valet) in red, its goal cell (where it has
// one, or the enemy met) in yellow, and the cells it stood on are boxed; each test states the
// same cells.
#include "battle/act/act_fixture.h"
#include "battle/ai/decide.h"
#include "battle/ai/valet_decider.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/floor/floor.h"
#include "battle/floor/floor_fixture.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/step.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_driver.h"
#include "battle/system/field_picture.h"
#include "battle/unit/logic.h"
#include "battle/unit/valet.h"
#include "graphics/camera/camera.h"
#include "settable_services.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace halvex::battle;
using halvex::stratum::grid_point_t;

constexpr std::int32_t plain_enemy = 101; // the sample race whose only skill is the plain attack
constexpr std::uint32_t player_colour = 0xff40ffff, enemy_colour = 0xffff4040, goal_colour = 0xffffff40;

// Room 1 (x 1-7, y 1-5) leaves east at (8, 3) and south at (4, 6); room 2 (x 14-20, y 1-7) is
// entered from the west at (13, 4) and from the south at (17, 8). The passages join the two
// rooms twice.
const std::vector<std::string> two_rooms = {
    "#######################", // x 0 to 22
    "#1111111######2222222##", //
    "#1111111######2222222##", //
    "#1111111.....#2222222##", //
    "#1111111####..2222222##", //
    "#1111111######2222222##", //
    "####.#########2222222##", //
    "####.#########2222222##", //
    "####.############.#####", //
    "####..............#####", //
    "#######################", //
};
constexpr std::uint32_t second_room = 1;

struct map_source : floor_fixture {
    using floor_fixture::ascii_map;
};

grid_point_t cell_of(const unit::unit_t& u)
{
    return {u.area()[0], u.area()[1]};
}

std::int32_t chebyshev(grid_point_t a, grid_point_t b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.z - b.z));
}

// The quarters of a room clockwise from the top left: 0 top left, 1 top right, 2 bottom right,
// 3 bottom left; a room splits at x0 + w / 2 and y0 + h / 2.
int quarter(const halvex::stratum::grid_rect_t& room, grid_point_t p)
{
    const bool right = p.x >= room.x0 + (room.x1 - room.x0) / 2, bottom = p.z >= room.z0 + (room.z1 - room.z0) / 2;
    return bottom ? (right ? 2 : 3) : (right ? 1 : 0);
}

class decision_pictures : public field_picture_t<act_fixture> {
protected:
    void SetUp() override
    {
        field_picture_t<act_fixture>::SetUp();
        saved_random_ = global_xorshift_state;
        global_xorshift_state = xorshift128_state_t{};
        logic::set_candidate_evaluation(nullptr);
    }
    void TearDown() override
    {
        logic::set_candidate_evaluation(nullptr);
        global_xorshift_state = saved_random_;
        field_picture_t<act_fixture>::TearDown();
    }
    // The sample floor's battle and field on the two rooms, the player at `at`.
    void enter(grid_point_t at)
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        const halvex::info::floorinf_t* record = halvex::info::find_floorinf(halvex::data::signed_variable_at(7));
        ASSERT_NE(record, nullptr);
        const xorshift128_state_t state{};
        ASSERT_TRUE(b->floor_holder.create(&state, &b->advancers, &b->draws, map_source::ascii_map(two_rooms)));
        halvex::stratum::set_dimensions(std::uint32_t(two_rooms[0].size()), std::uint32_t(two_rooms.size()));
        ASSERT_TRUE(b->load_floor_environment(floor_record_view_t::field_name(*record), 2, false));
        ASSERT_TRUE(b->set_player(10, {at.x, at.z}, 2).ok);
        player = b->get_player_unit();
        ASSERT_TRUE(player);
    }
    // The enemy on the cell, its decisions drawn from a fixed generator state.
    std::shared_ptr<unit::enemy_unit_t> enemy_at(grid_point_t at, std::int32_t dir)
    {
        const auto e = place_enemy(plain_enemy, at, dir);
        logic::ai_t& a = ai(*e);
        a.random_a.words[0] = 7;
        a.random_a.words[1] = 0x9E3779B9u;
        return e;
    }
    static logic::ai_t& ai(unit::unit_t& u) { return *logic::ai_of(u); }
    // A turn in which the player waits, the enemy deciding for itself.
    void wait_a_turn()
    {
        logic::begin_player_turn(*b);
        ++decision_serial;
        const choose_t wait = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) { return true; };
        run_turns(*player, wait, false, false, services);
        ASSERT_EQ(b->units.size(), 2u) << "no unit came or went";
    }
    // The floor around `centre` with the marks of the header, compared with the golden `name`.
    bool shows(const std::string& name, grid_point_t centre, const unit::unit_t& enemy,
               const std::vector<grid_point_t>& walked, float distance, std::int32_t goal = -1)
    {
        auto& floor = *b->floor_holder.floor;
        const auto player_mark = floor.find_drawer(player_colour, {cell_of(*player)});
        const auto enemy_mark = floor.find_drawer(enemy_colour, {cell_of(enemy)});
        std::shared_ptr<halvex::stratum::implement_t::raw_grid_pts_t> goal_mark;
        if (goal >= 0) goal_mark = floor.find_drawer(goal_colour, {halvex::stratum::cell_point(std::uint32_t(goal))});
        const auto boxes = floor.make_grid_box(walked);
        boxes->near_drawer()->factor = boxes->far_drawer()->factor = 0.5; // a fixed phase of the pulse
        look_at(*b, halvex::stratum::int_point_world(centre), distance);
        // The first frame sets up the field's camera; the grid drawers project with it from then on.
        draw_frame(*b);
        const auto& eye = scene_camera.eye;
        halvex::core::refresh_current_camera({0, 0, 320, 180, 0, 1}, scene_camera.view_projection,
                                             {eye.x, eye.y, eye.z});
        return frame_matches(*b, name);
    }

    // A turn in which the player steps in `dir`, the units deciding for themselves.
    void step_a_turn(std::int32_t dir)
    {
        logic::begin_player_turn(*b);
        ++decision_serial;
        const choose_t step = [&](act::order_list_t& orders, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
            if (logic::rect_step(*player, dir, 0)) logic::step_unit(orders, *player, 0, 0, dir, true);
            return true;
        };
        run_turns(*player, step, false, false, services);
    }

    settable_services_t services; // the units' own decisions
    xorshift128_state_t saved_random_{};
};

TEST_F(decision_pictures, AnEnemyInThePlayersRoomClosesInAndStrikes)
{
    enter({2, 3});
    const auto enemy = enemy_at({6, 1}, 6);
    ASSERT_EQ(chebyshev(cell_of(*enemy), cell_of(*player)), 4);
    const double full = player->hp();
    std::vector<grid_point_t> walked{cell_of(*enemy)};
    int turns = 0;
    while (player->hp() == full && turns < 8) {
        const std::int32_t before = chebyshev(cell_of(*enemy), cell_of(*player));
        wait_a_turn();
        ++turns;
        const std::int32_t after = chebyshev(cell_of(*enemy), cell_of(*player));
        if (before > 1) EXPECT_EQ(after, before - 1) << "a step nearer every turn, turn " << turns;
        if (walked.back() != cell_of(*enemy)) walked.push_back(cell_of(*enemy));
    }
    EXPECT_LT(player->hp(), full) << "the enemy struck the player";
    EXPECT_EQ(chebyshev(cell_of(*enemy), cell_of(*player)), 1) << "it stands beside the player";
    EXPECT_EQ(turns, 4) << "three steps, then the blow";
    EXPECT_EQ(ai(*enemy).alert_turns, 2) << "it sees the player in its room";
    EXPECT_EQ(walked, (std::vector<grid_point_t>{{6, 1}, {5, 2}, {4, 3}, {3, 3}}));
    EXPECT_TRUE(shows("decision_pursuit", {4, 3}, *enemy, walked, 1.0f));
}

TEST_F(decision_pictures, AnEnemyWithAPositiveCounterCirclesItsRoomClockwise)
{
    enter({2, 2}); // in the other room: the enemy never sees it
    const auto enemy = enemy_at({14, 1}, 2);
    logic::ai_t& a = ai(*enemy);
    a.circling = 12;
    a.history = {halvex::stratum::cell_index({15, 1})}; // it has walked in the room: no new counter
    const halvex::stratum::grid_rect_t room = b->floor_holder.floor->room_rect(second_room);
    ASSERT_EQ(room, (halvex::stratum::grid_rect_t{14, 1, 21, 8}));

    std::vector<grid_point_t> walked{cell_of(*enemy)};
    std::vector<int> goal_quarters;
    std::vector<grid_point_t> goals;
    for (int turn = 1; turn <= 9; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        const grid_point_t from = cell_of(*enemy);
        const std::int32_t old_goal = a.target_index;
        wait_a_turn();
        EXPECT_EQ(a.circling, 12 - turn) << "one step toward 0 per decision";
        EXPECT_EQ(a.alert_turns, 0);
        ASSERT_EQ(b->floor_holder.floor->area_at_index(halvex::stratum::cell_index(cell_of(*enemy))),
                  std::int32_t(second_room));
        ASSERT_NE(a.target_index, -1);
        if (a.target_index != old_goal) {
            // A new goal lies one quarter on clockwise from where the enemy stood.
            const int q = quarter(room, halvex::stratum::cell_point(std::uint32_t(a.target_index)));
            EXPECT_EQ(q, (quarter(room, from) + 1) % 4);
            goal_quarters.push_back(q);
            goals.push_back(halvex::stratum::cell_point(std::uint32_t(a.target_index)));
        }
        EXPECT_NE(cell_of(*enemy), from) << "it stepped";
        walked.push_back(cell_of(*enemy));
    }
    // From the top left a positive counter aims at the top right, then on round the room.
    EXPECT_EQ(goal_quarters, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walked, (std::vector<grid_point_t>{
                          {14, 1}, {15, 2}, {16, 3}, {17, 3}, {18, 3}, {19, 3}, {19, 4}, {19, 5}, {18, 6}, {17, 7}}));
    EXPECT_EQ(goals, (std::vector<grid_point_t>{{20, 3}, {19, 6}, {16, 7}}));
    EXPECT_TRUE(shows("decision_circling", {17, 4}, *enemy, walked, 1.5f, a.target_index));
}

TEST_F(decision_pictures, AnEnemyAloneInItsRoomPatrolsTowardAnEntrance)
{
    enter({2, 2});
    const auto enemy = enemy_at({19, 2}, 6);
    logic::ai_t& a = ai(*enemy);
    a.history = {halvex::stratum::cell_index({20, 2})}; // done circling, walking in the room
    const std::vector<halvex::stratum::grid_no>& entrances = b->floor_holder.floor->room_entrances[second_room];
    ASSERT_EQ(entrances, (std::vector<halvex::stratum::grid_no>{halvex::stratum::cell_index({13, 4}),
                                                                halvex::stratum::cell_index({17, 8})}));

    std::vector<grid_point_t> walked{cell_of(*enemy)};
    std::int32_t goal = -1;
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        const grid_point_t from = cell_of(*enemy);
        wait_a_turn();
        if (turn == 1) goal = a.target_index;
        ASSERT_NE(std::find(entrances.begin(), entrances.end(), goal), entrances.end()) << "its goal is an entrance";
        EXPECT_EQ(a.target_index, goal) << "it keeps its goal";
        EXPECT_EQ(a.circling, 0);
        EXPECT_EQ(a.patrol_turns, turn);
        const grid_point_t g = halvex::stratum::cell_point(std::uint32_t(goal));
        EXPECT_EQ(chebyshev(cell_of(*enemy), g), chebyshev(from, g) - 1) << "a step nearer every turn";
        walked.push_back(cell_of(*enemy));
    }
    EXPECT_EQ(goal, halvex::stratum::cell_index({17, 8})) << "the south entrance";
    EXPECT_EQ(walked, (std::vector<grid_point_t>{{19, 2}, {18, 3}, {17, 4}, {17, 5}, {17, 6}}));
    EXPECT_TRUE(shows("decision_patrol", {17, 4}, *enemy, walked, 1.5f, goal));
}

TEST_F(decision_pictures, TheValetFollowsThePlayerIntoThePassageInItsFootsteps)
{
    ASSERT_TRUE(halvex::data::add_valet(0x20000100, INT32_MAX).record);
    halvex::data::game_records().avalet.edit().insert(0x20000100);
    halvex::data::party_record()->edit().gauge = 100.0f; // the valet stays while the gauge lasts
    enter({5, 3});
    std::shared_ptr<unit::unit_t> valet;
    for (const auto& [id, u] : b->units)
        if (dynamic_cast<unit::valet_unit_t*>(u.get())) valet = u;
    ASSERT_TRUE(valet) << "the active valet came in behind the player";
    valet->set_hp(valet->max_hp(), false, valet->max_hp());
    std::vector<grid_point_t> walked{cell_of(*valet)};
    for (int turn = 1; turn <= 5; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        const grid_point_t left = cell_of(*player);
        step_a_turn(2);
        ASSERT_EQ(cell_of(*player), (grid_point_t{left.x + 1, left.z}));
        EXPECT_EQ(cell_of(*valet), left) << "onto the cell the player left";
        walked.push_back(cell_of(*valet));
    }
    EXPECT_EQ(walked, (std::vector<grid_point_t>{{5, 4}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}));
    EXPECT_EQ(b->floor_holder.floor->area_at_index(halvex::stratum::cell_index(cell_of(*valet))), -1)
        << "the valet is in the passage";
    EXPECT_TRUE(shows("decision_valet_follows", {8, 3}, *valet, walked, 1.0f));
}

TEST_F(decision_pictures, TwoValetsFollowThePlayerInFileAndCloseUpBesideTheEnemyItMeets)
{
    for (const std::int32_t id : {0x20000100, 536871182}) {
        ASSERT_TRUE(halvex::data::add_valet(id, INT32_MAX).record);
        halvex::data::game_records().avalet.edit().insert(id);
    }
    halvex::data::party_record()->edit().gauge = 100.0f;
    enter({2, 3});
    std::vector<std::shared_ptr<unit::unit_t>> valets;
    for (const auto& [id, u] : b->units)
        if (dynamic_cast<unit::valet_unit_t*>(u.get())) {
            u->set_hp(u->max_hp(), false, u->max_hp());
            valets.push_back(u);
        }
    ASSERT_EQ(valets.size(), 2u);
    const auto enemy = enemy_at({6, 2}, 6);
    enemy->set_hp(enemy->max_hp() * 50, false, enemy->max_hp() * 50); // it outlives the blows
    const auto first = logic::find_leader(*valets[0], false, false, false) == player ? valets[0] : valets[1];
    const auto second = first == valets[0] ? valets[1] : valets[0];
    ASSERT_EQ(logic::find_leader(*second, false, false, false), first) << "the second valet follows the first";

    std::vector<grid_point_t> walked{cell_of(*first)};
    // Two steps east bring the player face to face with the enemy; a step north opens the cell
    // beside it for the first valet.
    for (const std::int32_t dir : {2, 2, 0}) {
        SCOPED_TRACE(testing::Message() << "step " << dir);
        const grid_point_t left = cell_of(*player), ahead = cell_of(*first);
        step_a_turn(dir);
        EXPECT_EQ(cell_of(*first), left) << "the first valet takes the cell the player left";
        EXPECT_EQ(cell_of(*second), ahead) << "the second takes the cell the first left";
        walked.push_back(cell_of(*first));
    }
    EXPECT_EQ(cell_of(*player), (grid_point_t{4, 2}));
    EXPECT_EQ(cell_of(*enemy), (grid_point_t{5, 3})) << "the enemy met the player halfway";
    EXPECT_EQ(chebyshev(cell_of(*first), cell_of(*enemy)), 1) << "the first valet stands beside the enemy";
    EXPECT_EQ(chebyshev(cell_of(*player), cell_of(*enemy)), 1);
    EXPECT_EQ(walked, (std::vector<grid_point_t>{{2, 4}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_TRUE(
        shows("decision_valets_close_up", {4, 3}, *first, walked, 1.0f, halvex::stratum::cell_index(cell_of(*enemy))));
}

} // namespace
