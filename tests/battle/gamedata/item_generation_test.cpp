#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_generation.h"
#include "battle/item_fixture.h"

using namespace halvex::data;
using namespace sample;

namespace {
constexpr std::int32_t plain_armour = 0x21000020; // base power 1, two slots, name not known
constexpr std::int32_t forced_sword = 0x21000021; // forced append 1

struct running_dungeon : item_generation_host_t {
    item_generators_t set = static_item_generators();
    bool run_active() const override { return true; }
    item_generators_t& generators() override { return set; }
};

halvex::info::floorinf_t floor_at(std::int32_t depth, std::int32_t second_key = 0x25000002)
{
    halvex::info::floorinf_t floor{};
    floor.set(4, depth);
    floor.set(8, second_key);
    floor.set<std::int16_t>(36, 0);
    floor.set<std::int16_t>(38, 0);
    floor.set<std::int16_t>(40, 2);
    floor.set<std::int16_t>(42, 5);
    return floor;
}

// A dropped-item record weighing `percent` on every floor of the normal dungeon.
record_builder dropped(std::int32_t id, std::int16_t percent)
{
    return record_builder(36).i32(0, id).i16(16, 1).i16(18, 99).i16(20, percent).i16(22, percent).u8(32, 1);
}
} // namespace

class ItemGenerationTest : public item_fixture {
protected:
    void SetUp() override
    {
        item_fixture::SetUp();
        write_table("btUnit", 76,
                    {item_kind(potion, 6, 1), item_kind(sword, 7, 1), item_kind(armour, 8, 0x09),
                     item_kind(cursed_sword, 7, 0x05), item_kind(strange_sword, 7, 0),
                     item_kind(plain_armour, 8, 0x08).f32(44, 1.0f), item_kind(forced_sword, 7, 1, 0x02)});
        write_table("btPassive", 48,
                    {record_builder(48).i32(0, plain_armour).i32(12, 3),
                     record_builder(48).i32(0, plain_armour).i32(12, 3),
                     record_builder(48).i32(0, plain_armour).i32(12, 2)});
    }
    void TearDown() override
    {
        set_item_generation_host(nullptr);
        item_fixture::TearDown();
    }
    static item_t with_slots(std::int32_t id, std::int32_t a, std::int32_t b = 0)
    {
        item_t item = make(id);
        item.extra[0] = a;
        item.extra[1] = b;
        return item;
    }
};

TEST_F(ItemGenerationTest, AppendRules)
{
    item_t fixed_sword = make(sword);
    fixed_sword.flags |= item_t::fixed;
    EXPECT_FALSE(fixed_sword.add_append(41));
    fixed_sword.count = 10;
    EXPECT_FALSE(fixed_sword.add_append(41)) << "worn and fixed";
    item_t potion_item = make(potion);
    EXPECT_FALSE(potion_item.add_append(41));
    EXPECT_FALSE(potion_item.add_append(3));
    item_t cursed = make(cursed_sword);
    EXPECT_FALSE(cursed.add_append(41)) << "it becomes fixed when worn anyway";
    item_t plain_sword = make(sword);
    EXPECT_TRUE(plain_sword.add_append(41));
    EXPECT_TRUE(plain_sword.flags & item_t::fixed);
    EXPECT_FALSE(plain_sword.add_append(0));

    item_t one = with_slots(sword, 4);
    EXPECT_FALSE(one.add_append(4));
    EXPECT_TRUE(one.add_append(5));
    EXPECT_EQ(one.extra[0], 5);

    item_t two = with_slots(armour, 1, 5);
    EXPECT_FALSE(two.add_append(1)) << "a second 1 never goes in";
    EXPECT_TRUE(two.add_append(3));
    EXPECT_TRUE((two.extra[0] == 3) != (two.extra[1] == 3)) << "one slot took 3";
    EXPECT_TRUE(two.has_append(1) || two.has_append(5));
    EXPECT_NE(signed_variable_at(append_shuffle_variable), 0);

    item_t empty = with_slots(armour, 0, 0);
    EXPECT_TRUE(empty.add_append(7));
    EXPECT_EQ(empty.extra[0], 7) << "filled slots come first";
    EXPECT_EQ(empty.extra[1], 0);

    EXPECT_TRUE(empty.add_append(19));
    EXPECT_TRUE(empty.flags & item_t::extra_append);
    write_table("btPassive", 48, {record_builder(48).i32(0, armour).i32(12, 3).i32(16, 0x24000014)});
    halvex::info::passive_table().unload();
    item_t innate = make(armour);
    EXPECT_FALSE(innate.add_append(19)) << "an innate extra append";
}

TEST_F(ItemGenerationTest, CanAddAppendChangesNothing)
{
    set_signed_variable(append_shuffle_variable, 12345);
    for (std::int32_t v : {1, 3, 19, 41}) {
        SCOPED_TRACE(v);
        item_t item = with_slots(armour, 4, 5);
        const item_t before = item;
        EXPECT_TRUE(item.can_add_append(v));
        EXPECT_EQ(item, before);
        EXPECT_EQ(signed_variable_at(append_shuffle_variable), 12345);
    }
    item_t potion_item = make(potion);
    EXPECT_FALSE(potion_item.can_add_append(41));
}

TEST_F(ItemGenerationTest, NameStateFollowsTheRunAndTheStreakTest)
{
    item_t outside = make(strange_sword, 1);
    outside.decide_name_state(item_generators(), 0, 0);
    EXPECT_TRUE(outside.is_name_known()) << "outside a run every name shows";

    running_dungeon run;
    set_item_generation_host(&run);
    write_config({{38, 1.0}});
    item_t known = make(strange_sword);
    known.decide_name_state(item_generators(), 0, 0);
    EXPECT_TRUE(known.is_name_known());
    EXPECT_EQ(item_state_of(strange_sword).state, 2);

    halvex::data::reset_game_globals();
    write_config({{38, 0.0}});
    item_t hidden = make(strange_sword);
    hidden.decide_name_state(item_generators(), 0, 0);
    EXPECT_FALSE(hidden.is_name_known());
    EXPECT_EQ(item_state_of(strange_sword).state, 1);
    item_t always_known = make(sword);
    always_known.decide_name_state(item_generators(), 0, 0);
    EXPECT_TRUE(always_known.is_name_known()) << "its info makes it known";

    item_t second = make(strange_sword);
    second.decide_name_state(item_generators(), 0, 2);
    EXPECT_TRUE(second.is_name_known()) << "mode 2 shows";
    item_t fixed_piece = make(sword);
    fixed_piece.decide_name_state(item_generators(), 1, 2);
    EXPECT_TRUE(fixed_piece.flags & item_t::fixed);
    fixed_piece.decide_name_state(item_generators(), -1, 2);
    EXPECT_FALSE(fixed_piece.flags & item_t::fixed);
}

TEST_F(ItemGenerationTest, PlusLevelFromTheFloorRange)
{
    write_config({{10, 99}, {96, 1.0}, {98, 1.0}});
    item_t piece = with_slots(plain_armour, 5);
    item_generators_t set = static_item_generators();
    const xorshift64_t stream0 = set.streams[0];
    piece.roll_equipment(floor_at(3), set, 0, 0, 0);
    // Two kind-3 passives and one append: the range (2, 5) moves up by 3 to (5, 5).
    EXPECT_EQ(piece.level(), 4) << "5 less the base power 1";
    xorshift64_t once = stream0;
    once.discard(1);
    EXPECT_EQ(set.streams[0].words[0], once.words[0]) << "one step of the caller's stream per piece";

    write_config({{10, 2}, {96, 1.0}, {98, 1.0}});
    halvex::data::reset_game_globals();
    piece = with_slots(plain_armour, 5); // the reset unloaded the info it pointed to
    piece.roll_equipment(floor_at(3), set, 0, 0, 0);
    EXPECT_EQ(piece.level(), 2) << "clamped to the cap";

    write_config({{10, -3}, {96, 1.0}, {98, 1.0}});
    halvex::data::reset_game_globals();
    piece = with_slots(plain_armour, 5);
    piece.roll_equipment(floor_at(3), set, 0, 0, 0);
    EXPECT_EQ(piece.level(), 0) << "a negative cap allows no plus level";
}

TEST_F(ItemGenerationTest, AppendsExtraAndFixedChances)
{
    write_table("btDropped", 36,
                {dropped(3, 100), dropped(23, 100), dropped(19, 100), dropped(39, 100), dropped(41, 100)});
    item_generators_t set = static_item_generators();

    item_t armour_piece = make(plain_armour);
    armour_piece.roll_equipment(floor_at(3), set, 0, 0, 0);
    EXPECT_EQ(armour_piece.extra[0], 3) << "appends of armour use the ids + 20";
    EXPECT_EQ(armour_piece.extra[1], 3);
    EXPECT_TRUE(armour_piece.flags & item_t::extra_append);
    EXPECT_TRUE(armour_piece.flags & item_t::fixed);

    item_t reward = make(sword);
    const std::int32_t difficulty = 0;
    const auto floor = floor_at(3);
    reward.init_reward(&floor, set, &difficulty, 1);
    EXPECT_FALSE(reward.flags & item_t::fixed) << "a reward never stays fixed";
    EXPECT_EQ(reward.extra[0], 3) << "its appends are rolled";
    EXPECT_TRUE(reward.is_name_known());

    // An even chance draws from stream 2, a certain one would not.
    write_table("btDropped", 36, {dropped(41, 50)});
    halvex::data::reset_game_globals();
    const xorshift64_t stream2 = set.streams[2];
    item_t safe = make(sword);
    safe.roll_equipment(floor_at(3, 0x25000001), set, 0, 0, 0);
    EXPECT_FALSE(safe.flags & item_t::fixed);
    EXPECT_EQ(set.streams[2].words[0], stream2.words[0]) << "no fixed roll on that floor";
    safe.roll_equipment(floor_at(3), set, 0, 0, 0);
    EXPECT_NE(set.streams[2].words[0], stream2.words[0]);

    item_t forced = make(forced_sword);
    forced.roll_equipment(floor_at(3), set, 0, 0, 0);
    EXPECT_EQ(forced.extra[0], 1) << "forced append 1 without a regular one";

    item_t potion_item = make(potion);
    potion_item.init_reward(&floor, set, &difficulty, 4);
    EXPECT_EQ(potion_item.count, 4);
}

TEST_F(ItemGenerationTest, StaticSetStartsFromTheReferenceSeed)
{
    const item_generators_t& set = static_item_generators();
    xorshift64_t seed;
    seed.words[0] = 0xCBBF7A44u;
    seed.words[1] = 0x139408Du;
    for (const xorshift64_t& stream : set.streams) {
        seed();
        EXPECT_EQ(stream.words[0], seed.words[0]);
        EXPECT_EQ(stream.words[1], 0x139408Du);
    }
    EXPECT_FALSE(dungeon_run_active());
    EXPECT_EQ(&item_generators(), &static_item_generators());
}
