#include "base/random.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/party_record.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "hvlib/hvdl/read.h"

#include <limits>

using namespace halvex::data;
using bytes_t = std::vector<std::uint8_t>;
using PartyDungeonTest = info_fixture;

namespace {
bytes_t save()
{
    bytes_t out;
    EXPECT_TRUE(save_game_records(out));
    return out;
}

struct fixed_clock_t final : run_clock_t {
    double now() override { return 0.35; } // 3 tenths: seeds 4 and 5 advance three steps each
};
fixed_clock_t fixed_clock;

bytes_t hvdl_array(const std::function<void(hvdl_writer_t::scope_t&)>& fill)
{
    auto root = hvdl_writer_t::open_root_array();
    fill(root);
    return root.finish();
}
} // namespace

TEST_F(PartyDungeonTest, NewPartyRecordHasNoHitPointsSetYet)
{
    EXPECT_EQ(party_record()->ensure_decoded().hp, std::numeric_limits<double>::max());
    set_signed_variable(max_mp, 30);
    EXPECT_EQ(party_mp(), 30) << "the reset MP reads clamped to the maximum MP";
}

TEST_F(PartyDungeonTest, RunSeedsFollowTheSeedSequenceOfVariables8To11)
{
    for (int i = 0; i < 4; ++i)
        set_signed_variable(8 + i, 100 + i);
    std::uint32_t state[4] = {100, 101, 102, 103};
    const auto& run = dungeon_run_record()->ensure_decoded();
    for (int s = 1; s <= 30; ++s)
        EXPECT_EQ(run.seed[s], seed_sequence_next(state)) << "seed " << s;
    EXPECT_EQ(run.counter, 4);
    EXPECT_TRUE(run.run_switch);
}

TEST_F(PartyDungeonTest, SaveWithPartyRunAndBattleStateRoundTripsByteForByte)
{
    set_run_clock(&fixed_clock);
    set_signed_variable(9, 77);
    auto& party = party_record()->edit();
    party.hp = 41.5;
    party.mp = 3;
    party.gauge = 0.25f;
    party.conditions.emplace(0, make_condition(0x24000001, 2, 3.5));
    party.units[0x20000005].edit().hp = 12.0;
    auto& run = dungeon_run_record()->edit();
    run.music_number = 7;
    run.run_map[3] = {4u, -5};
    run.sub = dungeon_sub_record_t{1, 2, 3, 4, 5, {9, 8}};
    run.vitality_bonus = 2.5;
    run.poison_source = {11, 0x0100};
    run.hug_source = {12, 0x0200};
    run.map_state = 0x21;
    EXPECT_TRUE(mark_item_state(0x21000001));
    auto& b = *battle_state_record();
    b.captures = {{5, 7}, {6, 8}};
    b.youkon_gains = {1, 2};
    b.kind_placements[4] = {5u, 6};

    const bytes_t first = save();
    const hvdl_result_t doc = hvdl_deserialize(first);
    for (const char* key : {"status", "dungeon", "dung2"})
        EXPECT_TRUE(doc.root[key]) << key;

    ASSERT_TRUE(load_game_records(first));
    EXPECT_EQ(save(), first) << "nothing decoded: the loaded bytes are saved again";
    const auto& loaded = dungeon_run_record()->ensure_decoded();
    EXPECT_EQ(loaded.music_number, 7);
    EXPECT_EQ(loaded.poison_source.kind_id, 11);
    EXPECT_EQ(loaded.hug_source.flags, 0x0200u);
    EXPECT_EQ(loaded.map_state, 0x21);
    ASSERT_TRUE(loaded.sub.has_value());
    EXPECT_EQ(loaded.sub->offered_kinds.size(), 2u);
    EXPECT_EQ(item_state_of(0x21000001), (item_state_t{2, 1}));
    EXPECT_EQ(party_record()->ensure_decoded().units.at(0x20000005).ensure_decoded().hp, 12.0);
    EXPECT_EQ(party_record()->ensure_decoded().conditions.size(), 1u);
    EXPECT_EQ(battle_state_record()->captures.size(), 2u);
    EXPECT_EQ(battle_state_record()->kind_placements.at(4).second, 6);
    set_run_clock(nullptr);
}

TEST_F(PartyDungeonTest, LoadingTheSameSaveTwiceStirsOnlySeeds4And5)
{
    dungeon_run_record()->edit();
    const auto before = dungeon_run_record()->ensure_decoded();
    const bytes_t bytes = save();
    set_run_clock(&fixed_clock);
    ASSERT_TRUE(load_game_records(bytes));
    const auto after = dungeon_run_record()->ensure_decoded();
    set_run_clock(nullptr);
    for (int s = 1; s <= 30; ++s) {
        std::uint32_t expected = before.seed[s];
        if (s == 4 || s == 5)
            for (int i = 0; i < 3; ++i)
                expected = xorshift32_t::step(expected);
        EXPECT_EQ(after.seed[s], expected) << "seed " << s;
    }
}

TEST_F(PartyDungeonTest, ItemStatesMarkOnceAndReadEveryStoredForm)
{
    EXPECT_FALSE(mark_item_state(0));
    EXPECT_TRUE(mark_item_state(10));
    dungeon_run_record()->ensure_encoded();
    EXPECT_FALSE(mark_item_state(10));
    EXPECT_TRUE(dungeon_run_record()->stored_valid()) << "an item known for good leaves the bytes valid";

    auto& states = dungeon_run_record()->edit().item_states;
    states.load_stored(hvdl_array([](auto& r) {
        r.put_int(20).put_int(-2).put_int(21).put_int(2).put_int(22).put_bool(true).put_int(23).put_bool(false);
    }));
    EXPECT_EQ(item_state_of(20), (item_state_t{2, 1}));
    EXPECT_EQ(item_state_of(21), (item_state_t{2, 0}));
    EXPECT_EQ(item_state_of(22), (item_state_t{2, 1}));
    EXPECT_EQ(item_state_of(23), (item_state_t{1, 1}));
    EXPECT_EQ(item_state_of(24), (item_state_t{0, 0}));
    EXPECT_TRUE(mark_item_state(21)) << "{2, 0} is not known for good yet";
}

TEST_F(PartyDungeonTest, BattleStatePairsReadWithTheirStride)
{
    struct case_t {
        const char* name;
        std::vector<std::int32_t> pairs;
        std::vector<std::pair<std::int32_t, std::uint32_t>> expected;
    };
    const case_t cases[] = {
        {"a pair with a = 0 is dropped", {2, 5, 7, 0, 9}, {{5, 7}}},
        {"a stride longer than the array reads nothing", {100, 5, 7}, {}},
        {"a stride of 1 reads nothing", {1, 5, 7}, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const bytes_t bytes = hvdl_array([&](auto& r) {
            r.put_int(1);
            auto a = r.open_array();
            for (std::int32_t v : c.pairs)
                a.put_int(v);
        });
        battle_state_record_t record;
        read_battle_state(hvdl_deserialize(bytes).root, record);
        EXPECT_EQ(record.captures, c.expected);
        EXPECT_EQ(record.player_cell, 0xFFFFFFFFu) << "a missing element keeps the reset value";
    }
}

TEST_F(PartyDungeonTest, ConditionsCountDownAndAreRemoved)
{
    write_table("btPassive", 48,
                {record_builder(48).i32(0, 0x24000001).i32(4, 1).i32(12, 5),
                 record_builder(48).i32(0, 0x24000002).i32(4, 1).i32(12, 6)});
    conditions_t conditions;
    const auto add = [&](std::int32_t id, double remaining) {
        const condition_entry_t e = make_condition(id, 1, remaining);
        conditions.emplace(e.order, e);
    };
    add(0x24000001, 0.05);
    add(0x24000002, 1.0);
    add(0x24000003, 9.0); // no passive record: removed by the first tick
    tick_result_t r = tick_conditions(conditions, nullptr, false);
    EXPECT_TRUE(r.removed);
    EXPECT_EQ(r.keys, (std::vector<std::int32_t>{0, 5, 6}));
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_DOUBLE_EQ(conditions.begin()->second.remaining, 0.0);
    r = tick_conditions(conditions, nullptr, false);
    EXPECT_TRUE(r.removed);
    EXPECT_TRUE(conditions.empty());
}

TEST_F(PartyDungeonTest, PassivesTargetingAConditionLengthenItsStep)
{
    write_table("btPassive", 48,
                {record_builder(48).i32(0, 0x24000001).i32(4, 1).i32(12, 5),
                 record_builder(48).i32(0, 0x10).i32(12, 2).i32(16, 0x24000001).f32(32, 0.5f)});
    write_table("btCondition", 54, {record_builder(54).i32(0, 0x24000001)});
    conditions_t conditions;
    const condition_entry_t e = make_condition(0x24000001, 1, 10.0);
    conditions.emplace(e.order, e);
    passive_set_t passives;
    passives.emplace(halvex::info::passive(2),
                     std::pair{passive_t{0x10, 0, halvex::info::passive_table().find(0x10)}, 2u});
    tick_conditions(conditions, &passives, false);
    EXPECT_DOUBLE_EQ(conditions.begin()->second.remaining, 8.0) << "step 1 + 2 × 0.5";
    tick_conditions(conditions, &passives, true);
    EXPECT_DOUBLE_EQ(conditions.begin()->second.remaining, 7.0) << "halved";
}

TEST_F(PartyDungeonTest, ResetDeletesTheRecordsAndInventoryChangesResetTheSightCache)
{
    party_record()->ensure_decoded().sight_cache[0] = 4;
    party_record()->ensure_encoded();
    invalidate_inventory();
    EXPECT_EQ(party_record()->ensure_decoded().sight_cache[0], 0);
    EXPECT_FALSE(party_record()->stored_valid());
    dungeon_run_record();
    battle_state_record();
    reset_game_globals();
    EXPECT_FALSE(party_record_exists());
    EXPECT_FALSE(dungeon_run_record_exists());
    EXPECT_FALSE(battle_state_record_exists());
    EXPECT_FALSE(hvdl_deserialize(save()).root["status"]) << "absent records are not saved";
}
