// Turns of the driver on the first sample floor, drawn headless: the enemies closing in on a
// waiting player as the stand-in view shows them (the battle_turns_closing_in golden), and the
// radar after the player's walk through a room and a corridor (battle_turns_radar_walk). Both
// are laid out from the floor as it is generated, so a changed sample floor changes the
// pictures but not what they show.
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/floor/floor.h"
#include "battle/floor/texture_texels.h"
#include "battle/info/tables.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/step.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_driver.h"
#include "battle/system/field_picture.h"
#include "battle/system/interface.h"
#include "settable_services.h"
#include "testing/recording_interface.h"
#include "testing/scripted_decisions.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace halvex::battle;
namespace stratum = halvex::stratum;

class turn_pictures_test : public field_picture_t<act_fixture> {
protected:
    turn_pictures_test() { services.on_decide = decide_by_script; }
    void TearDown() override
    {
        unit_scripts().clear();
        field_picture_t<act_fixture>::TearDown();
    }
    // A turn in which the player does what `act` does (nothing when empty) and spends it.
    act::order_list_t turn(const std::function<void(act::order_list_t&)>& act = {})
    {
        logic::begin_player_turn(*b);
        ++decision_serial;
        const choose_t choose = [&](act::order_list_t& orders, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
            if (act) act(orders);
            return true;
        };
        return run_turns(*player, choose, false, false, services);
    }
    const stratum::grid_rect_t& largest_room() const
    {
        const auto& rooms = b->floor_holder.floor->rooms;
        const auto area = [](const stratum::grid_rect_t& r) { return (r.x1 - r.x0) * (r.z1 - r.z0); };
        return *std::max_element(rooms.begin(), rooms.end(),
                                 [&](const auto& p, const auto& q) { return area(p) < area(q); });
    }
    settable_services_t services;
};

std::int32_t distance(const unit::unit_t& a, const unit::unit_t& b)
{
    return std::max(std::abs(a.area_[0] - b.area_[0]), std::abs(a.area_[1] - b.area_[1]));
}

bool passable(const stratum::floor_t& floor, stratum::grid_point_t p)
{
    if (p.x < 0 || p.z < 0 || p.x >= floor.width || p.z >= floor.height) return false;
    const ROGUE::TileInfo t = floor.tile_at(p);
    return t.carved && t.kind != ROGUE::tile_rock;
}

// Cells from which a unit stepping straight toward `target` (as the decision stand-in does)
// reaches it over floor cells, cutting no corner, in three to seven steps; up to `count` of them, the farthest
// first, none beside another.
std::vector<stratum::grid_point_t> approach_cells(const stratum::floor_t& floor, stratum::grid_point_t target,
                                                  std::size_t count)
{
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    std::vector<std::pair<int, stratum::grid_point_t>> found;
    for (int z = 0; z < floor.height; ++z)
        for (int x = 0; x < floor.width; ++x) {
            stratum::grid_point_t p{x, z};
            const int d = std::max(std::abs(x - target.x), std::abs(z - target.z));
            if (d < 3 || d > 7 || !passable(floor, p)) continue;
            bool clear = true;
            while (clear && std::max(std::abs(p.x - target.x), std::abs(p.z - target.z)) > 1) {
                const int dx = sign(target.x - p.x), dz = sign(target.z - p.z);
                // A diagonal step also needs both cells beside it: no unit cuts a corner.
                clear = passable(floor, {p.x + dx, p.z + dz}) &&
                        (!dx || !dz || (passable(floor, {p.x + dx, p.z}) && passable(floor, {p.x, p.z + dz})));
                p = {p.x + dx, p.z + dz};
            }
            if (clear) found.push_back({d, {x, z}});
        }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<stratum::grid_point_t> chosen;
    for (const auto& entry : found) {
        const stratum::grid_point_t p = entry.second;
        const bool apart = std::all_of(chosen.begin(), chosen.end(), [&](const stratum::grid_point_t& q) {
            return std::max(std::abs(p.x - q.x), std::abs(p.z - q.z)) > 1;
        });
        if (apart && chosen.size() < count) chosen.push_back(p);
    }
    return chosen;
}

TEST_F(turn_pictures_test, EnemiesCloseInOnTheWaitingPlayerInFiveTurns)
{
    enter(false);
    const stratum::floor_t& floor = *b->floor_holder.floor;
    // The room cell with the most open ways toward it.
    stratum::grid_point_t centre{-1, -1};
    std::size_t ways = 0;
    for (std::int32_t cell = 0; cell < floor.cell_count; ++cell) {
        if (floor.area_at_index(cell) < 0) continue;
        const stratum::grid_point_t p = stratum::cell_point(std::uint32_t(cell));
        const std::size_t n = approach_cells(floor, p, 4).size();
        if (n > ways) centre = p, ways = n;
    }
    ASSERT_GE(ways, 2u) << "the floor has ways into a room";
    ASSERT_TRUE(b->set_player(10, {centre.x, centre.z}, 0).ok); // facing away, its ray off the enemies
    player = b->get_player_unit();
    const stratum::grid_point_t at{player->area_[0], player->area_[1]};
    // Sample enemies 101 where their straight way to the player is open.
    std::vector<std::shared_ptr<unit::unit_t>> enemies;
    const std::vector<stratum::grid_point_t> starts = approach_cells(floor, at, 4);
    for (const stratum::grid_point_t cell : starts) {
        unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(101), {cell.x, cell.z}, 0,
                                      unit::enemy_flag, b->seed.data());
        args.level = 1;
        const auto e = unit::make_enemy(args);
        e->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        b->units[e->id] = e;
        enemies.push_back(e);
    }
    ASSERT_GE(enemies.size(), 2u) << "the player stands where it was put";
    std::map<std::int32_t, std::int32_t> before;
    for (const auto& e : enemies)
        before[e->id] = distance(*e, *player);

    // The player shows last, so that the enemies' rays do not cover its square.
    act::order_list_t orders;
    for (const auto& e : enemies)
        orders.push_back(std::make_shared<act::add_unit_actor_t>(e));
    orders.push_back(std::make_shared<act::add_unit_actor_t>(player));
    for (int i = 0; i < 5; ++i) {
        player->set_hp(player->max_hp(), false, player->max_hp()); // the player stays to watch
        const act::order_list_t list = turn();
        orders.insert(orders.end(), list.begin(), list.end());
    }
    for (const auto& e : enemies) {
        SCOPED_TRACE("enemy " + std::to_string(e->id));
        EXPECT_LT(distance(*e, *player), before[e->id]) << "every enemy came nearer";
    }

    auto& facade = *b->interface;
    auto& shown_units = halvex::Interface::shown_view(facade);
    shown_units.clear();
    act::playback_state_t state;
    act::play_orders(orders, facade, state);
    ASSERT_EQ(shown_units.units().size(), enemies.size() + 1) << "the player and the enemies";
    for (const auto& e : enemies) {
        const auto shown = std::find_if(shown_units.units().begin(), shown_units.units().end(),
                                        [&](const auto& u) { return u.unit_id == e->id; });
        ASSERT_NE(shown, shown_units.units().end());
        EXPECT_EQ(shown->x, e->area_[0]) << "the view shows where the enemy stands";
        EXPECT_EQ(shown->z, e->area_[1]);
    }
}

// The orthogonal steps of the shortest walk from `from` to the cell `steps_past` passage cells
// beyond the room's nearest way out (the farthest passage cell when the corridor is shorter).
std::vector<std::int32_t> walk_out_of_the_room(const stratum::floor_t& floor, stratum::grid_point_t from,
                                               int steps_past)
{
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> reached; // cell: {distance, direction taken}
    std::deque<stratum::grid_point_t> queue{from};
    reached[stratum::cell_index(from)] = {0, -1};
    std::int32_t exit_distance = -1, target = -1, target_distance = -1;
    while (!queue.empty()) {
        const stratum::grid_point_t p = queue.front();
        queue.pop_front();
        const std::int32_t cell = stratum::cell_index(p), d = reached[cell].first;
        if (floor.area_at_index(cell) == -1) {
            if (exit_distance < 0) exit_distance = d;
            if (d <= exit_distance + steps_past && d > target_distance) target = cell, target_distance = d;
        }
        for (const std::int32_t dir : {0, 2, 4, 6}) {
            const unit::cell_t s = unit::direction_step(dir);
            const stratum::grid_point_t q{p.x + s.x, p.z + s.z};
            if (!passable(floor, q) || reached.count(stratum::cell_index(q))) continue;
            reached[stratum::cell_index(q)] = {d + 1, dir};
            queue.push_back(q);
        }
    }
    std::vector<std::int32_t> dirs;
    for (std::int32_t cell = target; cell >= 0 && reached[cell].second >= 0;) {
        const std::int32_t dir = reached[cell].second;
        dirs.push_back(dir);
        const unit::cell_t s = unit::direction_step(dir);
        const stratum::grid_point_t p = stratum::cell_point(std::uint32_t(cell));
        cell = stratum::cell_index({p.x - s.x, p.z - s.z});
    }
    std::reverse(dirs.begin(), dirs.end());
    return dirs;
}

// The radar as it is drawn: the floor's plan modulated by what the player explored.
std::vector<std::uint32_t> radar_texels(const ROGUE::CRogueMap& map)
{
    const std::vector<std::uint32_t> plan = texture_texels(map.radar_texture), open = texture_texels(map.open_texture);
    std::vector<std::uint32_t> shown(plan.size());
    for (std::size_t i = 0; i < shown.size() && i < open.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            shown[i] |= ((plan[i] >> shift & 255) * (open[i] >> shift & 255) / 255) << shift;
    return shown;
}

TEST_F(turn_pictures_test, TheRadarShowsTheRoomAndTheCorridorThePlayerWalked)
{
    enter(false);
    ASSERT_FALSE(b->floor_holder.floor->rooms.empty());
    stratum::floor_t& floor = *b->floor_holder.floor;
    ROGUE::CRogueMap& map = *floor.map;
    ASSERT_NE(map.open_texture, nullptr) << "the floor made its radar on the device";
    const stratum::grid_rect_t room = largest_room();
    const stratum::grid_point_t start{(room.x0 + room.x1) / 2, (room.z0 + room.z1) / 2};
    ASSERT_TRUE(b->set_player(10, {start.x, start.z}, 4).ok);
    player = b->get_player_unit();
    const std::vector<std::int32_t> walk = walk_out_of_the_room(floor, {player->area_[0], player->area_[1]}, 8);
    ASSERT_GE(walk.size(), 9u) << "a way out of the room and along a corridor";

    // The start is seen; every step after it goes through the driver's move presentation.
    logic::player_move_core(*player, logic::unit_cell_index(*player), -1, player->sight(), {}, {});
    std::int32_t corridor_cells = 0;
    for (const std::int32_t dir : walk) {
        turn([&](act::order_list_t& orders) {
            ASSERT_TRUE(logic::rect_step(*player, dir, logic::stand_mode::player));
            logic::step_unit(orders, *player, 2, 0, dir, true);
        });
        if (floor.area_at_index(logic::unit_cell_index(*player)) == -1) ++corridor_cells;
    }
    EXPECT_GE(corridor_cells, 8) << "the walk ended in a corridor";
    const std::uint32_t explored = map.tile(player->area_[0], player->area_[1]).explored; // a packed field
    EXPECT_NE(explored, 0u) << "the cell the player stands on is marked";
    EXPECT_TRUE(golden::matches("../battle/battle_turns_radar_walk", radar_texels(map),
                                int(map.open_texture->surface_width), int(map.open_texture->surface_height), 0));
}

} // namespace
