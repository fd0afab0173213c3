#include "battle/data/dungeon_run.h"
#include "battle/system/cell_search.h"
#include "battle/system/floor_load.h"
#include "system_fixture.h"
#include "testing/recording_interface.h"

#include <climits>

using namespace halvex::battle;
using halvex::info::unitinf_t;

namespace {
unitinf_t record(std::int32_t id, std::int32_t kind, std::uint8_t trap_flags = 0)
{
    unitinf_t r{};
    r.set(0, id);
    r.set(12, kind);
    r.set<std::uint8_t>(68, trap_flags);
    return r;
}
} // namespace

class SpawningTest : public system_fixture {
protected:
    void enter(std::int32_t layout = -1)
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(layout < 0 ? b->load_stratum(false) : b->load_raw_stratum(0, layout, "", 0, false));
    }
    const halvex::stratum::floor_t& grid() const { return *b->floor_holder.floor; }
    std::int32_t room_of(std::int32_t x, std::int32_t z) const { return grid().area_at_index(x + z * grid().width); }
    std::shared_ptr<system_t> b;
};

TEST_F(SpawningTest, EnemiesTakeTheFloorsLevelTheirCellsSeedsAndBossMarks)
{
    enter();
    const unitinf_t* slime = info_table_find(101);
    ASSERT_TRUE(slime);
    halvex::info::difficultyinf_t hard{};
    // Up to level 5: ordinary enemies +2, bosses +7.
    hard.set<std::int16_t>(0x1C, 5);
    hard.set<std::int16_t>(0x1E, 2);
    hard.set<std::int16_t>(0x34, 5);
    hard.set<std::int16_t>(0x36, 7);
    b->difficulty = &hard;
    struct {
        const char* name;
        int mode;
        std::int32_t level;
        bool boss, mutant;
        std::int32_t flags, expected;
    } const cases[] = {
        {"the floor's level", 0, INT_MIN, false, false, 0x0100, 1},
        {"a given level", 0, 9, false, false, 0x0100, 9},
        {"with the ordinary bonus", 1, INT_MIN, false, false, 0x0100, 3},
        {"a boss with its bonus", 1, 4, true, false, 0x0200, 11},
        {"a mutant", 0, INT_MIN, false, true, 0x0C00, 1},
        {"a mutant boss", 0, INT_MIN, true, true, 0x0E00, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = b->add_enemy_unit({.info = slime,
                                             .cell = {3, 3},
                                             .dir = 2,
                                             .level_mode = c.mode,
                                             .level = c.level,
                                             .boss = c.boss,
                                             .mutant = c.mutant,
                                             .no_actor = true});
        ASSERT_TRUE(made.unit);
        EXPECT_EQ(made.unit->flags, c.flags);
        EXPECT_EQ(made.unit->level(), c.expected);
        EXPECT_EQ(made.node, nullptr) << "no actor asked for";
        EXPECT_EQ(b->units.at(made.unit->id), made.unit);
    }
    EXPECT_EQ(b->awards().marked_enemies.size(), 2u) << "the bosses";
    const auto a = b->add_enemy_unit({.info = slime, .cell = {3, 3}, .dir = 2, .no_actor = true}).unit;
    const auto c = b->add_enemy_unit({.info = slime, .cell = {3, 3}, .dir = 2, .no_actor = true}).unit;
    EXPECT_TRUE(a->seeds[0] != c->seeds[0] || a->seeds[1] != c->seeds[1]) << "the id tells two at one cell apart";
    EXPECT_FALSE(b->add_enemy_unit({.info = nullptr, .cell = {3, 3}, .dir = 2, .no_actor = true}).unit);

    const std::size_t actors = static_cast<halvex::Interface::recording_interface_t&>(*b->interface).made_actors.size();
    const auto shown = b->add_enemy_unit({.info = slime, .cell = {4, 4}, .dir = 2});
    ASSERT_TRUE(shown.node);
    EXPECT_EQ(static_cast<halvex::Interface::recording_interface_t&>(*b->interface).made_actors.size(), actors + 1);
    // Only the enemy with an actor is on the view, on its cell, facing its way, an enemy.
    EXPECT_EQ(halvex::Interface::shown_view(*b->interface).units().size(), 1u);
    const auto* view = halvex::Interface::shown_view(*b->interface).find(shown.unit->id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->x, 4);
    EXPECT_EQ(view->z, 4);
    EXPECT_EQ(view->dir, 2);
    EXPECT_EQ(view->hp, shown.unit->hp());
    EXPECT_FALSE(view->is_player || view->ally);
}

TEST_F(SpawningTest, AMutantIsMadeAsItsRacesMutantForm)
{
    // Race 101 names 102 as its mutant form (passive kind 49); an unknown form is passed over.
    record_builder unknown(48), form(48);
    unknown.i32(0, 101).i32(12, 49).i32(16, 999);
    form.i32(0, 101).i32(12, 49).i32(16, 102);
    write_data("btPassive", fld1_file(48, {unknown, form}));
    enter();
    unitinf_t slime = *info_table_find(101);
    slime.set<std::uint8_t>(0x4A, 0x01);
    const auto mutant =
        b->add_enemy_unit({.info = &slime, .cell = {4, 5}, .dir = 3, .mutant = true, .no_actor = true}).unit;
    ASSERT_TRUE(mutant);
    EXPECT_EQ(mutant->race->key(), 102);
    EXPECT_EQ(mutant->area()[0], 4) << "at the caller's cell";
    EXPECT_EQ(mutant->flags, 0x0C00);
    EXPECT_EQ(b->add_enemy_unit({.info = &slime, .cell = {4, 5}, .dir = 3, .no_actor = true}).unit->race->key(), 101)
        << "only a mutant takes the form";
}

TEST_F(SpawningTest, FloorObjectsRefuseItemKindsAndTakeTheExtOverride)
{
    enter();
    const unitinf_t charm = record(0x21000009, 8), pit = record(0x01000001, 3, 0x01), plain = record(1011, 2);
    const std::int32_t counter = b->unit_id_counter;
    EXPECT_FALSE(b->add_floor_object(&charm, {2, 2}, 0, 0, nullptr, false).object);
    EXPECT_EQ(b->unit_id_counter, counter) << "a refused kind takes no id";
    struct {
        std::int32_t override_;
        bool ext;
    } const cases[] = {{0, true}, {-1, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override_);
        const auto made = b->add_floor_object(&pit, {2, 2}, 0, c.override_, nullptr, false);
        const auto* trap = dynamic_cast<unit::ltrap_t*>(made.object.get());
        ASSERT_TRUE(trap);
        EXPECT_EQ(trap->ext, c.ext);
    }
    const unitinf_t shut = record(0x01000002, 3, 0x00);
    EXPECT_FALSE(
        dynamic_cast<unit::ltrap_t*>(b->add_floor_object(&shut, {2, 2}, 0, -1, nullptr, false).object.get())->ext);
    const auto stone = b->add_floor_object(&plain, {6, 2}, 0, 0, nullptr, false).object;
    ASSERT_TRUE(stone);
    EXPECT_EQ(b->lowers.objects_at(lower_index_t::cell_number(2, 2)).size(), 4u);
    EXPECT_EQ(b->lowers.objects_at(lower_index_t::cell_number(6, 2)).front(), stone);
}

TEST_F(SpawningTest, AnItemPutDownKeepsItsNameHidden)
{
    enter();
    const unitinf_t herb = record(0x21000020, 6);
    ASSERT_TRUE(halvex::data::mark_item_state(herb.key()));
    halvex::data::item_t item;
    item.id = herb.key();
    item.count = 1;
    item.flags = halvex::data::item_t::name_hidden;
    for (const int reason : {0, 1}) {
        SCOPED_TRACE(reason);
        const auto made = b->add_floor_item(&herb, {3, 3}, reason, item, nullptr);
        const auto* lying = dynamic_cast<unit::litem_t*>(made.object.get());
        ASSERT_TRUE(lying);
        EXPECT_EQ(lying->item.is_name_known(), reason == 0) << "only a put-down item keeps its hidden name";
    }
    EXPECT_EQ(b->lowers.objects_at(lower_index_t::cell_number(3, 3)).size(), 2u);
}

TEST_F(SpawningTest, TheRaceDistributerDrawsFromTheFloorsWeights)
{
    enter();
    // Two weights of 1: the draw range is [0, 1), so the first entry is drawn every time.
    halvex::info::floorinf_t even{};
    even.set_weight(0, 1.0f);
    even.set_weight(1, 1.0f);
    b->floor_state.record = &even;
    auto& d = b->population().race_distributer();
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.upper, 1.0);
    EXPECT_DOUBLE_EQ(d.margin, 0.1);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b->population().draw_race().race, 101);

    // The heaviest entry stands last; without weights nothing is drawn.
    halvex::info::floorinf_t three{};
    three.set_weight(0, 5.0f);
    three.set_weight(1, 2.0f);
    three.set_weight(2, 1.0f);
    b->floor_state.record = &three;
    b->reset_floor_counters();
    ASSERT_EQ(b->population().race_distributer().entries.size(), 3u);
    EXPECT_EQ(b->population().race_distributer().entries.back().weight, 5.0);
    EXPECT_EQ(b->population().race_distributer().upper, 7.0);
    halvex::info::floorinf_t none{};
    b->floor_state.record = &none;
    b->reset_floor_counters();
    EXPECT_EQ(b->population().draw_race().race, 0);
    EXPECT_TRUE(b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, 3, true, 0.0).empty());
}

TEST_F(SpawningTest, WanderingEnemiesStopAtTheirLimit)
{
    enter(9);
    b->floor_state.record = halvex::info::find_floorinf(11); // the races of the first sample floor
    ASSERT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, 4).ok);
    EXPECT_TRUE(b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, 3, false, 0.0).empty())
        << "not reserved";
    b->population().reserve_zako = true;
    const std::size_t actors = static_cast<halvex::Interface::recording_interface_t&>(*b->interface).made_actors.size();
    const auto made = b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, 3, false, 1.0);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(static_cast<halvex::Interface::recording_interface_t&>(*b->interface).made_actors.size(), actors)
        << "the turn driver shows them";
    const auto p = b->get_player_unit()->area();
    std::set<std::pair<int, int>> cells;
    for (const auto& e : made) {
        EXPECT_EQ(e->flags, 0x0C00) << "a mutant chance of 1";
        EXPECT_GE(room_of(e->area()[0], e->area()[1]), 0);
        EXPECT_GT(std::max(std::abs(e->area()[0] - p[0]), std::abs(e->area()[1] - p[1])), 6);
        cells.insert({e->area()[0], e->area()[1]});
    }
    EXPECT_EQ(cells.size(), 3u) << "a picked cell leaves the list";

    // One enemy a room: a large batch fills the floor up to its limit; the next makes none.
    const std::int32_t rooms = grid().room_count;
    b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, rooms, false, 0.0);
    EXPECT_TRUE(b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, 1, false, 0.0).empty());
    EXPECT_EQ(b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, 1, true, 0.0).size(), 1u)
        << "a forced batch";

    // Near a given cell: the nearest free cell, facing it.
    const auto near = b->population().spawn_wandering_enemies({p[0], p[1]}, 4, 1, true, 0.0);
    ASSERT_EQ(near.size(), 1u);
    const auto a = near[0]->area();
    EXPECT_LE(std::max(std::abs(a[0] - p[0]), std::abs(a[1] - p[1])), 1);
    EXPECT_EQ(near[0]->dir, logic::direction_from_vector(p[0] - a[0], p[1] - a[1]));
}

TEST_F(SpawningTest, CandidateListsFallBackPutOccupiedCellsFirstAndBalanceRooms)
{
    enter(9);
    ASSERT_GE(grid().room_count, 3);
    ASSERT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, 4).ok);
    const auto far = b->cells().collect_candidate_cells(1000, false, false, true, nullptr);
    EXPECT_GE(far.size(), 10u) << "falls back to a distance that leaves ten cells";
    const unit::rect_t everything{0, 0, grid().width, grid().height};
    auto empty = b->cells().collect_candidate_cells(0, false, false, true, &everything);
    EXPECT_TRUE(empty.empty());
    const unitinf_t* slime = info_table_find(101);
    unit::cell_t cell{INT_MIN, INT_MIN};
    std::int32_t dir = -1;
    EXPECT_FALSE(b->cells().pick_candidate_cell(*slime, cell, dir, empty, 1.0));
    EXPECT_GE(dir, 0) << "a direction is drawn all the same";

    // Enemies on two cells of the list: those come first.
    auto list = b->cells().collect_candidate_cells(0, false, false, true, nullptr);
    const std::int32_t w = grid().width;
    for (const std::int32_t at : {list[5], list[40]})
        b->add_enemy_unit({.info = slime, .cell = {at % w, at / w}, .dir = 4, .no_actor = true});
    list = b->cells().collect_candidate_cells(0, false, false, true, nullptr);
    // The cells under units (the player's among them) come first.
    std::size_t occupied = 0;
    for (const auto& [id, u] : b->units)
        occupied += std::count(list.begin(), list.end(), u->area()[0] + u->area()[1] * w) > 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool taken = false;
        for (const auto& [id, u] : b->units)
            taken |= u->area()[0] == list[i] % w && u->area()[1] == list[i] / w;
        EXPECT_EQ(taken, i < occupied) << i;
    }

    // With the balance certain, the pick lands in a room with the fewest units.
    std::vector<std::int32_t> counts(std::size_t(grid().room_count), 0);
    for (const auto& [id, u] : b->units)
        if (room_of(u->area()[0], u->area()[1]) >= 0) ++counts[std::size_t(room_of(u->area()[0], u->area()[1]))];
    for (int round = 0; round < 3; ++round) {
        const std::int32_t least = *std::min_element(counts.begin(), counts.end());
        cell = {INT_MIN, INT_MIN};
        ASSERT_TRUE(b->cells().pick_candidate_cell(*slime, cell, dir, list, 1.0));
        const std::int32_t room = room_of(cell.x, cell.z);
        ASSERT_GE(room, 0);
        EXPECT_EQ(counts[std::size_t(room)], least);
        b->add_enemy_unit({.info = slime, .cell = cell, .dir = 4, .no_actor = true});
        ++counts[std::size_t(room)];
    }
    // Without balancing the last free cell of the list is taken.
    cell = {INT_MIN, INT_MIN};
    auto copy = b->cells().collect_candidate_cells(0, false, false, true, nullptr);
    ASSERT_TRUE(b->cells().pick_candidate_cell(*slime, cell, dir, copy, 0.0));
    EXPECT_EQ(cell.x + cell.z * w, copy.back());
}
