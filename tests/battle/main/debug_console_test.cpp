// The debug console over a battle the test builds: the floor jump and its refusals, the floor
// endings and "win", the radar layers, the gauges and level keys, the escape exit, and the
// lines it writes to the log.
#include "app/main_window.h"
#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/floor/floor.h"
#include "battle/floor/pointer.h"
#include "battle/info/tables.h"
#include "battle/main/debug_console.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/state_dump.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/valet.h"
#include "core/inputter/node.h"
#include "graphics/input/di_application.h"
#include "main_fixture.h"
#include "released_input.h"
#include "script/scenario/scenario_state.h"
#include "testing/temp_env.h"

#include <cfloat>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

using namespace halvex::battle;

namespace {

constexpr std::int32_t next_exit = std::int32_t(0x80000001u), fruit_kind = 0x6000004, key_kind = 0x6000010;

struct log_capture_t {
    std::string path;
    bool was = log_enabled;
    log_capture_t() : path(testing_env::make_temp_dir("console") + "/console.log")
    {
        set_log_file_path(std::wstring(path.begin(), path.end()));
        log_enabled = true;
    }
    ~log_capture_t()
    {
        set_log_file_path(L"");
        log_enabled = was;
    }
    std::string text() const { return testing_env::read_file_bytes(path); }
};

} // namespace

class debug_console_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        using halvex::info::floorinf_t;
        write_table("btFloor", floorinf_t::size,
                    {record_builder(floorinf_t::size).i32(0, 3007).u32(12, 7),
                     record_builder(floorinf_t::size).i32(0, 3012).i32(4, 4).u32(12, 12),
                     record_builder(floorinf_t::size).i32(0, 4001).u32(12, 1),
                     record_builder(floorinf_t::size)
                         .i32(0, 5001)
                         .u8(floorinf_t::flag_byte_at, floorinf_t::no_experience_bit)});
        // The kinds the console's tests place, with the fruit it lays.
        write_table("btUnit", 76,
                    {units::kind_row(units::player_kind, 0, 30, 1), units::kind_row(mains::enemy_kind, 1, 100),
                     units::kind_row(units::valet_kind, 0, 40), units::kind_row(fruit_kind, 6, 0),
                     units::kind_row(key_kind, 6, 0).u8(68, 0x40)});
        halvex::info::unit_table().unload();
        player = player_at_turn();
        install_main_maker();
        battle->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        node->player_turn = true;
        on_floor(3007, 0);
        halvex::data::reset_result_cache();
        release_all_input();
        halvex::app::typed_chars[0] = '\0';
    }
    void TearDown() override
    {
        release_all_input();
        halvex::app::typed_chars[0] = '\0';
        halvex::data::reset_result_cache();
        if (node && node->attached()) node->kill();
        node.reset();
        main_fixture::TearDown();
    }
    void on_floor(std::int32_t serial, std::uint32_t type)
    {
        battle->floor_state.serial = serial;
        battle->floor_state.word = with_floor_type(0, type);
        battle->floor_state.record = halvex::info::find_floorinf(serial);
    }
    // Types the text and runs the console once, with or without the console key held.
    bool type(const char* text, bool console_key = true)
    {
        std::strncpy(halvex::app::typed_chars, text, sizeof halvex::app::typed_chars - 1);
        di_application().keyboard_state[DIK_APPS] = console_key ? 0x80 : 0;
        state.accepts_input = 1;
        const bool ended = run_debug_console(*node, state);
        di_application().keyboard_state[DIK_APPS] = 0;
        return ended;
    }
    const halvex::data::battle_result_t& result() { return halvex::data::game_records().result.ensure_decoded(); }
    // The sounds played, in order.
    std::vector<std::string> sounds()
    {
        std::vector<std::string> out;
        for (const auto& n : calls(battle->interface->secondary_container))
            if (n->command == "play_se") out.push_back(n->text);
        return out;
    }
    using strings = std::vector<std::string>;

    halvex::inputter::state_t state;
    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<main_node_t> node;
};

TEST_F(debug_console_test, FloorJumpGoesToTheFirstFloorOfTheBlockAtOrAboveTheNumber)
{
    struct case_t {
        const char* name;
        const char* typed;
        std::uint32_t type;
        std::int32_t target; // 0: refused
    };
    const std::string huge = std::string(78, '9') + "f";
    const case_t cases[] = {
        {"the listed floor", "12f", 0, 3012},
        {"the next listed floor above", "9F", 0, 3012},
        {"leading zeros", "0012f", 0, 3012},
        {"no floor of the block left", "13f", 0, 0},
        {"a boss floor", "12f", 3, 0},
        {"a number too large for a floor id", huge.c_str(), 0, 0},
        {"a number just past the int range", "2147483648f", 0, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        halvex::data::reset_result_cache();
        battle->interface->secondary_container.clear();
        halvex::data::set_signed_variable(33, 0);
        on_floor(3007, c.type);
        const bool ended = type(c.typed);
        EXPECT_EQ(halvex::app::typed_chars[0], '\0') << "the number was consumed";
        if (c.target == 0) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(sounds(), strings{"se003"});
            EXPECT_EQ(result().result, -1);
            continue;
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(result().result, 4);
        EXPECT_EQ(result().value, next_exit);
        EXPECT_EQ(halvex::data::signed_variable_at(33), c.target);
        EXPECT_EQ(state.accepts_input, 0);
        EXPECT_EQ(sounds(), strings{"se001"});
    }
}

TEST_F(debug_console_test, ZeroFloorsAreNoJumpAndTheOtherWordsStillAct)
{
    EXPECT_FALSE(type("0f"));
    EXPECT_EQ(result().result, -1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(type("0fnext")) << "the console went on to the endings";
    EXPECT_EQ(result().result, 4);
}

TEST_F(debug_console_test, FloorEndingsStoreTheirResults)
{
    struct case_t {
        const char* word;
        std::int32_t result, value;
        bool boss_alive;
    };
    auto boss = foe(mains::enemy_kind, {8, 8});
    boss->flags |= 0x200;
    for (const case_t c : {case_t{"lose", 3, next_exit, true}, case_t{"esc", 1, 0, false}, case_t{"out", 2, 0, false},
                           case_t{"NEXT", 4, next_exit, false}}) {
        SCOPED_TRACE(c.word);
        halvex::data::reset_result_cache();
        EXPECT_TRUE(type(c.word));
        EXPECT_EQ(result().result, c.result);
        EXPECT_EQ(result().value, c.value);
        EXPECT_EQ(result().flag, c.boss_alive);
    }
    EXPECT_FALSE(node->attached()) << "the node ended itself";
}

TEST_F(debug_console_test, NothingActsOutsideThePlayersTurnOrWithAResult)
{
    node->player_turn = false;
    EXPECT_FALSE(type("next"));
    node->player_turn = true;
    halvex::data::game_records().result.edit().result = 2;
    EXPECT_FALSE(type("next"));
    EXPECT_EQ(result().result, 2);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(debug_console_test, WinWithoutAnExitClearsTheEnemiesOrIsRefused)
{
    EXPECT_FALSE(type("win"));
    EXPECT_EQ(sounds(), strings{"se003"}) << "no enemy to clear";
    foe(mains::enemy_kind, {8, 8});
    EXPECT_FALSE(type("win"));
    EXPECT_EQ(sounds(), (strings{"se003", "se001"}));
    EXPECT_EQ(result().result, -1) << "the turn goes on";
    EXPECT_EQ(state.accepts_input, 1);
}

TEST_F(debug_console_test, WinLeavesThroughTheFloorsExit)
{
    static halvex::info::unitinf_t exit_kind = [] {
        halvex::info::unitinf_t r{};
        r.set(0, 0x01000003);
        r.set(12, 3);
        r.set(32, 2);
        return r;
    }();
    units::ltrap_spawn_args_t args(battle.get(), counter, &exit_kind, {1, 1});
    args.no = std::int32_t(0x80000003u);
    battle->lowers.add(units::make_ltrap(args));
    foe(mains::enemy_kind, {8, 8});
    EXPECT_TRUE(type("win"));
    EXPECT_EQ(result().result, 4);
    EXPECT_EQ(std::uint32_t(result().value), 0x80000003u) << "the exit's own kind";
    EXPECT_EQ(sounds(), strings{"se001"});
    EXPECT_EQ(battle->units.size(), 2u) << "the enemies stay";
}

TEST_F(debug_console_test, RadarWordsToggleTheirLayers)
{
    auto& layers = main_state(*battle).view_settings.radar_layers;
    EXPECT_FALSE(type("rmap"));
    EXPECT_EQ(layers, 0x01u);
    type("rmap");
    EXPECT_EQ(layers, 0x00u);
    type("ritem");
    EXPECT_EQ(layers, 0x20u);
    EXPECT_EQ(sounds(), (strings{"se001", "se002", "se001"}));
    layers = 0x21;
    type("opm");
    EXPECT_EQ(layers, 0u);
    type("opm");
    EXPECT_EQ(layers, ~0u);
    EXPECT_EQ(main_state(*battle).view_settings.radar_display, std::int32_t(~0u));
}

TEST_F(debug_console_test, SaveFlipsTheScenariosSaveSwitchUnlessTheBattleForbidsSaving)
{
    std::int32_t& save = halvex::script::scenario().flags[halvex::script::SaveEnable];
    const std::int32_t was = save;
    save = 1;
    log_capture_t log;
    type("save");
    EXPECT_EQ(save, 0);
    type("save");
    EXPECT_EQ(save, 1);
    battle->save_disabled = true;
    type("save");
    EXPECT_EQ(save, 1) << "a battle without saving keeps the switch";
    EXPECT_EQ(sounds(), (strings{"se002", "se001", "se003"}));
    const std::string text = log.text();
    EXPECT_NE(text.find("@SAVE off"), std::string::npos) << text;
    EXPECT_NE(text.find("@SAVE on "), std::string::npos) << text;
    save = was;
}

TEST_F(debug_console_test, MaximumMpShrinksToTwoAtLeast)
{
    halvex::data::set_signed_variable(14, 3);
    type("spdn");
    EXPECT_EQ(halvex::data::signed_variable_at(14), 2);
    type("spdn");
    EXPECT_EQ(halvex::data::signed_variable_at(14), 2);
    type("spup");
    EXPECT_EQ(halvex::data::signed_variable_at(14), 4);
}

TEST_F(debug_console_test, LevelKeysWorkWithoutTheConsoleKeyOnceSet)
{
    EXPECT_FALSE(type("uu", false));
    EXPECT_TRUE(sounds().empty()) << "the level keys are off";

    on_floor(5001, 0);
    const int level = player->level();
    type("lvu");
    EXPECT_TRUE(main_state(*battle).view_settings.level_keys);
    EXPECT_EQ(player->level(), level) << "a floor without experience keeps levels";
    EXPECT_TRUE(sounds().empty()) << "and does not heal";

    on_floor(3007, 0);
    player->set_hp(1.0, false, 0.0);
    type("uu", false);
    EXPECT_EQ(player->hp(), player->max_hp()) << "a level change heals in full";
    EXPECT_EQ(sounds(), strings{"se001"});
}

TEST_F(debug_console_test, EscapeEndsTheFloorOnlyWithTheEscapeOption)
{
    auto& di = di_application();
    di.keyboard_state[DIK_ESCAPE] = 0x80;
    EXPECT_FALSE(type("", false));
    main_state(*battle).escape_option = true;
    EXPECT_TRUE(type("", false));
    EXPECT_EQ(result().result, 1);
    EXPECT_EQ(sounds(), strings{"se002"});
}

TEST(floor_line_test, NamesTheTypeAndFlags)
{
    struct case_t {
        std::uint16_t type_word;
        const char* expected;
    };
    for (const case_t c : {case_t{0x0000, "pre\tserial:3012 floor:12 level:4 type:normal"},
                           case_t{0x1503, "pre\tserial:3012 floor:12 level:4 type:boss:no_rest:pre_rest:last"},
                           case_t{0x0A09, "pre\tserial:3012 floor:12 level:4 type:(9):pre_boss:all_last"}}) {
        std::ostringstream out;
        write_floor_line(out, "pre", 3012, 4, 12, c.type_word);
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST_F(debug_console_test, TheStateDumpGoesToTheLogWithCrLfLines)
{
    log_capture_t log;
    EXPECT_FALSE(type("log"));
    const std::string text = log.text();
    EXPECT_NE(text.find("@LOG\tserial:3007"), std::string::npos) << text;
    EXPECT_NE(text.find("-------------------------\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Pos:(5,5),"), std::string::npos) << "the player's line";
    EXPECT_EQ(state.accepts_input, 1) << "the dump leaves the turn open";
}

TEST(dump_writer_test, LongDumpsGoOutInPiecesAndNamesWrap)
{
    dump_writer_t w;
    for (int i = 0; i < 40; ++i)
        write_wrapped_name(w, "name" + std::to_string(i));
    const std::string text = w.out.str();
    const auto first_end = text.find("\r\n");
    ASSERT_NE(first_end, std::string::npos);
    EXPECT_GT(first_end, 150u);
    EXPECT_LT(first_end, 160u);
    write_wrapped_name(w, "");
    EXPECT_EQ(w.out.str(), text) << "an empty name writes nothing";

    const bool was = log_enabled;
    log_enabled = false;
    for (int i = 0; i < 2000; ++i) {
        w.out << "0123456789";
        end_dump_line(w);
    }
    log_enabled = was;
    EXPECT_LT(w.out.str().size(), 16384u + 12) << "the text was handed on past 16383 characters";
}

TEST_F(debug_console_test, TheStateDumpDescribesUnitsAndFloorObjects)
{
    halvex::battle::bt_text_table_t texts;
    texts.set(1, 0x24000009, {"Sleep"});
    texts.set(1, 0x24000003, {"Poison"});
    halvex::battle::set_bt_text_source(&texts);
    auto valet = std::static_pointer_cast<units::valet_unit_t>(companion({6, 5}));
    valet->chain_key = 2;
    valet->out = 1;
    valet->valet_id = 0;
    auto rat = std::static_pointer_cast<units::enemy_unit_t>(foe(mains::enemy_kind, {8, 8}));
    rat->flags |= 0x200 | 0x004;
    for (const std::int32_t id : {0x24000009, 0x24000003, 0x24000003})
        rat->conditions_mut().emplace(7, halvex::data::condition_entry_t{.condition_id = id});
    rat->edit_status().money = 30;
    rat->edit_status().has_money = true;
    rat->logic()->history = {halvex::stratum::cell_index({8, 8}), halvex::stratum::cell_index({7, 8})};
    static halvex::info::unitinf_t trap_kind = [] {
        halvex::info::unitinf_t r{};
        r.set(0, 0x01000003);
        r.set(12, 3);
        return r;
    }();
    units::ltrap_spawn_args_t args(battle.get(), counter, &trap_kind, {2, 3});
    args.no = 0x1234ab;
    args.rem = 2;
    args.ext = true;
    battle->lowers.add(units::make_ltrap(args));

    texts.set(1, key_kind, {"Key"});
    texts.set(1, fruit_kind, {"Fruit"});
    auto& bag = halvex::data::game_records().items.edit().items;
    for (const std::int32_t id : {fruit_kind, key_kind})
        bag.push_back(halvex::data::item_t::make(info_table_find(id), 2));

    log_capture_t log;
    type("log");
    halvex::battle::set_bt_text_source(nullptr);
    const std::string text = log.text();
    const auto line_of = [&](const std::string& start) {
        const auto at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
    };
    const std::string bar = "-------------------------\r\n";
    const auto carried = text.find(bar) + bar.size();
    EXPECT_EQ(text.substr(carried, text.find(bar, carried) - carried), "Key\r\n") << "only the key item is listed";
    const std::string valet_line = line_of(valet->name().str() + " Pos:(6,5)");
    EXPECT_NE(valet_line.find(" order:2.devil"), std::string::npos) << valet_line;
    EXPECT_NE(valet_line.find(" ungained"), std::string::npos) << valet_line;
    const std::string rat_line = line_of(rat->name().str() + " Pos:(8,8)");
    EXPECT_NE(rat_line.find(" condition:Poison,Sleep history:(8,8),(7,8) Money:30 mutant(f) boss"), std::string::npos)
        << rat_line;
    EXPECT_GT(text.find(valet_line), text.find(rat_line)) << "devil companions come last";
    EXPECT_NE(text.find(" Pos:(2,3) no:1234ab remain:2 hide\r\n"), std::string::npos) << text;
    for (const char* header : {"\r\nitem", "\r\nextra", "\r\ntrap", "\r\nstopper"})
        EXPECT_NE(text.find(header), std::string::npos) << header;
}

TEST_F(debug_console_test, SweetFruitLandsAtThePlayersFeet)
{
    EXPECT_FALSE(type("SweetFruit"));
    EXPECT_EQ(sounds(), strings{"se001"});
    ASSERT_EQ(battle->lowers.entries.size(), 1u);
    const auto& fruit = *battle->lowers.entries.front().object;
    EXPECT_EQ(fruit.race->key(), fruit_kind);
    EXPECT_EQ(fruit.area()[0], 5);
    EXPECT_EQ(fruit.area()[1], 5);
    EXPECT_EQ(state.accepts_input, 0);

    battle->interface->secondary_container.clear();
    battle->units.erase(player->id);
    battle->player_cache.reset();
    EXPECT_FALSE(type("sweetfruit"));
    EXPECT_EQ(sounds(), strings{"se003"}) << "no player to drop it by";
    EXPECT_EQ(battle->lowers.entries.size(), 1u);
}

TEST_F(debug_console_test, RouteLogsThePathToThePointerAfterOutHadItsTurn)
{
    EXPECT_TRUE(type("rout")) << "typed letter by letter, the word ends with \"out\" first";
    EXPECT_EQ(result().result, 2);
    halvex::data::reset_result_cache();
    battle->interface->secondary_container.clear();

    // One room over columns 3 to 8 of rows 4 to 6.
    battle->floor_holder.release();
    const xorshift128_state_t random{};
    ASSERT_TRUE(battle->floor_holder.create(&random, nullptr, nullptr, [](ROGUE::CRogueMap& map) {
        map.tile_width = map.tile_height = 10;
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x)
                map.tiles.push_back(x >= 3 && x <= 8 && z >= 4 && z <= 6
                                        ? ROGUE::TileInfo{-1, ROGUE::tile_room, 1, 1, 0, 0, 0}
                                        : ROGUE::TileInfo{-1, ROGUE::tile_rock, 0, 0, 0, 0, 0});
        map.tile_rooms.resize(1);
    }));
    node->pointer->cell = {7, 5};
    {
        log_capture_t log;
        EXPECT_FALSE(type("route"));
        EXPECT_NE(log.text().find("@ROUTE\tserial:3007"), std::string::npos);
        EXPECT_NE(log.text().find("(5,5), (7,5), "), std::string::npos) << log.text();
    }
    EXPECT_EQ(sounds(), strings{"se001"});
    EXPECT_EQ(state.accepts_input, 0);
    battle->floor_holder.release();
}

TEST_F(debug_console_test, HealingAndFullReachThePartyOffTheFloor)
{
    namespace data = halvex::data;
    constexpr std::int32_t fallen = 777;
    data::valet_record_t* record = data::add_valet(units::valet_kind, 1).record;
    ASSERT_TRUE(record);
    data::set_unit_stored_hp(units::valet_kind, 3.0);
    data::set_unit_stored_hp(fallen, 0.5);
    using halvex::Interface::interface_t;
    const auto& shown = battle->interface->secondary_container;
    using member_hp_t = halvex::Interface::call_args_t<&interface_t::show_member_hp>;
    using valet_level_t = halvex::Interface::call_args_t<&interface_t::show_valet_level>;

    type("cure");
    const double max_hp = data::valet_max_hp(units::valet_kind);
    EXPECT_EQ(data::unit_stored_hp(units::valet_kind), DBL_MAX) << "healed in the party record";
    EXPECT_EQ(data::unit_stored_hp(fallen), 0.5) << "a member at 0 HP stays down";
    EXPECT_EQ(args_of<&interface_t::show_member_hp>(shown),
              (std::vector<member_hp_t>{{std::int32_t(units::valet_kind), max_hp, max_hp}}));

    type("full");
    const std::int32_t level = std::min(99, data::valet_level_cap());
    EXPECT_EQ(data::valet_raw_level(units::valet_kind), level);
    EXPECT_EQ(args_of<&interface_t::show_valet_level>(shown),
              (std::vector<valet_level_t>{{std::int32_t(units::valet_kind), level}}));
    const auto& build_up = data::game_records().bexp.ensure_decoded();
    const auto raised = build_up.find(record->unit_id);
    EXPECT_EQ(raised == build_up.end() ? 0 : raised->second, record->level.experience) << "the record was raised";
    type("full");
    EXPECT_EQ(args_of<&interface_t::show_valet_level>(shown).size(), 1u) << "a companion already there shows nothing";
}
