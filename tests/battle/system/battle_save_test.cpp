#include "battle/data/dungeon_run.h"
#include "battle/unit/appearance.h"
#include "battle/unit/logic.h"
#include "saved_battle.h"
#include "testing/recording_interface.h"

using namespace halvex::battle;

// The tests sit in the helpers' namespace so that the helpers stay out of other files' lookup.
namespace saved_battle {

namespace {
halvex::Interface::recording_marks_t& marks()
{
    static halvex::Interface::recording_marks_t recorded;
    return recorded;
}
} // namespace

class BattleSaveTest : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        const std::string path = dir_ + "/data/btUnit.dat";
        const std::string table = testing_env::read_file_bytes(path);
        write_data("btUnit", unit_table_with_floor_objects(bytes_t(table.begin(), table.end())));
        marks().ids.clear();
        halvex::Interface::install_marked_ids(&marks());
        logic::set_load_clock(&clock_);
    }
    void TearDown() override
    {
        logic::set_load_clock(nullptr);
        halvex::Interface::install_marked_ids(nullptr);
        marks().ids.clear();
        system_fixture::TearDown();
    }
    // Loaded AI records move their generators by the time since start: held at 0 here.
    struct : logic::load_clock_t {
        double seconds() override { return at; }
        double at = 0.0;
    } clock_;
    void enter()
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
    }
    // The player with a valet, enemies (a boss, one carrying another and an item), traps,
    // a plain object, an item, zones and marks; one unit left the floor, so ids have a gap.
    void populate()
    {
        auto& records = halvex::data::game_records();
        records.dvalet.edit()[sample_valet] = {};
        records.avalet.edit() = {sample_valet};
        ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
        const auto* slime = info_table_find(slime_id);
        ASSERT_TRUE(slime);
        const auto left = b->add_enemy_unit({.info = slime, .cell = {3, 3}, .dir = 2, .no_actor = true}).unit;
        carrier = b->add_enemy_unit({.info = slime, .cell = {7, 4}, .dir = 6, .level = 4, .no_actor = true}).unit;
        carried = b->add_enemy_unit({.info = slime, .cell = {8, 4}, .dir = 1, .no_actor = true}).unit;
        boss = b->add_enemy_unit({.info = slime, .cell = {9, 6}, .dir = 0, .boss = true, .no_actor = true}).unit;
        ASSERT_TRUE(left && carrier && carried && boss);
        b->units.erase(left->id);
        // The carrier has picked the kind it would disguise as.
        auto& carrier_ai = dynamic_cast<unit::enemy_unit_t&>(*carrier).logic_ai();
        carrier_ai.appearance = logic::make_appearance(*carrier);
        carrier_ai.appearance->kind_id = 0x66;
        unit::make_hug(carried, carrier);
        halvex::data::item_t item;
        item.id = herb_id;
        item.count = 2;
        dynamic_cast<unit::enemy_unit_t&>(*boss).carry_item(item);
        boss->set_hp(3.0, false, boss->max_hp());
        auto trap = b->add_floor_object(info_table_find(pit_id), {4, 6}, 7, 0, nullptr, false).object;
        ASSERT_TRUE(trap);
        dynamic_cast<unit::ltrap_t&>(*trap).rem = 2;
        ASSERT_TRUE(b->add_floor_object(info_table_find(alarm_id), {6, 3}, 0, 0, nullptr, false).object);
        ASSERT_TRUE(b->add_floor_object(info_table_find(stone_id), {2, 4}, 0, 0, nullptr, false).object);
        ASSERT_TRUE(b->add_floor_item(info_table_find(herb_id), {6, 6}, 0, item, nullptr).object);
        b->population().draw_race();

        auto& fx = b->field_effects;
        fx.alert = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{3, 1.5f, 9});
        fx.loss = std::make_unique<std::int32_t>(2);
        fx.darkness = std::make_unique<float>(0.25f);
        fx.poison_rain = std::make_unique<std::int32_t>(5);
        fx.bit_entries = {{7, 0x10}, {9, 0x300}};
        fx.refresh();
        b->awards().lyki_ids = {0x05000003, 0x05000001};
        b->turns.pc = 14;
        b->turns.en = 13;
        b->turns.ex = 40;
        b->turns.tw = 3;
        b->turns.loop = {14, 13};
        b->win_event_state = 1;
        b->population().reserve_zako = true;
        b->saved_state.saved_id_queue =
            std::make_unique<std::deque<std::int32_t>>(std::deque<std::int32_t>{boss->id, left->id, carrier->id});
        b->floor_holder.floor->mark_cell({5, 5}, 2);
        marks().ids = {b->get_player_unit()->id, boss->id, left->id};
    }
    // Stores `bytes` as a loaded save would and restores from them.
    bool restore(const bytes_t& bytes)
    {
        halvex::data::kept_battle_snapshot() = bytes;
        EXPECT_TRUE(has_restore());
        const bool ok = btl_restore_data();
        EXPECT_FALSE(has_restore()) << "a restore takes the record, whatever happens";
        return ok;
    }
    std::shared_ptr<system_t> b;
    std::shared_ptr<unit::unit_t> carrier, carried, boss;
};

TEST_F(BattleSaveTest, ARestoredBattleWritesTheSameRecordUnderNewIds)
{
    enter();
    populate();
    const bytes_t saved = state_bytes(*b);
    const std::set<std::int32_t> old_ids = [&] {
        std::set<std::int32_t> ids;
        for (const auto& [id, u] : b->units)
            ids.insert(id);
        return ids;
    }();
    const std::int32_t saved_boss = boss->id, saved_carrier = carrier->id;
    boss.reset(), carrier.reset(), carried.reset();

    ASSERT_TRUE(restore(saved));
    const auto r = current_battle();
    ASSERT_TRUE(r);
    ASSERT_NE(r, b);
    b.reset();
    ASSERT_EQ(r->units.size(), old_ids.size());
    EXPECT_EQ(r->lowers.entries.size(), 4u);
    EXPECT_FALSE(r->units.count(saved_boss) && r->units.at(saved_boss)->flags & unit::boss_flag)
        << "the boss took a new id";
    // The marks come back translated; the unit that left is dropped.
    ASSERT_TRUE(r->kept_ids);
    EXPECT_EQ(r->kept_ids->size(), 2u);
    EXPECT_TRUE(marks().ids.empty()) << "the interface's set was handed over";
    ASSERT_EQ(r->awards().marked_enemies.size(), 1u);
    const auto new_boss = r->awards().marked_enemies[0].lock();
    ASSERT_TRUE(new_boss);
    EXPECT_TRUE(r->kept_ids->count(new_boss->id));
    // The queue: front the boss, then 0 for the unit that left, then the carrier.
    ASSERT_TRUE(r->saved_state.saved_id_queue);
    const auto& queue = *r->saved_state.saved_id_queue;
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0], new_boss->id);
    EXPECT_EQ(queue[1], 0);
    ASSERT_TRUE(r->units.count(queue[2]));
    const auto new_carrier = r->units.at(queue[2]);
    EXPECT_NE(queue[2], saved_carrier);
    ASSERT_TRUE(new_carrier->hug) << "the carry link is relinked";
    const auto new_carried = new_carrier->hug->carried_unit();
    ASSERT_TRUE(new_carried);
    EXPECT_EQ(new_carried->hugged_in_link(), new_carrier->hug);
    EXPECT_EQ(new_carrier->hug->carried_id, new_carried->id);
    const auto& shown = dynamic_cast<unit::enemy_unit_t&>(*new_carrier).logic_ai().appearance;
    ASSERT_TRUE(shown) << "the chosen appearance comes back";
    EXPECT_EQ(shown->kind_id, 0x66);
    // Actors without entrance for every unit and floor object, and the hug between two of them.
    EXPECT_EQ(static_cast<halvex::Interface::recording_interface_t&>(*r->interface).made_actors.size(),
              r->units.size() + r->lowers.entries.size());
    // The view shows every restored unit on its cell with its HP.
    EXPECT_EQ(halvex::Interface::shown_view(*r->interface).units().size(), r->units.size());
    for (const auto& [id, u] : r->units) {
        SCOPED_TRACE("unit " + std::to_string(id));
        const auto* shown = halvex::Interface::shown_view(*r->interface).find(id);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->x, u->area()[0]);
        EXPECT_EQ(shown->z, u->area()[1]);
        EXPECT_EQ(shown->dir, u->dir);
        EXPECT_EQ(shown->hp, u->hp());
    }
    const auto commands = halvex::Interface::commands(r->interface->primary_container);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "hug_at_once"), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "show_player_tp"), 1);
    EXPECT_FALSE(r->bogey) << "the player holds no bogey passive";
    EXPECT_FALSE(r->first_placement);

    // The interface gets its marks back when the battle starts.
    marks().ids = *r->kept_ids;
    EXPECT_EQ(canonical(state_bytes(*r)), canonical(saved));
}

// The controllers travel with their units: the player's aura state and history, an enemy's
// generators, memories and marks; a later load moves the AI's generators by the clock.
TEST_F(BattleSaveTest, ControllerRecordsComeBackWithTheirUnits)
{
    enter();
    populate();
    auto& pc = *b->get_player_unit()->pc;
    pc.mark = 1;
    pc.history = {3, 4};
    auto& ai = dynamic_cast<unit::enemy_unit_t&>(*boss).logic_ai();
    ai.room_memory = {17, 18};
    ai.mark_flag = true;
    ai.mark_ids = {boss->id};
    ai.merge_count = 2;
    const auto states = [](const logic::ai_t& a) {
        return std::vector<std::uint32_t>{a.random_a.words[0], a.random_b.words[0], a.random_c.words[0],
                                          a.random_d.words[0]};
    };
    const auto saved_states = states(ai);
    const bytes_t saved = state_bytes(*b);
    boss.reset(), carrier.reset(), carried.reset();

    for (const double at : {0.0, 1.7}) {
        SCOPED_TRACE(at);
        clock_.at = at;
        if (at > 0.0) ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        ASSERT_TRUE(restore(saved));
        const auto r = current_battle();
        ASSERT_TRUE(r);
        const auto player = r->get_player_unit();
        ASSERT_TRUE(player && player->pc);
        EXPECT_EQ(player->pc->mark, 1);
        EXPECT_EQ(player->pc->history, (std::deque<std::int32_t>{3, 4}));
        std::shared_ptr<unit::unit_t> new_boss;
        for (const auto& [id, u] : r->units)
            if (u->flags & unit::boss_flag) new_boss = u;
        ASSERT_TRUE(new_boss && new_boss->ai);
        EXPECT_EQ(new_boss->ai->room_memory, (std::deque<std::int32_t>{17, 18}));
        EXPECT_EQ(new_boss->ai->merge_count, 2);
        EXPECT_TRUE(new_boss->ai->mark_flag);
        EXPECT_EQ(new_boss->ai->mark_ids.size(), 1u) << "the old id comes back as it was saved";
        EXPECT_EQ(states(*new_boss->ai) == saved_states, at == 0.0) << "the clock moves the generators";
        btl_release();
    }
}

TEST_F(BattleSaveTest, TheRecordKeepsItsOrderAndWritesOptionalMembersOnlyWhenSet)
{
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    const hvdl_result_t plain = hvdl_deserialize(state_bytes(*b));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < plain.root.size(); ++i)
        keys.push_back(plain.root.key(i).c_str());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"turn", "general", "radar", "result", "seeds", "reloc", "rlocate", "ritem",
                                        "rtrap", "rbomb", "racqs", "stratum", "marker", "units", "lowers"}))
        << "no zones, darkness, stop-the-world, poison rain or race draws";
    EXPECT_EQ(hvdl_read_binary(plain.root["seeds"]).value_or(std::span<const std::uint8_t>()).size(), 16u);
    EXPECT_EQ(hvdl_node_to_int_or(plain.root["stratum"]["type"], 0), 1);
    EXPECT_TRUE(plain.root["stratum"]["rank"]);

    populate();
    const hvdl_result_t full = hvdl_deserialize(state_bytes(*b));
    keys.clear();
    for (std::size_t i = 0; i < full.root.size(); ++i)
        keys.push_back(full.root.key(i).c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"turn",  "general", "gacnd",  "alert", "loss",        "hi",
                                              "radar", "result",  "lyki",   "dkfh",  "poison_rain", "seeds",
                                              "reloc", "rlocate", "ritem",  "rtrap", "rbomb",       "renemy",
                                              "racqs", "stratum", "marker", "units", "lowers"}));
    // Units in ascending id; a unit without a carry link writes no "hug2".
    const hvdl_node_t units = full.root["units"];
    std::int32_t last = INT_MIN;
    std::size_t links = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::int32_t id = hvdl_node_to_int_or(units[i]["unit"], 0);
        EXPECT_GT(id, last);
        last = id;
        links += bool(units[i]["hug2"]);
    }
    EXPECT_EQ(links, 1u);
    // The lowers: the pit's count, no "rem" on the alarm (no count).
    std::size_t rems = 0;
    for (std::size_t i = 0; i < full.root["lowers"].size(); ++i)
        rems += bool(full.root["lowers"][i]["rem"]);
    EXPECT_EQ(rems, 1u);

    // An open floor writes its size; a battle without a floor writes no request.
    b->layout_request = std::make_unique<layout_request_t>(layout_request_t{2, 2, (9 << 16) | 12, "cave"});
    const hvdl_result_t open = hvdl_deserialize(state_bytes(*b));
    EXPECT_EQ(hvdl_node_to_int_or(open.root["stratum"]["x"], 0), 12);
    EXPECT_EQ(hvdl_node_to_int_or(open.root["stratum"]["z"], 0), 9);
    EXPECT_FALSE(open.root["stratum"]["rank"]);
    b->floor_holder.release();
    EXPECT_FALSE(hvdl_deserialize(state_bytes(*b)).root["stratum"]);
}

TEST_F(BattleSaveTest, TheRadarIsRewrittenOnlyWhileTheFloorFlagsItStale)
{
    enter();
    auto& floor = *b->floor_holder.floor;
    const auto radar = [&] {
        const hvdl_result_t doc = hvdl_deserialize(state_bytes(*b));
        const auto bytes = hvdl_read_binary(doc.root["radar"]);
        return bytes_t(bytes->begin(), bytes->end());
    };
    const bytes_t first = radar();
    EXPECT_EQ(floor.dirty, 0);
    floor.map->tile(5, 5).explored = 3; // behind the floor's back: the image stays
    EXPECT_EQ(radar(), first);
    floor.mark_cell({8, 8}, 1);
    EXPECT_NE(radar(), first) << "a mark flags the image stale";
}

TEST_F(BattleSaveTest, TheSaveOfTheGameDataCarriesTheBattle)
{
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    install_battle_state_writer();
    bytes_t save;
    halvex::data::save_game_records(save);
    halvex::data::set_battle_snapshot_writer(nullptr);
    const hvdl_result_t doc = hvdl_deserialize(save);
    const auto battle = hvdl_read_binary(doc.root["battle"]);
    ASSERT_TRUE(battle);
    EXPECT_EQ(bytes_t(battle->begin(), battle->end()), state_bytes(*b));
    btl_release();
    ASSERT_TRUE(halvex::data::load_game_records(save));
    EXPECT_TRUE(has_restore());
}

TEST_F(BattleSaveTest, ARecordThatCannotGiveAFloorIsRefusedAndTheBattleReleased)
{
    enter();
    populate();
    const bytes_t saved = state_bytes(*b);
    b.reset(), carrier.reset(), carried.reset(), boss.reset();
    struct {
        const char* name;
        bytes_t bytes;
    } const cases[] = {
        {"no floor request",
         edited(saved, [](const std::string& p) { return p == "stratum" ? dropped() : change_t{}; })},
        {"a request of no known kind", edited(saved,
                                              [](const std::string& p) {
                                                  return p == "stratum/type" ? replaced([](auto& a) { a.put_int(7); })
                                                                             : change_t{};
                                              })},
        {"an open floor too large to build", edited(saved,
                                                    [](const std::string& p) {
                                                        return p == "stratum" ? replaced([](auto& a) {
                                                            auto o = a.open_object();
                                                            o.key("type").put_int(2);
                                                            o.key("x").put_int(30000);
                                                            o.key("z").put_int(20);
                                                        })
                                                                              : change_t{};
                                                    })},
        {"an open floor without a size", edited(saved,
                                                [](const std::string& p) {
                                                    return p == "stratum/type" ? replaced([](auto& a) { a.put_int(2); })
                                                                               : change_t{};
                                                })},
        {"not an object",
         [] {
             auto root = hvdl_writer_t::open_root_array();
             root.put_int(1);
             return root.finish();
         }()},
        {"cut after one byte", bytes_t(saved.begin(), saved.begin() + 1)},
        {"cut in the middle", bytes_t(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2))},
        {"cut before its last byte", bytes_t(saved.begin(), saved.end() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(restore(c.bytes));
        EXPECT_FALSE(current_battle()) << "no half-built battle is left";
    }
    EXPECT_TRUE(restore(saved)) << "the record itself restores";
}

TEST_F(BattleSaveTest, DamagedMembersAreReadWithinTheirBoundsAndTheRestGoesOn)
{
    enter();
    populate();
    const std::int32_t width = b->floor_holder.floor->width;
    const bytes_t saved = state_bytes(*b);
    b.reset(), carrier.reset(), carried.reset(), boss.reset();

    // The saved form of another, smaller floor: whole in itself, but not this floor's.
    halvex::stratum::floor_slot_t other;
    const xorshift128_state_t state{};
    ASSERT_TRUE(other.create(&state, nullptr, nullptr, halvex::stratum::fixed_map_builder(3, 3)));
    bytes_t small;
    other.floor->save_map(small);
    const bytes_t damaged = edited(saved, [&](const std::string& p) {
        if (p == "radar") return replaced([&](auto& a) { a.put_binary(small.data(), small.data() + small.size()); });
        if (p == "turn") return replaced([](auto& a) { a.open_array().put_uint(9).put_uint(8); });
        if (p == "hi") return replaced([](auto& a) { a.open_array().put_string("x").put_int(5); });
        if (p == "gacnd/1") return replaced([](auto& a) { a.open_array().put_uint(1); });
        if (p.ends_with("/hug2")) return replaced([](auto& a) { a.open_array().put_int(1); });
        if (p.ends_with("/npc"))
            return replaced([](auto& a) {
                const std::string_view b = "\x48\x49";
                a.put_binary(b.data(), b.data() + b.size());
            });
        if (p == "units/0") return replaced([](auto& a) { a.put_int(3); }); // not a record: skipped
        return change_t{};
    });
    ASSERT_TRUE(restore(damaged));
    const auto r = current_battle();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->floor_holder.floor->width, width) << "the other floor's marks were not applied";
    std::size_t explored = 0;
    for (const auto& tile : r->floor_holder.floor->map->tiles)
        explored += tile.explored != 0;
    EXPECT_EQ(explored, 0u) << "the floor stays as built";
    EXPECT_EQ(r->turns.pc, 9);
    EXPECT_EQ(r->turns.en, 8);
    EXPECT_EQ(r->turns.ex, 0) << "past the array's end the default stays";
    EXPECT_EQ(r->field_effects.bit_entries.size(), 2u);
    EXPECT_EQ(r->field_effects.bit_entries[1].flags, 0u);
    ASSERT_TRUE(r->saved_state.saved_id_queue);
    EXPECT_EQ(*r->saved_state.saved_id_queue, (std::deque<std::int32_t>{0, 0}));
    for (const auto& [id, u] : r->units) {
        EXPECT_FALSE(u->hug) << "a link whose carried unit is not known is dropped";
        if (u->flags & unit::boss_flag) {
            EXPECT_EQ(u->level(), 1) << "an unreadable status starts from defaults";
        }
    }
    EXPECT_FALSE(r->get_player_unit()) << "the player's record was damaged";
}

TEST_F(BattleSaveTest, TheMiasmaComesBackAtItsStageWithoutWarnings)
{
    // Three stages at 100, 150 and 200 counted turns.
    write_config({{53, 3}, {54, 100}, {57, 150}, {60, 200}});
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    b->turns.ex = 170;
    b->turns.tw = 10;
    const bytes_t saved = state_bytes(*b);
    b.reset();
    ASSERT_TRUE(restore(saved));
    const auto r = current_battle();
    EXPECT_EQ(r->turn_limit().miasma[miasma_current_stage], 1);
    for (const auto& node : calls(r->interface->primary_container))
        EXPECT_NE(node->command, "dynamic_log") << "no warning line repeats";
    using miasma_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::show_miasma>;
    EXPECT_EQ(halvex::Interface::args_of<&halvex::Interface::interface_t::show_miasma>(r->interface->primary_container),
              (std::vector<miasma_t>{{1, true}}))
        << "stage 1, quietly";
}

// A player holding the bogey passive (156) comes back with the other main character beside it,
// outside the unit map.
TEST_F(BattleSaveTest, APlayerWithTheBogeyPassiveGetsItsBogeyBack)
{
    constexpr std::int32_t bogey_condition = 0x24000045;
    append_records("btCondition", {record_builder(54).i32(0, bogey_condition)});
    append_records("btPassive", {record_builder(48).i32(0, bogey_condition).i32(4, 1).i32(12, 156)});
    const struct {
        std::int32_t player, bogey;
    } cases[] = {{10, 20}, {20, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        enter();
        ASSERT_TRUE(b->set_player(c.player, {5, 5}, 4).ok);
        b->get_player_unit()->add_condition(*halvex::info::find_conditioninf(bogey_condition), 9);
        const bytes_t saved = state_bytes(*b);
        b.reset();
        ASSERT_TRUE(restore(saved));
        const auto r = current_battle();
        ASSERT_TRUE(r->bogey);
        EXPECT_EQ(r->bogey->race->key(), c.bogey);
        EXPECT_EQ(r->units.count(r->bogey->id), 0u);
        const auto commands = halvex::Interface::commands(r->interface->primary_container);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "actor_block"), 1);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "fade_with"), 0) << "mode 1 makes no fade";
        btl_release();
    }
}

// A floor saved from a layout is built again with the load kind of its floor type: boss floors
// with kind 1 (the layout's fixed size), monster and event floors with kind 2 (a size drawn from
// the seed), the rest with kind 0 (rooms and passages).
TEST_F(BattleSaveTest, FloorsAreBuiltAgainWithTheLoadKindOfTheirType)
{
    set_config({{80, 10}, {81, 10}, {82, 30}, {83, 30}}); // the range of drawn sizes
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    // Layout 1 of the sample rooms has a fixed size of its own.
    const bytes_t saved = edited(state_bytes(*b), [](const std::string& p) {
        return p == "stratum/rank" ? replaced([](auto& a) { a.put_int(1); }) : change_t{};
    });
    const std::uint32_t word = b->floor_state.word;
    b.reset();
    const auto size_of_kind = [](const system_t& r, int kind) {
        if (kind == 0) return std::pair{0, 0}; // a generated floor has no size of its own
        halvex::stratum::floor_slot_t slot;
        const xorshift128_state_t state{r.seed[0], r.seed[1], r.seed[2], r.seed[3]};
        halvex::stratum::floor_size_t size;
        EXPECT_TRUE(halvex::stratum::load_floor(slot, &state, nullptr, nullptr, kind,
                                                std::uint32_t(r.layout_request->layout), &size));
        slot.release();
        return std::pair{size.width, size.height};
    };
    const struct {
        const char* name;
        std::uint32_t type;
        int kind;
    } cases[] = {
        {"boss", type_boss, 1}, {"monster", type_monster, 2}, {"event", type_event, 2}, {"normal", type_normal, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        halvex::data::set_signed_variable(6, std::int32_t(with_floor_type(word, c.type)));
        ASSERT_TRUE(restore(saved));
        const auto r = current_battle();
        ASSERT_TRUE(r->layout_request);
        EXPECT_EQ(r->layout_request->kind, 1);
        const auto built = std::pair{r->floor_state.width, r->floor_state.height};
        EXPECT_EQ(built, size_of_kind(*r, c.kind));
        for (int other = 0; other < 3; ++other) {
            if (other != c.kind) {
                EXPECT_NE(built, size_of_kind(*r, other)) << "told apart from kind " << other;
            }
        }
        btl_release();
    }
    bt_config_unload();
}

// The arrival after a restore shows the saved loss and darkness, behind the player's entry.
TEST_F(BattleSaveTest, TheArrivalShowsTheSavedLossAndDarkness)
{
    for (const bool zones : {true, false}) {
        SCOPED_TRACE(zones ? "with loss and darkness" : "without");
        enter();
        populate();
        if (!zones) {
            b->field_effects.loss.reset();
            b->field_effects.darkness.reset();
        }
        const bytes_t saved = state_bytes(*b);
        b.reset(), carrier.reset(), carried.reset(), boss.reset();
        ASSERT_TRUE(restore(saved));
        const auto r = current_battle();
        EXPECT_FALSE(r->first_placement);
        EXPECT_FALSE(r->mp_restored) << "no MP flash on the way back";
        const auto& nodes = calls(r->interface->primary_container);
        using halvex::Interface::interface_t;
        std::vector<std::string> after_entry;
        bool entered = false;
        for (const auto& n : nodes) {
            entered = entered || n->is<&interface_t::show_player_panels>();
            if (entered && (n->is<&interface_t::show_loss>() || n->is<&interface_t::darkness>()))
                after_entry.push_back(n->command + n->args_text());
        }
        EXPECT_TRUE(entered);
        using shown_t = std::vector<std::string>;
        EXPECT_EQ(after_entry, zones ? (shown_t{"show_loss 1 1", "darkness 0.25 1"}) : shown_t{});
        btl_release();
    }
}

TEST_F(BattleSaveTest, UnitRecordsTakeTheirClassFromTypeAndDefaultsForMissingMembers)
{
    enter();
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    struct {
        const char* name;
        std::uint32_t type;
        std::int32_t race;
        bool player, valet, enemy;
    } const cases[] = {
        {"the player", 0x0001, 10, true, false, false},
        {"a valet", 0x0002, sample_valet, false, true, false},
        {"an enemy", 0x0100, slime_id, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = hvdl_writer_t::open_root_object();
        root.key("unit").put_int(0x20000099);
        root.key("race").put_int(c.race);
        root.key("type").put_uint(c.type);
        const bytes_t bytes = root.finish();
        const hvdl_result_t record = hvdl_deserialize(bytes);
        const auto u = unit::restore_unit(b.get(), b->unit_id_counter, info_table_find(c.race), record.root);
        ASSERT_TRUE(u);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<unit::player_unit_t>(u)), c.player);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<unit::valet_unit_t>(u)), c.valet);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<unit::enemy_unit_t>(u)), c.enemy);
        EXPECT_EQ(u->dir, 4) << "no direction: south";
        EXPECT_EQ(u->seeds[1], 0x139408Du);
        EXPECT_EQ(u->seeds[0], 0u) << "no seeds: the low word is 0";
        EXPECT_FALSE(u->hug);
        EXPECT_NE(u->id, 0x20000099) << "saved ids are not reused";
    }
    auto root = hvdl_writer_t::open_root_object();
    root.key("race").put_int(sample_valet);
    root.key("type").put_uint(0x0202);
    const bytes_t bytes = root.finish();
    EXPECT_FALSE(
        unit::restore_unit(b.get(), b->unit_id_counter, info_table_find(sample_valet), hvdl_deserialize(bytes).root))
        << "a valet with a boss's bits is damaged";
}

// The fuzz seeds of the restore: a battle saved mid-floor over the sample tables alone, with
// cut and damaged copies. HALVEX_UPDATE_GOLDENS=1 writes them again; otherwise each committed
// seed must restore or be refused as its name says.
class BattleRestoreSeeds : public system_fixture {
protected:
    static std::string folder() { return testing_env::source_dir() + "/fuzz/battle/corpus_battle_restore/"; }
};

TEST_F(BattleRestoreSeeds, SeedsRestoreOrAreRefusedAsNamed)
{
    const char* update = std::getenv("HALVEX_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        const auto b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        auto& records = halvex::data::game_records();
        records.dvalet.edit()[sample_valet] = {};
        records.avalet.edit() = {sample_valet};
        ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
        const auto* slime = info_table_find(slime_id);
        const auto a = b->add_enemy_unit({.info = slime, .cell = {7, 4}, .dir = 6, .no_actor = true}).unit;
        const auto c =
            b->add_enemy_unit({.info = slime, .cell = {8, 4}, .dir = 1, .boss = true, .no_actor = true}).unit;
        unit::make_hug(a, c);
        halvex::data::item_t item;
        item.id = herb_id;
        item.count = 3;
        b->add_floor_item(info_table_find(herb_id), {6, 6}, 0, item, nullptr);
        b->field_effects.alert = std::make_unique<field_effects_t::zone_t>();
        b->saved_state.saved_id_queue = std::make_unique<std::deque<std::int32_t>>(std::deque<std::int32_t>{a->id});
        b->floor_holder.floor->mark_cell({5, 5}, 2);
        marks().ids = {c->id};
        halvex::Interface::install_marked_ids(&marks());
        const bytes_t saved = state_bytes(*b);
        halvex::Interface::install_marked_ids(nullptr);
        marks().ids.clear();
        const auto write = [&](const char* name, const bytes_t& bytes) {
            testing_env::write_file_bytes(folder() + name, std::string(bytes.begin(), bytes.end()));
        };
        write("restores_mid_floor", saved);
        write("refused_cut_half", bytes_t(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2)));
        write("refused_cut_last_byte", bytes_t(saved.begin(), saved.end() - 1));
        write("refused_no_stratum",
              edited(saved, [](const std::string& p) { return p == "stratum" ? dropped() : change_t{}; }));
        write("restores_damaged_members", edited(saved, [](const std::string& p) {
                  if (p == "radar")
                      return replaced([](auto& a) {
                          const std::string_view b = "abc";
                          a.put_binary(b.data(), b.data() + b.size());
                      });
                  if (p.ends_with("/hug2") || p == "turn") return replaced([](auto& a) { a.open_array().put_int(1); });
                  if (p.ends_with("/npc"))
                      return replaced([](auto& a) {
                          const std::string_view b = "xy";
                          a.put_binary(b.data(), b.data() + b.size());
                      });
                  return change_t{};
              }));
        // The controllers' arrays cut short, with elements out of place, and of another version:
        // each restores with fresh or fixed values where it cannot read.
        const auto logic_element = [](const std::string& p, const char* record, std::size_t& index) {
            const std::string marker = std::string("/") + record + "/";
            const auto at = p.rfind(marker);
            if (at == std::string::npos || p.compare(0, 6, "units/") != 0) return false;
            const std::string rest = p.substr(at + marker.size());
            if (rest.empty() || rest.find('/') != std::string::npos) return false;
            index = std::stoul(rest);
            return true;
        };
        write("restores_truncated_logic", edited(saved, [&](const std::string& p) {
                  std::size_t i = 0;
                  if (logic_element(p, "ai", i) && i >= 10) return dropped();
                  if (logic_element(p, "pc", i) && i >= 4) return dropped();
                  return change_t{};
              }));
        write("restores_reordered_logic", edited(saved, [&](const std::string& p) {
                  std::size_t i = 0;
                  // random_a and the room memory swapped; the history and the state swapped.
                  if (logic_element(p, "ai", i) && i == 6)
                      return replaced([](auto& a) { a.open_array().put_int(3).put_int(-1); });
                  if (logic_element(p, "ai", i) && i == 8)
                      return replaced([](auto& a) { a.put_uint64(0x1234567890ull); });
                  if (logic_element(p, "pc", i) && i == 2)
                      return replaced([](auto& a) { a.open_array().put_int(5).put_int(99999999); });
                  if (logic_element(p, "pc", i) && i == 4) return replaced([](auto& a) { a.put_int(7); });
                  return change_t{};
              }));
        write("restores_wrong_version_logic", edited(saved, [&](const std::string& p) {
                  std::size_t i = 0;
                  if ((logic_element(p, "ai", i) || logic_element(p, "pc", i)) && i == 0)
                      return replaced([](auto& a) { a.put_int(2); });
                  return change_t{};
              }));
        btl_release();
    }
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = testing_env::read_file_bytes(entry.path().string());
        halvex::data::reset_game_globals();
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        halvex::data::kept_battle_snapshot().assign(bytes.begin(), bytes.end());
        EXPECT_EQ(btl_restore_data(), name.starts_with("restores_"));
        EXPECT_EQ(bool(current_battle()), name.starts_with("restores_"));
        btl_release();
        ++seen;
    }
    EXPECT_EQ(seen, 8u);
}

} // namespace saved_battle
