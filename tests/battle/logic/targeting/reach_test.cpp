// Reach cells, side modes, the meddling treatments and the target searches on a small floor: a
// room, a passage that bends between corner-touching walls, and a closed cell in the line of a
// spear thrust east out of the room.
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor_fixture.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/targeting/reach.h"
#include "testing/hvdl_json.h"

#include <string>

namespace {

using halvex::battle::logic::ai_of;
using halvex::battle::logic::any_unit_has_passive_131;
using halvex::battle::logic::area_t;
using halvex::battle::logic::blocking_treatment;
using halvex::battle::logic::cell_list_t;
using halvex::battle::logic::cells_to_indices;
using halvex::battle::logic::current_treatment;
using halvex::battle::logic::find_target_at_cell;
using halvex::battle::logic::first_target_in_reach;
using halvex::battle::logic::is_carried;
using halvex::battle::logic::line_flag_of;
using halvex::battle::logic::make_path_treatment;
using halvex::battle::logic::object_within_reach;
using halvex::battle::logic::offset_list_t;
using halvex::battle::logic::rangeinf_t;
using halvex::battle::logic::reach_record_t;
using halvex::battle::logic::reach_search;
using halvex::battle::logic::rect_cells;
using halvex::battle::logic::side_test;
using halvex::battle::logic::skill_reach_extent;
using halvex::battle::logic::target_in_cells;
using halvex::battle::logic::target_side_ok;
using halvex::battle::logic::unit_within_reach;
using halvex::battle::logic::units_in_reach;
using halvex::battle::logic::unload_range_table;
using halvex::stratum::grid_point_t;
using units::enemy_kind;
using units::inert_kind;

struct map_source : floor_fixture {
    using floor_fixture::ascii_map;
};

class reach : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        make_battle();
        const xorshift128_state_t state{};
        ASSERT_TRUE(battle->floor_holder.create(
            &state, nullptr, nullptr,
            map_source::ascii_map({"#############", // x 0 to 12
                                   "#11111#######", "#11111#######",
                                   "#11111...####", // the spear's line
                                   "#11111##....#", "#11111#####.#", "###########.#", "#############"})));
        halvex::stratum::set_dimensions(13, 8);
    }
    void TearDown() override
    {
        battle->floor_holder.release();
        logic_battle_fixture::TearDown();
    }
    const halvex::stratum::floor_t* floor() { return battle->floor_holder.floor; }
    void close(int x, int z) { battle->floor_holder.floor->map->tile(x, z).carved = 0; }
    static rangeinf_t record(std::uint32_t option)
    {
        rangeinf_t r;
        r.option = option;
        return r;
    }
    cell_list_t search(const offset_list_t& offsets, std::uint32_t option, const area_t& rect)
    {
        const rangeinf_t r = record(option);
        return reach_search(offsets, &r, floor(), nullptr, rect, false, false);
    }
};

const offset_list_t spear_east{{1, 0}, {2, 0}, {3, 0}};

offset_list_t square(int radius)
{
    offset_list_t out;
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            out.push_back({x, y});
    return out;
}

TEST_F(reach, OptionBitsFilterTheCells)
{
    const area_t at_door{5, 3, 6, 4};
    EXPECT_EQ(search({{0, -3}, {0, -2}, {0, -1}}, 0, at_door), (cell_list_t{{5, 0}, {5, 1}, {5, 2}}))
        << "without bits 9 and 11 a range reaches into walls";
    close(7, 3);
    EXPECT_EQ(search(spear_east, rangeinf_t::open_bit, at_door), (cell_list_t{{6, 3}, {8, 3}}));
    EXPECT_EQ(search(spear_east, rangeinf_t::open_bit | rangeinf_t::line_block_bit, at_door),
              (cell_list_t{{6, 3}, {7, 3}}))
        << "the thrust stops at the closed cell; the cell behind it is gone too";
    EXPECT_EQ(search({{0, -1}, {1, -1}}, rangeinf_t::open_bit | rangeinf_t::wall_keep_bit, at_door),
              (cell_list_t{{5, 2}, {6, 2}}))
        << "bit 15 keeps the wall beside the unit";

    const std::uint32_t room_wide = rangeinf_t::open_bit | rangeinf_t::area_bit;
    const cell_list_t in_room = search(square(12), room_wide, {3, 3, 4, 4});
    EXPECT_EQ(in_room.size(), 25u) << "in a room only the room's open cells";
    EXPECT_EQ(in_room.front(), (grid_point_t{1, 1}));
    EXPECT_EQ(in_room.back(), (grid_point_t{5, 5}));
    EXPECT_EQ(search(square(12), room_wide, {9, 4, 10, 5}),
              (cell_list_t{{8, 3}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {11, 5}, {11, 6}}))
        << "in a passage the open cells joined to it; the closed cell parts it from the room";
    EXPECT_EQ(search(square(2), rangeinf_t::open_bit | rangeinf_t::connected_bit, {9, 4, 10, 5}),
              (cell_list_t{{8, 3}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {11, 5}, {11, 6}}));
}

TEST_F(reach, ACarriedUnitReachesItsCarriersCell)
{
    auto carrier = hero({3, 3});
    auto carried = foe(enemy_kind, {3, 2});
    halvex::battle::unit::make_hug(carried, carrier);
    ASSERT_TRUE(is_carried(*carried));
    const rangeinf_t r = record(0);
    EXPECT_EQ(reach_search({{0, -1}}, &r, floor(), carried.get(), carried->area(), true, true),
              (cell_list_t{{3, 1}, {3, 3}}));
    EXPECT_EQ(reach_search({{0, -1}}, &r, floor(), carried.get(), carried->area(), true, false), (cell_list_t{{3, 1}}));
}

TEST_F(reach, SideModes)
{
    auto player = hero({1, 1});
    auto valet = place(this->valet(battle.get(), {2, 1}), {2, 1});
    auto enemy = foe(enemy_kind, {3, 1});
    auto inert = foe(inert_kind, {4, 1});
    struct case_t {
        const char* name;
        halvex::battle::unit::unit_t *actor, *target;
        std::int32_t mode;
        bool f, want;
    };
    const case_t cases[] = {
        {"0 never", player.get(), enemy.get(), 0, false, false},
        {"1 same side", player.get(), valet.get(), 1, false, true},
        {"1 refuses with the flag", player.get(), valet.get(), 1, true, false},
        {"1 refuses the other side", player.get(), enemy.get(), 1, false, false},
        {"2 the other side", player.get(), enemy.get(), 2, false, true},
        {"2 refuses allies", player.get(), valet.get(), 2, false, false},
        {"2 takes allies with the flag", player.get(), valet.get(), 2, true, true},
        {"3 always", player.get(), player.get(), 3, false, true},
        {"4 same side", enemy.get(), inert.get(), 4, false, true},
        {"5 the other side without the flag", enemy.get(), player.get(), 5, false, true},
        {"5 refuses with the flag", enemy.get(), player.get(), 5, true, false},
        {"6 without the flag", player.get(), enemy.get(), 6, false, true},
        {"7 with the flag", player.get(), enemy.get(), 7, true, true},
        {"8 the other side", player.get(), enemy.get(), 8, false, true},
        {"8 refuses any-side units", player.get(), inert.get(), 8, false, false},
        {"9 is no mode", player.get(), enemy.get(), 9, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(side_test(*c.actor, *c.target, c.mode, c.f), c.want);
    }
    EXPECT_TRUE(target_side_ok(*enemy, *inert, 2)) << "the any-side flag counts as the caller's flag";
    EXPECT_FALSE(target_side_ok(*player, *valet, 2));
}

TEST_F(reach, MeddlingTreatmentsDecideForMarkedTargets)
{
    auto player = hero({1, 1});
    auto enemy = foe(enemy_kind, {3, 2});
    ai_of(*enemy)->meddling = true;
    EXPECT_FALSE(target_side_ok(*player, *enemy, 2)) << "no treatment: a marked unit is no target";
    {
        const auto path = make_path_treatment({3 + 13 * 1, 3 + 13 * 3, 99999});
        EXPECT_FALSE(target_side_ok(*player, *enemy, 2)) << "treatment 1 off the path";
        const auto on_path = make_path_treatment({3 + 13 * 2});
        EXPECT_TRUE(target_side_ok(*player, *enemy, 2)) << "treatment 1 on the path";
        const auto block = blocking_treatment();
        EXPECT_EQ(blocking_treatment(), block) << "the newest blocking record serves again";
        EXPECT_TRUE(target_side_ok(*player, *enemy, 2));
        EXPECT_FALSE(target_side_ok(*player, *enemy, 1));
        EXPECT_EQ(current_treatment(), block);
    }
    EXPECT_EQ(current_treatment()->treatment, 0) << "released records leave the stack";
    ai_of(*enemy)->meddling = false;
    EXPECT_TRUE(target_side_ok(*player, *enemy, 2));
}

TEST_F(reach, LineCheckInPassages)
{
    auto actor = hero({8, 3});
    const cell_list_t cells{{10, 5}};
    EXPECT_TRUE(target_in_cells({10, 5, 11, 6}, *actor, true, cells)) << "the cell between is open";
    close(9, 4);
    EXPECT_FALSE(target_in_cells({10, 5, 11, 6}, *actor, true, cells)) << "the cell between is closed";
    EXPECT_TRUE(target_in_cells({10, 5, 11, 6}, *actor, false, cells)) << "without the line check";
    EXPECT_FALSE(target_in_cells({10, 6, 11, 7}, *actor, false, cells)) << "no cell of the target is reached";
    actor->set_area({1, 1, 2, 2});
    close(2, 2);
    EXPECT_TRUE(target_in_cells({3, 3, 4, 4}, *actor, true, {{3, 3}})) << "in a room the line is not checked";
}

TEST_F(reach, TargetSearchesWalkTheUnitMap)
{
    auto player = hero({5, 3}, 2);
    auto near = foe(enemy_kind, {6, 3});
    auto far = foe(enemy_kind, {8, 3});
    const cell_list_t cells{{6, 3}, {7, 3}, {8, 3}};
    EXPECT_EQ(first_target_in_reach(*player, 2, true, cells, nullptr, false), near);
    EXPECT_EQ(first_target_in_reach(*player, 1, true, cells, nullptr, false), nullptr);
    const reach_record_t none{0, true}, one{1, true};
    battle->units.erase(near->id);
    EXPECT_EQ(first_target_in_reach(*player, 2, true, cells, &one, false), nullptr) << "beyond the margin";
    EXPECT_EQ(first_target_in_reach(*player, 2, true, cells, nullptr, false), far);
    battle->units[near->id] = near;
    EXPECT_EQ(find_target_at_cell(*player, {8, 3}, cells, nullptr, 0), far);
    EXPECT_EQ(find_target_at_cell(*player, {8, 3}, cells, &none, 0), nullptr);
    EXPECT_EQ(find_target_at_cell(*player, {7, 3}, cells, nullptr, 0), nullptr);
    EXPECT_EQ(find_target_at_cell(*player, {INT_MIN, INT_MIN}, cells, nullptr, 0), nullptr);
    EXPECT_TRUE(unit_within_reach(*player, *near, 1, false));
    EXPECT_FALSE(unit_within_reach(*player, *far, 1, false));
    auto in_room = foe(enemy_kind, {1, 1});
    EXPECT_TRUE(units_in_reach(*player, *in_room, 0, {0, false})) << "in the same area";
    EXPECT_FALSE(units_in_reach(*player, *in_room, 0, {0, true})) << "the area left out";
    EXPECT_TRUE(units_in_reach(*player, *near, 0, {1, false})) << "within the margin";
    EXPECT_FALSE(units_in_reach(*player, *far, 0, {1, false}));
    EXPECT_FALSE(object_within_reach(*player, *far, 2));
    EXPECT_TRUE(object_within_reach(*player, *far, 3));
}

TEST_F(reach, ASpearRecordStopsAtTheClosedCell)
{
    auto player = hero({5, 3}, 2);
    auto near = foe(enemy_kind, {6, 3});
    auto far = foe(enemy_kind, {8, 3});
    rangeinf_t spear = record(rangeinf_t::open_bit | rangeinf_t::line_block_bit);
    spear.offsets = std::make_shared<rangeinf_t::offsets_t>();
    spear.offsets->directions = std::array<offset_list_t, 2>{offset_list_t{{0, -1}, {0, -2}, {0, -3}},
                                                             offset_list_t{{1, -1}, {2, -2}, {3, -3}}};
    EXPECT_TRUE(can_target_with_record(*player, *far, 2, true, false, &spear));
    EXPECT_EQ(find_target_at_cell_with_record(*player, {8, 3}, true, &spear, nullptr, 0), far);
    close(7, 3);
    EXPECT_FALSE(can_target_with_record(*player, *far, 2, true, false, &spear));
    EXPECT_TRUE(can_target_with_record(*player, *near, 2, true, false, &spear));
    EXPECT_EQ(find_target_at_cell_with_record(*player, {8, 3}, true, &spear, nullptr, 0), nullptr);
    EXPECT_FALSE(any_unit_has_passive_131(*battle, false));
}

TEST_F(reach, LineFlagAndCellNumbers)
{
    auto player = hero({1, 1});
    auto enemy = foe(enemy_kind, {2, 1});
    halvex::info::skillinf_t skill{};
    struct case_t {
        const char* name;
        std::uint8_t reach, side;
        halvex::battle::unit::unit_t* unit;
        bool want;
    };
    const case_t cases[] = {
        {"never", 0x0C, 0, enemy.get(), false},         {"always", 0x08, 0x80, player.get(), true},
        {"no line reach", 0, 0x80, enemy.get(), false}, {"the player", 0, 0, player.get(), false},
        {"an enemy", 0, 0, enemy.get(), true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skill.set<std::uint8_t>(80, c.reach);
        skill.set<std::uint8_t>(84, c.side);
        EXPECT_EQ(line_flag_of(*c.unit, &skill), c.want);
    }
    EXPECT_FALSE(line_flag_of(*enemy, nullptr));
    EXPECT_EQ(cells_to_indices({{1, 1}, {0, 0}, {13, 0}, {INT_MIN, INT_MIN}}),
              (std::vector<halvex::stratum::grid_no>{-1, -1, 0, 14}));
    EXPECT_EQ(rect_cells({1, 1, 3, 3}), (cell_list_t{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

// How far a skill list reaches: the reach extent's base (btConfig 175), the farthest offset of
// its ranges, the whole-floor value (176) for a reserved id, and the far-reach bonus (177).
TEST_F(reach, TheReachExtentOfASkillList)
{
    constexpr std::int32_t far_range = 0x22100020, near_range = 0x22100021;
    constexpr std::int32_t far = 0x22000601, near = 0x22000602, whole = 0x22000603, own = 0x22000604,
                           far_ally_only = 0x22000605;
    write_data("btRange", hvdl_json::from_json("{\"" + std::to_string(far_range) + "\": {\"1\": [0, [0, -5]]}, \"" +
                                               std::to_string(near_range) + "\": {\"1\": [0, [0, -1]]}}"));
    unload_range_table();
    const auto row = [](std::int32_t id, std::int32_t range, std::uint8_t side) {
        return record_builder(88).i32(0, id).i32(12, range).u8(84, side);
    };
    write_table("btSkill", 88,
                {row(far, far_range, 0x20), row(near, near_range, 0x20), row(whole, 0x220000F0, 0x20),
                 row(own, 0x22FFFFFF, 0x20), row(far_ally_only, far_range, 0)});
    write_base_config({{175, 3}, {176, 10}, {177, 2}});
    bt_config_unload();
    const auto player = hero({1, 1});
    const auto enemy = foe(enemy_kind, {3, 1});
    halvex::info::unitinf_t far_kind = *enemy->current_race;
    far_kind.set<std::uint8_t>(70, far_kind.u8(70) | halvex::info::unitinf_t::far_reach_bit);
    const auto far_reaching = foe(enemy_kind, {3, 3});
    far_reaching->current_race = &far_kind;

    using entries_t = std::vector<halvex::battle::unit::skill_entry_t>;
    struct case_t {
        const char* name;
        entries_t entries;
        halvex::battle::unit::unit_t* unit;
        std::int32_t extent;
    };
    const case_t cases[] = {
        {"no skills: the base", {}, enemy.get(), 3},
        {"a near range stays at the base", {{near}, {0x22000999}}, enemy.get(), 3},
        {"the farthest offset", {{near}, {far}}, enemy.get(), 5},
        {"the own attack is passed over", {{own}}, enemy.get(), 3},
        {"an enemy passes over skills without side bit 5", {{far_ally_only}}, enemy.get(), 3},
        {"the player does not", {{far_ally_only}}, player.get(), 5},
        {"a reserved id ends it", {{far}, {whole}}, enemy.get(), 10},
        {"far reach adds its bonus", {{far}}, far_reaching.get(), 7},
        {"to the base too", {}, far_reaching.get(), 5},
        {"but not to the whole floor", {{whole}}, far_reaching.get(), 10},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(skill_reach_extent(c.entries, *c.unit), c.extent);
    }
    far_reaching->current_race = enemy->current_race;
    unload_range_table();
}

} // namespace
