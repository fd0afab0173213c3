// The skill target query on a small floor: a room, a passage east of it, the player in the room
// with two enemies and a valet around him. Each reserved range and area id gives its groups;
// the preview differs from the executor only where it shows the whole candidate area.
#include "base/random.h"
#include "battle/floor/floor_fixture.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/targeting/target_query.h"
#include "testing/hvdl_json.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

using halvex::battle::logic::ai_targets_may_exist;
using halvex::battle::logic::area_t;
using halvex::battle::logic::attack_range_request;
using halvex::battle::logic::cell_list_t;
using halvex::battle::logic::grid_before;
using halvex::battle::logic::marked_cell_map_t;
using halvex::battle::logic::offset_list_t;
using halvex::battle::logic::random_source_t;
using halvex::battle::logic::range_id_offsets;
using halvex::battle::logic::range_request_t;
using halvex::battle::logic::skill_line_check;
using halvex::battle::logic::skill_targets_for_ai;
using halvex::battle::logic::skill_targets_preview;
using halvex::battle::logic::skill_targets_t;
using halvex::battle::logic::sort_cells;
using halvex::battle::logic::unload_range_table;
using halvex::stratum::grid_point_t;
using units::enemy_kind;
using unit_ptr = std::shared_ptr<halvex::battle::unit::unit_t>;

namespace ids = halvex::battle::logic::target_id;

constexpr std::int32_t around = 0x22100010, ahead = 0x22100011, ray = 0x22100012, nearest = 0x22100013,
                       burst = 0x22100014, damaged_burst = 0x22100015;

struct query_map : floor_fixture {
    using floor_fixture::ascii_map;
};

std::string key(std::int32_t id)
{
    return "\"" + std::to_string(id) + "\"";
}

std::string range_document()
{
    const std::string ring = "[-1, -1, 0, -1, 1, -1, -1, 0, 1, 0, -1, 1, 0, 1, 1, 1]";
    const std::string square = "[-1, -1, 0, -1, 1, -1, -1, 0, 0, 0, 1, 0, -1, 1, 0, 1, 1, 1]";
    std::string near;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (x || y) near += (near.empty() ? "" : ", ") + std::to_string(x) + ", " + std::to_string(y);
    return "{" + key(around) + ": {\"1\": [0, " + ring + "]}, " +                                   //
           key(ahead) + ": {\"1\": [0, [0, -1], [1, -1]]}, " +                                      //
           key(ray) + ": {\"1\": [16384, [0, -1, 0, -2, 0, -3, 0, -4, 0, -5, 0, -6], [1, -1]]}, " + //
           key(nearest) + ": {\"1\": [768, [" + near + "]]}, " +                                    //
           key(burst) + ": {\"1\": [0, " + square + "]}, " +                                        //
           key(damaged_burst) + ": {\"1\": [0, [0, 0, \"x\", 0, 1, 0]]}, " +                        //
           key(ids::each_unit) + ": {\"1\": [0, [0, 0]]}}";
}

class target_query : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_data("btRange", hvdl_json::from_json(range_document()));
        unload_range_table();
        make_battle();
        const xorshift128_state_t state{};
        ASSERT_TRUE(battle->floor_holder.create(
            &state, nullptr, nullptr,
            query_map::ascii_map({"#############", // x 0 to 12
                                  "#11111#######", "#11111#######", "#11111...####", "#11111##....#", "#11111#####.#",
                                  "###########.#", "#############"})));
        halvex::stratum::set_dimensions(13, 8);
        saved_random_ = global_xorshift_state;
    }
    void TearDown() override
    {
        global_xorshift_state = saved_random_;
        battle->floor_holder.release();
        unload_range_table();
        logic_battle_fixture::TearDown();
    }
    void close(int x, int z) { battle->floor_holder.floor->map->tile(x, z).carved = 0; }
    // A record that targets the other side (side mode 2).
    static halvex::info::skillinf_t skill(std::int32_t range, std::int32_t area, std::uint8_t side = 0x20)
    {
        halvex::info::skillinf_t s{};
        s.set<std::int32_t>(0, 0x22000500);
        s.set<std::int32_t>(12, range);
        s.set<std::int32_t>(16, area);
        s.set<std::uint8_t>(84, side);
        return s;
    }
    skill_targets_t run(const halvex::info::skillinf_t& s, const unit_ptr& user, bool keep_empty,
                        const marked_cell_map_t* marked = nullptr)
    {
        return skill_targets(s, {}, *user, user->dir, {.line_check = skill_line_check(s), .keep_empty = keep_empty},
                             random_source_t(s.random_source_id()), marked);
    }
    // The player at (3, 3) facing east, enemies at (2, 2) and (4, 3), a valet at (3, 4).
    void populate()
    {
        player = hero({3, 3}, 2);
        near_foe = foe(enemy_kind, {2, 2});
        east_foe = foe(enemy_kind, {4, 3});
        valet_unit = place(valet(battle.get(), {3, 4}), {3, 4});
        valet_unit->set_hp(40.0, false, 40.0);
        battle->party().add_to_chain(valet_unit);
    }
    static area_t cell(int x, int y) { return {x, y, x + 1, y + 1}; }

    unit_ptr player, near_foe, east_foe, valet_unit;
    xorshift128_state_t saved_random_{};
};

using units_t = std::vector<unit_ptr>;

TEST_F(target_query, ReservedRangesReachTheirCells)
{
    populate();
    auto gone_valet = valet(battle.get(), {1, 5});
    gone_valet->out_now = 1; // without HP while it is out
    battle->party().add_to_chain(place(gone_valet, {1, 5}));
    const marked_cell_map_t marked{{7, 2 + 13 * 2}, {9, 13 * 8 + 5}, {4, 8 + 13 * 3}};
    struct case_t {
        const char* name;
        std::int32_t range;
        std::size_t count;
        cell_list_t first;
    };
    const case_t cases[] = {
        {"every open cell", ids::whole_floor, 34, {{1, 1}, {2, 1}}},
        {"without the user's own", ids::floor_but_self, 33, {{1, 1}, {2, 1}}},
        {"the valets", ids::valets, 2, {{3, 4}, {1, 5}}},
        {"the player and the valets", ids::player_and_valets, 3, {{3, 3}, {3, 4}, {1, 5}}},
        {"the living valets", ids::living_valets, 1, {{3, 4}}},
        {"the marked cells, one beyond the floor", ids::marked_cells, 3, {{INT_MIN, INT_MIN}, {2, 2}, {8, 3}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const skill_targets_t t = run(skill(c.range, ids::whole_floor), player, false, &marked);
        EXPECT_TRUE(t.any_direction);
        ASSERT_EQ(t.reach.size(), c.count);
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), t.reach.begin()));
        ASSERT_EQ(t.groups.size(), 1u) << "the whole-floor area is one group";
        EXPECT_EQ(t.groups[0].cells, t.reach);
        EXPECT_EQ(t.groups[0].aim, player->area());
    }
    EXPECT_FALSE(run(skill(ahead, ids::whole_floor), player, false).any_direction);
    EXPECT_TRUE(run(skill(around, ids::whole_floor), player, false).any_direction);
}

TEST_F(target_query, AreaIdsGiveTheirGroups)
{
    populate();
    const area_t a = player->area();
    struct group_t {
        area_t aim;
        std::size_t cells;
        units_t units;
    };
    struct case_t {
        const char* name;
        std::int32_t range, area;
        bool keep_empty;
        std::uint8_t area_flags;
        std::vector<group_t> want;
    };
    const std::vector<case_t> cases = {
        {"the whole reach", around, ids::whole_floor, false, 0, {{a, 8, {near_foe, east_foe}}}},
        {"one group per unit",
         around,
         ids::each_unit,
         false,
         0,
         {{near_foe->area(), 1, {near_foe}}, {east_foe->area(), 1, {east_foe}}}},
        {"0 as one per unit",
         around,
         0,
         false,
         0,
         {{near_foe->area(), 1, {near_foe}}, {east_foe->area(), 1, {east_foe}}}},
        {"the unit on the aim", ahead, ids::unit_on_aim, false, 0, {{east_foe->area(), 1, {east_foe}}}},
        {"blocks around the cells but the valet's, every side",
         around,
         ids::around_non_valets,
         false,
         0,
         {{a, 25, {player, near_foe, east_foe, valet_unit}}}},
        {"blocks sparing the player",
         around,
         ids::around_non_valets,
         false,
         0x02,
         {{a, 25, {near_foe, east_foe, valet_unit}}}},
        {"a spread only where a unit stands on the centre",
         around,
         burst,
         false,
         0,
         {{cell(2, 2), 9, {near_foe}}, {cell(4, 3), 9, {east_foe}}}},
        {"a spread at every cell with units around",
         around,
         burst,
         true,
         0,
         {{cell(2, 2), 9, {near_foe}},
          {cell(3, 2), 9, {near_foe, east_foe}},
          {cell(4, 2), 9, {east_foe}},
          {cell(2, 3), 9, {near_foe}},
          {cell(4, 3), 9, {east_foe}},
          {cell(3, 4), 9, {east_foe}},
          {cell(4, 4), 9, {east_foe}}}},
        {"an element that is no integer spreads nowhere",
         around,
         damaged_burst,
         false,
         0,
         {{cell(2, 2), 2, {near_foe}}, {cell(4, 3), 2, {east_foe}}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        halvex::info::skillinf_t s = skill(c.range, c.area);
        s.set<std::uint8_t>(72, c.area_flags);
        const skill_targets_t t = run(s, player, c.keep_empty);
        ASSERT_EQ(t.groups.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t.groups[i].aim, c.want[i].aim);
            EXPECT_EQ(t.groups[i].cells.size(), c.want[i].cells);
            EXPECT_EQ(t.groups[i].units, c.want[i].units);
            EXPECT_TRUE(std::is_sorted(t.groups[i].cells.begin(), t.groups[i].cells.end(), grid_before));
        }
    }
}

TEST_F(target_query, RandomAreasDrawOneCellAndThePreviewShowsThemAll)
{
    populate();
    const auto executor = [&](std::int32_t area) {
        return skill_targets(skill(around, area), {}, *player, player->dir, {}, random_source_t(area));
    };
    const skill_targets_t one = executor(ids::random_cell);
    ASSERT_EQ(one.groups.size(), 1u);
    ASSERT_EQ(one.groups[0].cells.size(), 1u);
    EXPECT_EQ(one.reach, one.groups[0].cells);
    EXPECT_EQ(one.groups[0].aim, cell(one.reach[0].x, one.reach[0].z));
    EXPECT_EQ(executor(ids::random_cell).reach, one.reach) << "the same source state draws the same cell";

    const skill_targets_t shown = skill_targets_preview(skill(around, ids::random_cell), *player, player->dir);
    ASSERT_EQ(shown.groups.size(), 1u);
    EXPECT_EQ(shown.groups[0].cells.size(), 8u) << "the preview shows every candidate cell";
    EXPECT_EQ(shown.groups[0].units, (units_t{near_foe, east_foe}));
    EXPECT_EQ(skill_targets_preview(skill(around, ids::random_unit_cell), *player, player->dir).groups[0].cells.size(),
              8u);

    const skill_targets_t on_unit = executor(ids::random_unit_cell);
    ASSERT_EQ(on_unit.groups.size(), 1u);
    ASSERT_EQ(on_unit.groups[0].units.size(), 1u) << "the drawn cell holds a unit";
    EXPECT_EQ(on_unit.groups[0].aim, on_unit.groups[0].units[0]->area());
}

TEST_F(target_query, SeveralEqualCellsDrawFromTheSharedGenerator)
{
    player = hero({3, 3}, 2);
    global_xorshift_state = xorshift128_state_t{1, 2, 3, 4};
    xorshift128_state_t copy = global_xorshift_state;
    const cell_list_t nearest_four{{3, 2}, {2, 3}, {4, 3}, {3, 4}};
    const grid_point_t want = nearest_four[xorshift128_next(copy) % 4];
    const skill_targets_t t = run(skill(around, ids::each_unit), player, true);
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].aim, cell(want.x, want.z));
    EXPECT_TRUE(t.groups[0].units.empty());
    EXPECT_EQ(global_xorshift_state.w, copy.w) << "one draw";
}

TEST_F(target_query, EmptyReachesKeepTheirFallbackGroup)
{
    player = hero({3, 3}, 2);
    const skill_targets_t unknown = run(skill(0x22109999, ids::each_unit), player, true);
    EXPECT_TRUE(unknown.reach.empty()) << "the table does not know the range";
    ASSERT_EQ(unknown.groups.size(), 1u);
    EXPECT_EQ(unknown.groups[0].aim, player->area()) << "nothing in reach: the user's own rectangle";
    EXPECT_EQ(unknown.groups[0].cells, (cell_list_t{{3, 3}}));
    const skill_targets_t floor = run(skill(0x22109999, ids::whole_floor), player, true);
    ASSERT_EQ(floor.groups.size(), 1u);
    EXPECT_TRUE(floor.groups[0].cells.empty()) << "the whole-floor group of an empty reach has no cells";
    EXPECT_TRUE(run(skill(around, ids::each_unit), player, false).groups.empty());
}

// The bound the AI asks before its queries: it may say "none" only where no direction's query
// finds a unit, and says "maybe" wherever it cannot tell from the reach's bounds.
TEST_F(target_query, TheAiBoundSaysNoneOnlyWhereNoQueryFindsAUnit)
{
    populate();
    const unit_ptr far_foe = foe(enemy_kind, {10, 4}), beside_far = foe(enemy_kind, {11, 4});
    const std::vector<std::int32_t> every{0, 1, 2, 3, 4, 5, 6, 7}, north{0};
    struct case_t {
        const char* name;
        std::int32_t range, area;
        unit_ptr user;
        bool keep_empty;
        const std::vector<std::int32_t>& directions;
        bool may_find;
    };
    const case_t cases[] = {
        {"the player beside the enemies", around, ids::whole_floor, player, false, every, true},
        {"an enemy beside the player", ahead, ids::whole_floor, east_foe, false, every, true},
        {"an enemy with only its own side near", around, ids::whole_floor, far_foe, false, every, false},
        {"an enemy far from everyone facing one way", ahead, ids::whole_floor, beside_far, false, north, false},
        {"aims kept without units", around, ids::whole_floor, far_foe, true, every, true},
        {"an area other than the whole reach", around, ids::each_unit, far_foe, false, every, true},
        {"a reserved range", ids::whole_floor, ids::whole_floor, far_foe, false, every, true},
        {"a range the table does not know", 0x22109999, ids::whole_floor, far_foe, false, every, true},
        {"no direction", around, ids::whole_floor, player, false, {}, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const halvex::info::skillinf_t s = skill(c.range, c.area);
        const random_source_t source(c.area);
        EXPECT_EQ(ai_targets_may_exist(s, source, *c.user, c.directions, c.keep_empty, false), c.may_find);
        if (c.may_find) continue;
        for (const std::int32_t d : c.directions)
            for (const auto& g : skill_targets_for_ai(s, source, *c.user, d, c.keep_empty, false).groups)
                EXPECT_TRUE(g.units.empty()) << "direction " << d;
    }
    // Both sides count for a use on either side.
    EXPECT_TRUE(ai_targets_may_exist(skill(around, ids::whole_floor), random_source_t(ids::whole_floor), *far_foe,
                                     every, false, true));
}

TEST_F(target_query, ARayStopsBeforeTheFirstClosedCell)
{
    player = hero({5, 3}, 2);
    const auto ray_targets = [&] { return run(skill(ray, ids::each_unit), player, true); };
    skill_targets_t t = ray_targets();
    EXPECT_TRUE(t.ray);
    EXPECT_EQ(t.reach, (cell_list_t{{8, 3}})) << "the passage ends at (9, 3)";
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].aim, cell(8, 3));
    close(7, 3);
    EXPECT_EQ(ray_targets().reach, (cell_list_t{{6, 3}}));
    close(6, 3);
    t = ray_targets();
    EXPECT_TRUE(t.reach.empty()) << "the nearest cell is closed";
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].aim, player->area()) << "nothing was aimed";
}

TEST_F(target_query, TheNearestUnitAim)
{
    player = hero({3, 3}, 2);
    skill_targets_t t = run(skill(nearest, ids::each_unit), player, true);
    EXPECT_TRUE(t.unit_aimed);
    EXPECT_EQ(t.reach.size(), 24u);
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].aim, cell(1, 1)) << "no unit: the first farthest cell";

    near_foe = foe(enemy_kind, {2, 2});
    east_foe = foe(enemy_kind, {5, 3});
    t = run(skill(nearest, ids::unit_on_aim), player, false);
    ASSERT_EQ(t.groups.size(), 1u) << "only the nearest unit stands on the aim";
    EXPECT_EQ(t.groups[0].units, (units_t{near_foe}));
    EXPECT_EQ(t.groups[0].aim, near_foe->area());
}

TEST_F(target_query, ACarrierAndItsLoadFormOneGroup)
{
    populate();
    auto load = foe(enemy_kind, {4, 3});
    halvex::battle::unit::make_hug(load, east_foe);
    const skill_targets_t t = run(skill(around, ids::each_unit), player, false);
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.groups[0].units, (units_t{east_foe, load}));
    EXPECT_EQ(t.groups[0].aim, east_foe->area());
    EXPECT_EQ(t.groups[1].units, (units_t{near_foe}));
}

TEST_F(target_query, CellsBeyondTheFloorAreNeverMovedOrMeasured)
{
    populate();
    const marked_cell_map_t marked{{1, 13 * 8 + 40}, {2, 2 + 13 * 2}};
    struct case_t {
        const char* name;
        std::int32_t area;
        bool keep_empty;
        std::size_t groups, cells;
    };
    const case_t cases[] = {
        {"blocks", ids::around_non_valets, false, 1, 9},
        {"a spread", burst, true, 1, 9},
        {"a spread with a damaged element", damaged_burst, true, 1, 2},
        {"one per unit", ids::each_unit, false, 1, 1},
        {"the aim of an empty area", ids::unit_on_aim, true, 1, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const skill_targets_t t = run(skill(ids::marked_cells, c.area), player, c.keep_empty, &marked);
        ASSERT_EQ(t.groups.size(), c.groups);
        EXPECT_EQ(t.groups[0].cells.size(), c.cells);
        for (const grid_point_t& p : t.groups[0].cells) {
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.z, 0);
        }
    }
}

} // namespace

// Passives 104, 106 and 26 come from conditions the player is given.
class target_query_passives : public target_query {
protected:
    static constexpr std::int32_t range_swap = 0x24000050, area_swap = 0x24000051, facing = 0x24000052,
                                  extra_reach = 0x24000053;
    static constexpr std::int32_t skill_id = 0x22000500;
    void SetUp() override
    {
        target_query::SetUp();
        using units::passive;
        write_table("btPassive", 48,
                    {passive(range_swap, 106, skill_id).i32(20, ahead).i32(24, 1),
                     passive(area_swap, 104, skill_id).i32(20, burst), passive(facing, 26),
                     passive(extra_reach, 59, 0).i32(28, ahead)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, range_swap), record_builder(54).i32(0, area_swap),
                     record_builder(54).i32(0, facing), record_builder(54).i32(0, extra_reach)});
        populate();
    }
    void give(std::int32_t id) { player->add_condition(condition(id), 5); }
};

TEST_F(target_query_passives, RangeAndAreaOverrides)
{
    give(range_swap);
    EXPECT_EQ(run(skill(around, ids::each_unit), player, false).reach, (cell_list_t{{4, 3}}))
        << "passive 106 swaps the range";
    range_request_t given;
    given.id = around;
    EXPECT_EQ(skill_targets(skill(around, ids::each_unit), given, *player, 2, {}, random_source_t(ids::each_unit))
                  .reach.size(),
              8u)
        << "a request passed in is used as it is";
    EXPECT_EQ(run(skill(ids::own_attack, ids::each_unit), player, false).reach,
              reach_cells_for(attack_range_request(*player), *player, false, 2, true))
        << "the own attack range does not ask passive 106";

    give(area_swap);
    const skill_targets_t spread = run(skill(around, ids::each_unit), player, false);
    ASSERT_EQ(spread.groups.size(), 1u) << "passive 104 makes the area a burst around the reached cell";
    EXPECT_EQ(spread.groups[0].cells.size(), 9u);
    EXPECT_EQ(spread.groups[0].units, (units_t{east_foe}));
}

TEST_F(target_query_passives, Passive26KeepsTheCellsAhead)
{
    const auto indiscriminate = [&] {
        return skill_targets(skill(around, ids::each_unit), {}, *player, 2,
                             {.keep_empty = true, .indiscriminate = true}, random_source_t(ids::each_unit));
    };
    EXPECT_EQ(indiscriminate().groups.size(), 3u) << "every unit but the user, the valet included";
    give(facing);
    const skill_targets_t ahead_only = indiscriminate();
    ASSERT_EQ(ahead_only.groups.size(), 1u);
    EXPECT_EQ(ahead_only.groups[0].units, (units_t{east_foe}));
    EXPECT_EQ(ahead_only.groups[0].aim, east_foe->area());
}

// Passive 59 on a marked skill of the player: the offsets of its range id, from the range
// table in the query's facing, join the spread around the player's cell.
TEST_F(target_query_passives, Passive59AddsTheRangeTablesOffsetsToASpread)
{
    const auto groups = [&] { return run(skill(around, burst, 0xA0), player, false).groups; };
    const auto before = groups();
    give(extra_reach);
    const auto after = groups();
    ASSERT_EQ(after.size(), before.size());
    ASSERT_FALSE(after.empty());
    cell_list_t expected = before[0].cells;
    const offset_list_t extra = range_id_offsets(ahead, false, player->dir);
    ASSERT_FALSE(extra.empty());
    for (const auto& o : extra)
        expected.push_back({player->area()[0] + o.dx, player->area()[1] + o.dz});
    sort_cells(expected);
    EXPECT_EQ(after[0].cells, expected);
    EXPECT_EQ(run(skill(around, burst, 0x20), player, false).groups[0].cells, before[0].cells)
        << "an unmarked skill takes no extra offsets";
}
