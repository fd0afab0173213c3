#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/system/queries.h"
#include "system_fixture.h"

using namespace halvex::battle;
using halvex::data::set_signed_variable;

using BattleSystemTest = system_fixture;

namespace {
std::shared_ptr<unit::player_unit_t> add_player(system_t& b, halvex::battle::unit::cell_t cell = {4, 4})
{
    auto p = unit::make_player(
        unit::spawn_args_t(&b, b.unit_id_counter, info_table_find(10), cell, 4, unit::player_flag, b.seed.data()));
    p->area_ = {cell.x, cell.z, cell.x + 1, cell.z + 1};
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
        {"place", b->place_random, seeded_generator(b->seed, 0, 3)},
        {"population", b->population_random, seeded_generator(b->seed, 30, 13)},
        {"place b", b->place_random_b, seeded_generator(b->seed, 16, 11)},
        {"item", b->item_random, seeded_generator(b->seed, 2, 5)},
        {"reward 3", b->reward_randoms[3], seeded_generator(b->seed, 16, 17)},
        {"loop", b->loop_random, seeded_generator(b->seed, 22, 17)},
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
    btl_initialize(true, false);
    auto b = current_battle();
    auto* body = battle_process().body;
    const auto player = add_player(*b);
    EXPECT_FALSE(btl_run() == false);
    EXPECT_EQ(body->active, 1);
    EXPECT_EQ(body->activity_state, 1);
    EXPECT_EQ(b->run_state[0], 1);
    EXPECT_TRUE(checkpoint_pending);
    EXPECT_EQ(b->interface->primary_container.commands(),
              (std::vector<std::string>{"show_scope", "wait_time", "release_later", "radar", "wait_drive"}));
    EXPECT_TRUE(b->main.expired()) << "the main loop waits for the opening";

    body->Update(halvex::core::core_t::sub_step_seconds);
    body->Draw();
    const auto main = b->main.lock();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->loop_turn, &b->loop_turn);

    body->suspended = true;
    btl_run(); // a second run: no reset, the opening again, the loop left alone
    EXPECT_TRUE(body->suspended) << "the process was not reset";
    EXPECT_EQ(b->interface->primary_container.nodes().size(), 10u);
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
    EXPECT_TRUE(b->interface->primary_container.nodes().empty());
    battle_process().body->Update(halvex::core::core_t::sub_step_seconds);
    EXPECT_TRUE(b->main.expired());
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
    EXPECT_EQ(eval("getmetatable(btl_backuped_resource)"), "nil");
}

TEST_F(BattleSystemTest, ProcessSwitchesAndQueries)
{
    EXPECT_EQ(opposite_dir(0, 0, 10), 4) << "no battle";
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
    b->marked_enemies.push_back(boss);
    EXPECT_TRUE(b->any_marked_enemy_alive());
    boss->hp_ = 0.5;
    EXPECT_FALSE(b->any_marked_enemy_alive());
    EXPECT_TRUE(b->marked_enemies.empty()) << "dead entries are pruned";
    boss->hp_ = 5;
    b->marked_enemies.push_back(boss);
    EXPECT_EQ(b->tp_for_change(), b->tp_amount(1, true));
    EXPECT_EQ(b->tp_for_event(0x31), b->tp_amount(bt_config_get_int(0x31, 1), false)) << "0x31 ignores marked enemies";
}
