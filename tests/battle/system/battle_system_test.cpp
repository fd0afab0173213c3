#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/logic/executor/entries.h"
#include "battle/main/main_node.h"
#include "battle/system/per_battle.h"
#include "battle/system/queries.h"
#include "script/scenario/scenario_state.h"
#include "system_fixture.h"

using namespace halvex::battle;
using halvex::data::set_signed_variable;

using BattleSystemTest = system_fixture;

namespace {
std::shared_ptr<unit::player_unit_t> add_player(system_t& b, halvex::battle::unit::cell_t cell = {4, 4})
{
    auto p = unit::make_player(
        unit::spawn_args_t(&b, b.unit_id_counter, info_table_find(10), cell, 4, unit::player_flag, b.seed.data()));
    p->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
    b.units[p->id] = p;
    return p;
}
} // namespace

TEST_F(BattleSystemTest, InitializeMakesTheHiddenProcessAndItsSystem)
{
    battle_event_serial = 77;
    set_signed_variable(8, 5);
    set_signed_variable(12, 0x2510000A);
    EXPECT_TRUE(btl_initialize(true, false));
    auto& process = battle_process();
    ASSERT_NE(process.body, nullptr);
    EXPECT_EQ(process.body->name, "Battle");
    EXPECT_EQ(process.body->active, 0);
    EXPECT_EQ(process.body->visible, 0);
    const auto b = current_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->self().lock(), b) << "the weak self is set from the constructor on";
    EXPECT_EQ(battle_event_serial, 1u);
    EXPECT_EQ(b->floor_state.mode, 3);
    EXPECT_EQ(b->unit_id_counter, 1);
    EXPECT_EQ(b->seed, derive_battle_seed());
    struct {
        const char* name;
        xorshift64_t g, expected;
    } const generators[] = {
        {"place", b->randoms.place_random, seeded_generator(b->seed, 0, 3)},
        {"population", b->randoms.population_random, seeded_generator(b->seed, 30, 13)},
        {"place b", b->randoms.place_random_b, seeded_generator(b->seed, 16, 11)},
        {"item", b->randoms.item_random, seeded_generator(b->seed, 2, 5)},
        {"reward 3", b->randoms.reward_randoms.streams[3], seeded_generator(b->seed, 16, 17)},
        {"loop", b->randoms.loop_random, seeded_generator(b->seed, 22, 17)},
    };
    for (const auto& g : generators) {
        SCOPED_TRACE(g.name);
        auto a = g.g, e = g.expected;
        EXPECT_EQ(a(), e());
    }
    EXPECT_EQ(var(19), INT32_MIN);
    EXPECT_EQ(var(21), 4);
    EXPECT_EQ(b->hook_3d()->camera->v[5], 11.0f) << "placeholder camera until the field is built";
}

TEST_F(BattleSystemTest, StartingARunRestoresOneMp)
{
    struct {
        std::int32_t cap, mp;
        std::int32_t stored;
        bool restored;
    } const cases[] = {{5, 2, 3, true}, {0, 0, 1, false}, {5, 5, 5, false}, {3, -4, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " mp " << c.mp);
        set_signed_variable(14, c.cap);
        halvex::data::party_record()->edit().mp = c.mp;
        btl_initialize(true, true);
        EXPECT_EQ(halvex::data::party_record()->ensure_decoded().mp, c.stored == c.mp ? c.mp : c.stored);
        EXPECT_EQ(current_battle()->mp_restored, c.restored);
        btl_release();
    }
}

TEST_F(BattleSystemTest, TheProcessRunsDrawsAndPops)
{
    install_main_maker();
    btl_initialize(true, false);
    auto b = current_battle();
    auto* body = battle_process().body;
    const auto player = add_player(*b);
    EXPECT_FALSE(btl_run() == false);
    EXPECT_EQ(body->active, 1);
    EXPECT_EQ(body->activity_state, 1);
    EXPECT_EQ(b->run_state[0], 1);
    EXPECT_TRUE(checkpoint_pending);
    EXPECT_EQ(commands(b->interface->primary_container),
              (std::vector<std::string>{"show_scope", "wait_time", "release_later", "make_radar", "wait_drive"}));
    EXPECT_TRUE(b->main.expired()) << "the main loop waits for the opening";

    body->Update(halvex::core::core_t::sub_step_seconds);
    body->Draw();
    const auto main = b->main.lock();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->turn_stamp, &b->turns.loop);

    body->suspended = true;
    btl_run(); // a second run: no reset, the opening again, the loop left alone
    EXPECT_TRUE(body->suspended) << "the process was not reset";
    EXPECT_EQ(calls(b->interface->primary_container).size(), 10u);
    body->suspended = false;
    body->Update(halvex::core::core_t::sub_step_seconds);
    EXPECT_EQ(b->main.lock(), main);

    std::weak_ptr<system_t> weak = b;
    b.reset();
    btl_release();
    EXPECT_EQ(battle_process().body, nullptr);
    EXPECT_TRUE(weak.expired()) << "the last reference went with the body";
    EXPECT_FALSE(btl_run());
}

TEST_F(BattleSystemTest, WithoutAPlayerTheRunMakesNoOpening)
{
    btl_initialize(true, false);
    ASSERT_TRUE(btl_run());
    const auto b = current_battle();
    EXPECT_TRUE(calls(b->interface->primary_container).empty());
    battle_process().body->Update(halvex::core::core_t::sub_step_seconds);
    EXPECT_TRUE(b->main.expired());
}

TEST_F(BattleSystemTest, OnlyTheStartOfARunClearsThePassive14Counter)
{
    auto counter = []() -> std::int32_t& {
        return halvex::data::passive_14_counter(halvex::data::dungeon_run_record()->edit());
    };
    counter() = 9;
    btl_initialize(true, false);
    EXPECT_EQ(counter(), 9) << "a floor within the run keeps the next trap turn";
    btl_initialize(true, true);
    EXPECT_EQ(counter(), 0);
    EXPECT_FALSE(halvex::data::dungeon_run_record()->stored_valid()) << "the record is saved again";
}

TEST_F(BattleSystemTest, ValetsWithPassive131LeaveTheActiveSetWithTheBattle)
{
    constexpr std::int32_t staying = 0x20000100, leaving = 536871182;
    btl_initialize(true, false);
    auto b = current_battle();
    for (const std::int32_t id : {staying, leaving}) {
        auto v = unit::make_valet(unit::valet_spawn_args_t(b.get(), b->unit_id_counter, info_table_find(id), {1, 1}, 4,
                                                           unit::valet_flag, b->seed.data()));
        b->units[v->id] = v;
        b->party().add_to_chain(v);
        if (id == leaving) {
            halvex::data::condition_entry_t entry;
            entry.order = 131;
            v->conditions_mut().emplace(131, entry);
        }
    }
    EXPECT_EQ(halvex::data::game_records().avalet.ensure_decoded(), (std::set<std::int32_t>{staying, leaving}));
    b.reset();
    btl_release();
    EXPECT_EQ(halvex::data::game_records().avalet.ensure_decoded(), (std::set<std::int32_t>{staying}));
}

TEST_F(BattleSystemTest, TheUnlockedSkillsFollowTheOwnedValetKinds)
{
    open_scripts(); // the battle's registration gives the data model's reset its hook
    auto& valets = halvex::data::game_records().dvalet;
    const auto own = [&](std::int32_t id, std::int32_t kind) {
        halvex::data::valet_record_t record;
        record.unit_id = kind;
        valets.edit()[id] = record;
    };
    btl_initialize(true, false);
    const auto b = current_battle();
    EXPECT_TRUE(b->unlocked_skill_list().skills.empty()) << "no valets, no skills";
    own(0x20000100, 0x20000100);
    EXPECT_TRUE(b->unlocked_skill_list().skills.empty()) << "kept until the party changes";
    ++party_change_counter;
    EXPECT_EQ(b->unlocked_skill_list().skills.size(), 1u);
    for (std::int32_t i = 1; i <= 4; ++i)
        own(536871180 + i, 536871180 + i);
    own(99, 0x20000100); // a second valet of a kind already owned
    ++party_change_counter;
    const auto& five = b->unlocked_skill_list();
    EXPECT_EQ(five.skills.size(), 2u) << "five kinds reach the skill of level 5";

    btl_initialize(true, false);
    EXPECT_EQ(&current_battle()->unlocked_skill_list(), &five) << "battles share the list of one level";

    // The reset unloads the rows the list points into: the list goes, whatever the key says.
    halvex::data::reset_game_globals();
    own(0x20000100, 0x20000100);
    ASSERT_EQ(b->skill_list_cache.key, party_change_counter);
    EXPECT_EQ(b->unlocked_skill_list().skills.size(), 1u);
}

TEST_F(BattleSystemTest, ASecondInitializeReplacesOnlyAnUnheldBattle)
{
    open_scripts();
    btl_initialize(true, false);
    std::weak_ptr<system_t> first = current_battle();
    btl_initialize(true, false);
    EXPECT_TRUE(first.expired());
    lua_State* L = script_host()->state();
    lua_getglobal(L, "btl_backuped_resource");
    EXPECT_TRUE(lua_isuserdata(L, -1)) << "the old battle's resources are kept";
    lua_pop(L, 1);
    EXPECT_EQ(eval("type(getmetatable(btl_backuped_resource)) ~= 'table' or "
                   "getmetatable(btl_backuped_resource).__gc == nil"),
              "true")
        << "scripts cannot reach the collector";

    std::weak_ptr<system_t> second = current_battle();
    battle_process().body->AddRef(); // somebody else holds the body
    EXPECT_TRUE(btl_initialize(true, false));
    EXPECT_EQ(current_battle(), second.lock()) << "the held battle stays current";
    battle_process().release();
    EXPECT_EQ(battle_process().body, nullptr);

    btl_initialize(true, false);
    btl_release();
    lua_getglobal(L, "btl_backuped_resource");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

namespace {
struct counter_state_t : per_battle_state_t {
    int count = 0;
    std::shared_ptr<int> held = std::make_shared<int>(0);
};
struct other_state_t : per_battle_state_t {
    int count = 10;
};
} // namespace

TEST_F(BattleSystemTest, ALibrarysStateIsMadeOnFirstUseAndGoesWithItsBattle)
{
    btl_initialize(true, false);
    auto first = current_battle();
    ASSERT_NE(first, nullptr);
    const system_t& seen = *first;
    EXPECT_EQ(seen.per_battle<counter_state_t>().count, 0) << "a read makes the fresh state";
    first->per_battle<counter_state_t>().count = 3;
    first->per_battle<other_state_t>().count += 1;
    EXPECT_EQ(first->per_battle<counter_state_t>().count, 3) << "each library keeps its own";
    EXPECT_EQ(first->per_battle<other_state_t>().count, 11);
    std::weak_ptr<int> held = first->per_battle<counter_state_t>().held;

    first.reset();
    btl_initialize(true, false);
    EXPECT_TRUE(held.expired()) << "the state went with its battle";
    EXPECT_EQ(current_battle()->per_battle<counter_state_t>().count, 0) << "a new battle starts afresh";
    btl_release();
}

TEST_F(BattleSystemTest, ABattleOutlivingItsScriptStateStoresNoBackup)
{
    open_scripts();
    btl_initialize(true, false);
    DestroyScriptHost();
    btl_release(); // the battle's state is gone: nothing is stored into it
    EXPECT_EQ(battle_process().body, nullptr);
}

TEST_F(BattleSystemTest, ProcessSwitchesAndQueries)
{
    EXPECT_EQ(opposite_dir(0, 0, 10), 4) << "no battle";
    EXPECT_FALSE(set_active_player(0, 0, false).ok);
    EXPECT_TRUE(set_active_player(20, 0, false).ok) << "without a battle the id is only stored";
    EXPECT_EQ(var(0), 20);
    set_active(true, false); // nothing to do without a battle
    btl_initialize(true, false);
    auto* body = battle_process().body;
    set_visible(true);
    EXPECT_EQ(body->visible, 1);
    set_active(false, true);
    EXPECT_EQ(body->active, 1);
    EXPECT_EQ(body->activity_state, -1);
    EXPECT_TRUE(body->suspended);
    set_active(false, false);
    EXPECT_EQ(body->active, 0);
    EXPECT_FALSE(body->suspended);

    const auto b = current_battle();
    const auto player = add_player(*b, {12, 12});
    EXPECT_EQ(opposite_dir(10, 10, 0), -1) << "on the player's centre";
    EXPECT_EQ(opposite_dir(INT32_MIN, 10, 0), 4) << "an unset coordinate";
    EXPECT_EQ(opposite_dir(10, 5, 0), 4) << "the player is south";
    EXPECT_EQ(player_info_id(), 10);

    EXPECT_EQ(find_entry_floor_serial(0x25000003), 11);
    EXPECT_EQ(find_entry_floor_serial(13), 11);
    EXPECT_EQ(find_entry_floor_serial(99), 0);

    auto boss = unit::make_enemy(unit::enemy_spawn_args_t(b.get(), b->unit_id_counter, info_table_find(10), {1, 1}, 0,
                                                          unit::boss_flag, b->seed.data()));
    b->awards().marked_enemies.push_back(boss);
    EXPECT_TRUE(b->awards().any_marked_enemy_alive());
    boss->set_hp(0.5, false, 1e9);
    EXPECT_FALSE(b->awards().any_marked_enemy_alive());
    EXPECT_TRUE(b->awards().marked_enemies.empty()) << "dead entries are pruned";
    boss->set_hp(5, false, 1e9);
    b->awards().marked_enemies.push_back(boss);
    EXPECT_EQ(b->awards().tp_for_change(), b->awards().tp_amount(1, true));
    EXPECT_EQ(b->awards().tp_for_event(0x31), b->awards().tp_amount(bt_config_get_int(0x31, 1), false))
        << "0x31 ignores marked enemies";
}

TEST_F(BattleSystemTest, AUnitReachesItsBattleThroughItsWorldOnly)
{
    btl_initialize(true, false);
    const auto b = current_battle();
    const auto player = add_player(*b);
    auto foe = unit::make_enemy(unit::enemy_spawn_args_t(b.get(), b->unit_id_counter, info_table_find(10), {1, 1}, 0,
                                                         unit::enemy_flag, b->seed.data()));
    auto stray = unit::make_enemy(unit::enemy_spawn_args_t(nullptr, b->unit_id_counter, info_table_find(10), {2, 2}, 0,
                                                           unit::enemy_flag, b->seed.data()));
    EXPECT_EQ(battle_of(*player), b.get());
    EXPECT_EQ(battle_of(*foe), b.get());
    EXPECT_EQ(battle_of(*stray), nullptr) << "a unit made outside a battle has none, even while one is current";

    b->floor_state.word = with_floor_type(7, type_boss);
    b->floor_state.level = 12;
    b->turns.pc = 5;
    b->turns.en = 4;
    const unit::world_t& world = *foe->world;
    EXPECT_EQ(world.floor_grid(), b->floor_holder.floor);
    EXPECT_EQ(world.type_of_floor(), std::uint32_t(type_boss));
    EXPECT_EQ(world.level_of_floor(), 12);
    EXPECT_EQ(world.player_turns(), 5);
    EXPECT_EQ(world.enemy_turns(), 4);

    EXPECT_TRUE(player->is_player());
    EXPECT_FALSE(foe->is_player());
    EXPECT_TRUE(b->player_cache.expired());
    EXPECT_FALSE(foe->world->is_the_player(*foe));
    EXPECT_EQ(b->player_cache.lock(), player) << "asking remembers the player, as get_player_unit does";
    EXPECT_TRUE(is_the_player(b.get(), *player));
    EXPECT_FALSE(is_the_player(nullptr, *player)) << "no battle, no player";
    EXPECT_EQ(foe->world->player_character(), player);
}

namespace {
record_builder field(std::int32_t id, const char* name, float snow, float rain, std::uint8_t flags = 0)
{
    record_builder r(40);
    r.i32(0, id).f32(28, snow).f32(32, rain).u8(36, flags);
    for (std::size_t i = 0; name[i]; ++i)
        r.u8(4 + i, std::uint8_t(name[i]));
    return r;
}
halvex::info::floorinf_t floor_record(const char* field_name, std::uint8_t flags = 0)
{
    halvex::info::floorinf_t r{};
    r.set(0, 50);
    std::memcpy(r.raw + 20, field_name, std::strlen(field_name));
    r.set<std::uint8_t>(99, flags); // the no-weather flag byte
    return r;
}
} // namespace

TEST_F(BattleSystemTest, FloorWeatherByFieldChancesAndFirstMeetings)
{
    write_data("btField", fld1_file(40, {field(1, "", 0, 0), field(2, "snowy", 0.5f, 0), field(3, "sure", 1.0f, 0),
                                         field(4, "rare", 1e-9f, 0), field(5, "rainy", 0, 0.5f),
                                         field(6, "wet", 1.0f, 1.0f, 0x08)}));
    halvex::stratum::field_table().unload();
    struct {
        const char* name;
        const char* field;
        std::uint32_t type;
        std::int32_t mode;
        std::int32_t met_before; // signed variable 36
        std::uint8_t floor_flags;
        std::uint8_t weather, flags;
        std::int32_t met_after;
    } const cases[] = {
        {"first snow", "snowy", 0, 0, 0, 0, 2, 0x05, 4},
        {"snow met, sure", "sure", 0, 0, 4, 0, 2, 0x04, 4},
        {"snow met, boss floor", "rare", 3, 0, 4, 0, 2, 0x04, 4},
        {"snow met, rare", "rare", 0, 0, 4, 0, 0, 0x00, 4},
        {"first rain", "rainy", 0, 0, 4, 0, 1, 0x03, 6},
        {"rest floor", "sure", 2, 0, 0, 0, 0, 0x00, 0},
        {"mode 3", "sure", 0, 3, 0, 0, 0, 0x00, 0},
        {"no weather, wet ground", "wet", 0, 0, 0, 1, 0, 0x02, 0},
        {"default field", "none", 0, 0, 0, 0, 0, 0x00, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_signed_variable(36, c.met_before);
        const auto record = floor_record(c.field, c.floor_flags);
        floor_state_t state;
        state.word = c.type << 16;
        state.mode = c.mode;
        state.record = &record;
        const floor_weather_t w(state);
        EXPECT_EQ(w.weather, c.weather);
        EXPECT_EQ(w.flags, c.flags);
        EXPECT_EQ(var(36), c.met_after);
    }
    EXPECT_EQ(floor_weather_t(floor_state_t{}).flags, 0) << "no floor record";
}

TEST_F(BattleSystemTest, DifficultyMarkersAndTheBossStirClock)
{
    halvex::info::difficultyinf_t plain{}, marked{};
    marked.set<std::uint8_t>(0xD0, 1);
    EXPECT_EQ(field_effects_t(&plain).bits[0], 0);
    field_effects_t effects(&marked);
    EXPECT_EQ(effects.bits[0], 0x7F);
    effects.bit_entries.push_back({9, 0x100});
    effects.refresh();
    EXPECT_EQ(effects.bits[0], 0x17F);

    struct : unit::stir_clock_t {
        std::uint32_t now_ms() override { return 1234u; }
    } clock;
    unit::set_stir_clock(&clock);
    EXPECT_EQ(unit::stir_clock_ms(), 1234u);
    unit::set_stir_clock(nullptr);
}

TEST_F(BattleSystemTest, AutomaticCheckpointsRespectTheSaveSwitches)
{
    struct : checkpoint_hooks_t {
        void save(const std::string& caption, const std::string& name) override
        {
            saves.push_back(caption + "|" + name);
        }
        void notify() override {}
        std::vector<std::string> saves;
    } ring;
    set_checkpoint_hooks(&ring);
    const auto& saves = ring.saves;
    auto_checkpoint(false, false, false);
    EXPECT_TRUE(checkpoint_pending);
    EXPECT_TRUE(saves.empty());
    auto_checkpoint(true, false, true);
    EXPECT_TRUE(saves.empty()) << "no battle and saving disabled";
    EXPECT_FALSE(checkpoint_pending);

    halvex::script::scenario().flags[halvex::script::SaveEnable] = 1;
    btl_initialize(true, false);
    current_battle()->checkpoint_caption = "Echo Cave";
    auto_checkpoint(true, false, true);
    current_battle()->save_disabled = true;
    auto_checkpoint(true, false, true);
    btl_release();
    auto_checkpoint(true, false, true);
    EXPECT_EQ(saves, (std::vector<std::string>{"Echo Cave|*", "|"}));
    halvex::script::scenario().flags[halvex::script::SaveEnable] = 0;
    set_checkpoint_hooks(nullptr);
}

// The battle's start-up registration (the program's, through app::register_subsystems) gives
// the battle logic the dungeon's item interface: it answers on a battle whose main node runs.
TEST_F(BattleSystemTest, TheStartUpRegistrationInstallsTheDungeonsItemInterface)
{
    logic::set_item_io_maker(nullptr);
    open_scripts();
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(logic::make_item_io(*b)) << "no main node yet";
    const auto player = add_player(*b);
    b->player_cache = player;
    b->start_main_loop(player);
    ASSERT_FALSE(b->main.expired());
    EXPECT_TRUE(logic::make_item_io(*b)) << "the dungeon's interface on the running floor";
    btl_release();
    logic::set_item_io_maker(nullptr);
}
