#include "battle/data/indexed_variables.h"
#include "battle/item_fixture.h"

#include <limits>

using namespace halvex::data;
using namespace sample;
using ItemTest = item_fixture;

namespace {
item_t piece(std::int32_t id, std::int32_t level = 0, std::int32_t a0 = 0, std::int32_t a1 = 0)
{
    item_t item = halvex::data::item_t::make(info_table_find(id), 0);
    item.value = static_cast<std::uint32_t>(level);
    item.extra[0] = a0;
    item.extra[1] = a1;
    return item;
}
} // namespace

TEST_F(ItemTest, MadeItemsTakeTheirKindAndNamingMode)
{
    const item_t potion_item = make(potion);
    EXPECT_FALSE(potion_item.is_equipment());
    EXPECT_EQ(potion_item.count, 1);
    EXPECT_TRUE(potion_item.is_name_known()) << "the info makes the name known";
    EXPECT_FALSE(make(potion, 1).is_name_known()) << "naming mode 1 hides it even so";
    EXPECT_EQ(make(sword, 2).flags, 0x11u);
    EXPECT_EQ(make(sword).count, 0) << "a piece's count is its owner";
    item_t both = make(potion);
    both.flags |= item_t::name_hidden | item_t::name_known;
    EXPECT_TRUE(both.is_name_known()) << "bit 4 wins over bit 3";
    EXPECT_EQ(item_stack_init(info_table_find(potion)), 3);
    EXPECT_EQ(item_stack_limit(info_table_find(sword)), 1);
}

TEST_F(ItemTest, StacksMergeByKindAndNameStateNotByCountOrRot)
{
    item_t a = make(potion), b = make(potion);
    a.count = 2;
    b.count = 4;
    b.set_rot(0.5f);
    EXPECT_TRUE(item_t::same_item(a, b));
    EXPECT_FALSE(item_t::same_item_exact(a, b));

    item_t hidden = make(strange_sword), explicit_hidden = make(strange_sword, 1), known = make(strange_sword, 2);
    EXPECT_TRUE(item_t::same_item(hidden, explicit_hidden)) << "the info default is written out before comparing";
    EXPECT_FALSE(item_t::same_item(hidden, known));
    item_t stored = known;
    stored.flags |= 0x46; // stored-form bits play no part
    EXPECT_TRUE(item_t::same_item_exact(known, stored));
    EXPECT_FALSE(item_t::same_item(piece(sword, 1), piece(sword, 2)));
}

TEST_F(ItemTest, ItemsSortByIdFlagsThenCountOrLevel)
{
    std::vector<item_t> list = {piece(sword, 2), make(potion), piece(sword, 1, 3), piece(sword, 1), make(potion)};
    list[4].count = 0;
    std::stable_sort(list.begin(), list.end(), item_t::less);
    EXPECT_EQ(list[0].count, 0);
    EXPECT_EQ(list[1].count, 1);
    EXPECT_EQ(list[2].level(), 1);
    EXPECT_EQ(list[2].extra[0], 0);
    EXPECT_EQ(list[3].extra[0], 3);
    EXPECT_EQ(list[4].level(), 2);
}

TEST_F(ItemTest, NamesCarryGlyphsAppendsPlusValuesAndSpans)
{
    // The picture table gives the potion and the strange weapon a glyph each.
    write_table("btImage", 64,
                {record_builder(64).i32(0, potion).i32(4, potion & 0xFF),
                 record_builder(64).i32(0, strange_weapon).i32(4, strange_weapon & 0xFF)});
    halvex::imageinf_table().unload();
    item_t two_slot = piece(armour, 0, 1);
    two_slot.flags |= item_t::extra_append;
    item_t cursed = piece(strange_sword);
    cursed.flags |= item_t::fixed;
    cursed.count = player;
    item_t stack = make(potion);
    stack.count = 3;
    struct case_t {
        const char* name;
        item_t item;
        bool glyph_and_plus;
        const char* expected;
    };
    const case_t cases[] = {
        {"plus value", piece(sword, 3), true, "{00}Sword +3"},
        {"minus value", piece(sword, -2), true, "{00}Sword -2"},
        {"level 0 has no suffix", piece(sword, 0), true, "{00}Sword"},
        {"glyph from the picture table", make(potion), true, "{01}Potion"},
        {"appends around the name", piece(sword, 1, 3), false, "Burning-Sword"},
        {"the extra append leads", two_slot, false, "Twin-Armour-Keen"},
        {"a worn fixed piece is red even with its name hidden", cursed, true, "{ff}[ff8080]Unknown Strange weapon[]"},
        {"the empty item", item_t{}, true, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item_short_name(c.item, c.glyph_and_plus).str(), c.expected);
    }
    EXPECT_EQ(item_real_long_name(make(strange_sword)).str(), "Old sword") << "forced true name";
    EXPECT_EQ(format_stack_count(make(potion)).str(), "{01}Potion");
    EXPECT_EQ(format_stack_count(stack).str(), "{01}Potion x3");
}

TEST_F(ItemTest, HiddenNameFormatFromDataFillsOnlyOneText)
{
    struct case_t {
        const char* format;
        const char* expected;
    };
    const case_t cases[] = {
        {"Unknown %s", "Unknown Strange weapon"},
        {"100%% %s", "100% Strange weapon"},
        {"%s and %s", "Unknown item"},
        {"%n%s", "Unknown item"},
        {"%d", "Unknown item"},
        {"no conversion", "Unknown item"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.format);
        texts_.set(0, 157, {"Unknown item", "", "", "", c.format});
        EXPECT_EQ(item_short_name(make(strange_sword), false).str(), c.expected);
    }
}

TEST_F(ItemTest, PricesFollowTheirFactorsAndStayInRange)
{
    struct case_t {
        const char* name;
        double factor14, factor16;
        std::int32_t append;
        std::int32_t expected;
    };
    const case_t cases[] = {
        {"base value", 1.0, 1.0, 0, 500},
        {"half a unit is still 1, never 0", 0.001, 1.0, 0, 1},
        {"appends multiply", 1.0, 2.0, 3, 1000},
        {"a NaN factor gives no value", 1.0, std::numeric_limits<double>::quiet_NaN(), 3, 0},
        {"a huge factor is clamped", 1.0, 1e300, 3, std::numeric_limits<std::int32_t>::max()},
        {"a huge negative factor gives no price", 1.0, -1e300, 3, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config({{14, c.factor14}, {16, c.factor16}, {15, 1.0}});
        reset_game_globals();
        const item_t item = piece(sword, 0, c.append);
        EXPECT_EQ(item_buy_price(item.info, &item), c.expected);
    }
    write_config({{10, 99}, {11, 999999}, {12, 1.0}, {13, 100}});
    reset_game_globals();
    const item_t plus = piece(sword, 98);
    EXPECT_EQ(item_base_value(plus.info, &plus), 1000590) << "(500 + the price of level 98) in tens";
    EXPECT_EQ(level_price(99), 999999) << "at the cap, the top price";
    EXPECT_EQ(level_price(98), 1000090);
    EXPECT_EQ(level_price(0), 0);
}

TEST_F(ItemTest, StorageExpansionPriceComesFromItsTable)
{
    write_table("btExpansion", 4, {record_builder(4).i32(0, 300), record_builder(4).i32(0, 600)});
    const item_t key = make(storage_key);
    EXPECT_EQ(item_base_value(key.info, &key), 300);
    set_signed_variable(storage_expansion, 1 << 12);
    EXPECT_EQ(item_base_value(key.info, &key), 600);
    set_signed_variable(storage_expansion, 3 << 12);
    EXPECT_EQ(expansion_level(), -1);
    EXPECT_EQ(item_base_value(key.info, &key), 0) << "past the table there is no price, never a record before it";
}

TEST_F(ItemTest, DescriptionsAndBalloonNames)
{
    texts_.set(1, storage_key, {"Storage key", "Adds %d places, 100%%.", "Key", "Key"});
    EXPECT_EQ(item_t::description(make(storage_key)).str(), "Adds 1 places, 100%.");
    texts_.set(1, storage_key, {"Storage key", "Adds %s places.", "Key", "Key"});
    EXPECT_EQ(item_t::description(make(storage_key)).str(), "") << "a format with another conversion is not used";
    EXPECT_EQ(item_t::balloon_name(make(potion)).str(), "");
    texts_.set(1, sword, {"Sword", "", "Plain sword", "Described sword", "", "", "Burning blade"});
    EXPECT_EQ(item_t::description(piece(sword, 0, 3)).str(), "Burning blade");
    EXPECT_EQ(item_t::balloon_name(piece(sword, 0, 3)).str(), "BurningDescribed sword")
        << "no separator when the first and further indices differ";
}
