// The scripts' item selection and the item operations over it.
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/item_fixture.h"
#include "battle/script_fixture.h"

#include <string>

using namespace halvex::data;
using namespace sample;

namespace {

inventory_t& bag()
{
    return game_records().items.ensure_decoded();
}

// Meant for the storage when everything is stored in mode 1 (info byte 74 bit 2).
constexpr std::int32_t ore = 0x21000020;
// A sword kind that has by nature what appends 3 and the extra append give, and a kind-21 passive.
constexpr std::int32_t gifted_sword = 0x21000021;
constexpr std::int32_t slime = 101;
// An accessory whose only effect names a unit kind.
constexpr std::int32_t amulet = 0x21000022;

record_builder passive(std::int32_t id, std::int32_t kind, std::int32_t target = 0, float a = 0.0f, float b = 0.0f)
{
    return record_builder(48).i32(0, id).i32(12, kind).i32(16, target).f32(32, a).f32(36, b);
}

class ItemSelectionTest : public item_fixture {
protected:
    void SetUp() override
    {
        item_fixture::SetUp();
        using namespace sample;
        const auto kind = [](std::int32_t id, std::int32_t type, std::int32_t limit, std::uint8_t flags68) {
            return record_builder(76).i32(0, id).i32(12, type).i32(20, 1).i32(24, limit).u8(68, flags68);
        };
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, player).i32(20, 1), record_builder(76).i32(0, valet).i32(20, 1),
                     kind(potion, 6, 5, 1), kind(charm, 10, 1, 1 | 0x40), kind(sword, 7, 1, 1),
                     kind(armour, 8, 1, 1 | 0x08), kind(ring, 9, 1, 1), kind(cursed_sword, 7, 1, 1 | 0x04),
                     kind(ore, 6, 9, 1).u8(74, 0x04), kind(gifted_sword, 7, 1, 1), kind(amulet, 9, 1, 1)});
        write_table("btPassive", 48,
                    {passive(gifted_sword, 21), passive(gifted_sword, 2, 0x24000014),
                     passive(gifted_sword, 2, 0x24000001), passive(gifted_sword, 3, 0x24000002),
                     passive(gifted_sword, 57, slime, 1.0f), passive(gifted_sword, 57, slime),
                     passive(gifted_sword, 20), passive(amulet, 57, slime, 0.0f, 2.0f)});
        game_records().strage.edit().limit = 300;
    }

    static inventory_t& storage() { return game_records().strage.ensure_decoded(); }
    static item_t stack(std::int32_t id, std::int32_t count)
    {
        item_t item = make(id);
        item.count = count;
        return item;
    }
    static item_t worn(std::int32_t id, std::int32_t owner, std::int32_t level = 0)
    {
        item_t item = make(id);
        item.count = owner;
        item.value = std::uint32_t(level);
        return item;
    }
    static void fill_bag(std::initializer_list<item_t> items)
    {
        inventory_t& b = game_records().items.edit();
        b.items.assign(items.begin(), items.end());
    }
    // "id:count" per entry (count is the owner of a piece).
    static std::string describe(const inventory_t& inventory)
    {
        std::string out;
        for (const item_t& e : inventory.items)
            out += (out.empty() ? "" : " ") + std::to_string(e.id & 0xFF) + ":" + std::to_string(e.count);
        return out;
    }
};

TEST_F(ItemSelectionTest, SelectsByPositionFromEitherEndAndClearsOutside)
{
    EXPECT_FALSE(select_item_at(bag(), 1)) << "an empty bag has no first entry";
    EXPECT_FALSE(has_selected_item());

    fill_bag({stack(potion, 2), make(sword)});
    ASSERT_TRUE(select_item_at(bag(), -1));
    EXPECT_EQ(selected_item()->id, sword);
    EXPECT_EQ(selected_item_index(), 2);
    EXPECT_EQ(selected_item_group(), 1);
    ASSERT_TRUE(select_item_at(bag(), 1));
    EXPECT_EQ(selected_item()->id, potion);

    for (const std::int32_t n : {0, 3, -3}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(select_item_at(bag(), 1));
        EXPECT_FALSE(select_item_at(bag(), n));
        EXPECT_FALSE(has_selected_item());
        EXPECT_EQ(selected_item_group(), 0);
    }
}

TEST_F(ItemSelectionTest, AMadeItemIsSelectedUntilAnEntryIsAndAnUnknownIdLeavesNothing)
{
    fill_bag({stack(potion, 2)});
    ASSERT_TRUE(make_selected_item(potion, 3, 0, 0));
    EXPECT_EQ(selected_item()->stack_count(), 3);
    EXPECT_EQ(selected_item_group(), -1);
    EXPECT_EQ(selected_item_index(), 0);

    ASSERT_TRUE(select_item_at(bag(), 1));
    EXPECT_EQ(item_selection().made, nullptr) << "selecting an entry deletes the made item";
    EXPECT_EQ(selected_item()->count, 2);

    EXPECT_FALSE(make_selected_item(0x21000999, 1, 0, 0));
    EXPECT_FALSE(has_selected_item()) << "the entry selected before is no longer selected";

    ASSERT_TRUE(make_selected_item(sword, 1, 4, 2 << 3));
    EXPECT_EQ(selected_item()->level(), 4);
    EXPECT_TRUE(selected_item()->flags & item_t::name_known) << "naming mode 2 shows the name";

    reset_game_globals();
    EXPECT_FALSE(has_selected_item()) << "the reset clears the selection";
    EXPECT_EQ(item_selection().made, nullptr);
}

TEST_F(ItemSelectionTest, FindingAMadeItemSelectsItsTwinAndDeletesIt)
{
    fill_bag({make(sword), stack(potion, 1), stack(potion, 2)});
    ASSERT_TRUE(make_selected_item(potion, 1, 0, 0));
    ASSERT_TRUE(find_item_in(bag()));
    EXPECT_EQ(selected_item_index(), 2);
    EXPECT_EQ(item_selection().made, nullptr);

    ASSERT_TRUE(make_selected_item(ring, 1, 0, 0));
    EXPECT_FALSE(find_item_in(bag()));
    EXPECT_FALSE(has_selected_item());
}

TEST_F(ItemSelectionTest, TheFlagsWordCarriesAppendsAndKeepsTheProtectedBits)
{
    ASSERT_TRUE(make_selected_item(armour, 1, 0, 0));
    const std::uint32_t before = selected_item()->flags;
    ASSERT_TRUE(set_selected_item_flags((1u << 8) | (1u << 12) | 0x1E | 0x80000000u));
    const item_t& piece = *selected_item();
    EXPECT_TRUE(piece.has_append(1));
    EXPECT_TRUE(piece.has_append(5));
    EXPECT_EQ(piece.flags & 0x1F, before & 0x1F) << "bits 0 to 4 are the item's own";
    EXPECT_TRUE(piece.flags & 0x80000000u);
    EXPECT_EQ(script_flags_word(piece) & 0x1FF00u, (1u << 8) | (1u << 12));

    // Only bit 8: append 3 in the first slot is replaced by append 1.
    item_t with_three = make(armour);
    with_three.extra[0] = 3;
    EXPECT_TRUE(script_flags_word(with_three) & (1u << 10));
    fill_bag({with_three});
    ASSERT_TRUE(select_item_at(bag(), 1));
    ASSERT_TRUE(set_selected_item_flags(1u << 8));
    EXPECT_TRUE(bag().items[0].has_append(1));
    EXPECT_FALSE(bag().items[0].has_append(3));

    ASSERT_TRUE(make_selected_item(potion, 1, 0, 0));
    ASSERT_TRUE(set_selected_item_flags(item_t::fixed));
    EXPECT_FALSE(selected_item()->flags & item_t::fixed) << "a plain item is never fixed";
    unselect_made_item();
    EXPECT_FALSE(set_selected_item_flags(0));
}

TEST_F(ItemSelectionTest, StaticFlagsComeFromTheKindAlone)
{
    const struct {
        std::int32_t id;
        std::uint32_t flags;
    } cases[] = {
        {potion, 1u << 4},
        {sword, 1u | 1u << 4},
        {cursed_sword, 1u | 1u << 4 | 1u << 5},
        {gifted_sword, 1u | 1u << 4 | 1u << 8 | 1u << 9 | 1u << 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(item_static_flags(info_table_find(c.id)), c.flags);
    }
    EXPECT_EQ(item_static_flags(nullptr), 0u);
}

TEST_F(ItemSelectionTest, ErasingByIdTakesWhatIsAskedAndUnwornPiecesFirst)
{
    const struct {
        const char* name;
        std::vector<item_t> bag;
        std::int32_t id, n;
        std::string left;
    } cases[] = {
        // The stack that reaches n stays with what it has left.
        {"two stacks", {stack(potion, 2), stack(potion, 2)}, potion, 3, "1:1"},
        {"one stack", {stack(potion, 3)}, potion, 2, "1:1"},
        {"more than there is", {stack(potion, 2), make(sword)}, potion, 5, "3:0"},
        {"unworn first", {worn(sword, player), make(sword)}, sword, 1, "3:10"},
        {"worn when no other", {worn(sword, player), stack(potion, 1)}, sword, 1, "1:1"},
        {"worn fixed",
         {[] {
             item_t i = worn(cursed_sword, player);
             i.flags |= item_t::fixed;
             return i;
         }()},
         cursed_sword,
         1,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game_records().items.edit().items = c.bag;
        ASSERT_TRUE(make_selected_item(potion, 1, 0, 0));
        EXPECT_TRUE(erase_items_by_id(c.id, c.n));
        EXPECT_EQ(describe(bag()), c.left);
        EXPECT_FALSE(has_selected_item());
    }
    EXPECT_FALSE(erase_items_by_id(0, 1));
    EXPECT_FALSE(erase_items_by_id(potion, 0));
    EXPECT_FALSE(erase_items_by_id(ring, 1)) << "nothing of the id";
}

TEST_F(ItemSelectionTest, AddingAMadeItemOrMovingAnEntrySelectsWhereItWent)
{
    fill_bag({stack(potion, 2)});
    game_records().items.edit().limit = 1;
    ASSERT_TRUE(make_selected_item(sword, 1, 0, 0));
    EXPECT_EQ(can_add_selected_to(bag()), check_full);
    ASSERT_TRUE(add_selected_to(bag())) << "without the check the item goes in past the limit";
    EXPECT_EQ(bag().items.size(), 2u);
    EXPECT_EQ(selected_item_index(), 2);

    // One unit of the selected stack moves to the storage, and the selection follows it.
    ASSERT_TRUE(select_item_at(bag(), 1));
    EXPECT_EQ(can_add_selected_to(storage()), check_ok);
    ASSERT_TRUE(add_selected_to(storage()));
    EXPECT_EQ(describe(bag()), "1:1 3:0");
    EXPECT_EQ(selected_item_group(), 2);
    EXPECT_EQ(selected_item()->count, 1);
    EXPECT_FALSE(game_records().strage.stored_valid());

    // An entry that went away since it was selected is not moved.
    ASSERT_TRUE(select_item_at(bag(), 2));
    game_records().items.edit().items.clear();
    EXPECT_EQ(can_add_selected_to(storage()), check_not_here);
    EXPECT_FALSE(add_selected_to(storage()));
    EXPECT_EQ(can_add_selected_to(storage()), check_nothing_selected);

    ASSERT_TRUE(make_selected_item(sword, 1, 0, 0));
    selected_item()->count = player;
    EXPECT_EQ(can_add_selected_to(bag()), check_invalid) << "a worn made piece";
}

TEST_F(ItemSelectionTest, StoringEverythingRoutesByModeAndWearsPiecesAgain)
{
    const std::vector<item_t> start = {stack(potion, 2), worn(sword, player, 3), worn(armour, valet), make(ring),
                                       stack(ore, 4)};
    const struct {
        std::int32_t mode;
        std::string bag, storage;
    } cases[] = {
        {0, "1:2 3:10 4:20 5:0 32:4", ""},
        {1, "1:2 3:10 4:20 5:0", "32:4"},
        {2, "3:10 4:20", "32:4 5:0 1:2"},
        {3, "", "32:4 5:0 4:0 3:0 1:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        game_records().items.edit().items = start;
        game_records().strage.edit().items.clear();
        EXPECT_EQ(can_store_all(c.mode), 0);
        EXPECT_EQ(describe(bag()), describe(inventory_t{start})) << "the check changes nothing";
        EXPECT_TRUE(store_all(c.mode));
        EXPECT_EQ(describe(bag()), c.bag);
        EXPECT_EQ(describe(storage()), c.storage);
    }
    // The worn sword is worn again with its level.
    game_records().items.edit().items = start;
    ASSERT_TRUE(store_all(2));
    EXPECT_EQ(bag().items[0].level(), 3);
}

TEST_F(ItemSelectionTest, TheStoringCheckAnswersTheFirstRefusal)
{
    game_records().strage.edit().limit = 0;
    fill_bag({make(sword)});
    EXPECT_EQ(can_store_all(2), check_full);
    EXPECT_EQ(can_store_all(1), check_ok) << "mode 1 stores only what is meant for the storage";
    item_t fixed = worn(cursed_sword, player);
    fixed.flags |= item_t::fixed;
    fill_bag({fixed});
    EXPECT_EQ(can_store_all(1), check_fixed);
    EXPECT_EQ(can_store_all(0), 0);
    fill_bag({});
    EXPECT_EQ(can_store_all(3), 0);
}

TEST_F(ItemSelectionTest, ShortcutsGoToOneRowOrBoth)
{
    ASSERT_TRUE(set_shortcut(1, 1, 4, 77));
    ASSERT_TRUE(set_shortcut(0, 0, 9, 88));
    const shortcut_block_t& block = game_records().shortcut.ensure_decoded();
    EXPECT_EQ(block[1][4], 77);
    EXPECT_EQ(block[0][4], 0);
    EXPECT_EQ(block[0][9], 88);
    EXPECT_EQ(block[1][9], 88);
    EXPECT_FALSE(set_shortcut(1, 2, 0, 1)) << "no third row";
    EXPECT_FALSE(set_shortcut(0, 0, 10, 1)) << "no eleventh column";
}

TEST_F(ItemSelectionTest, EquipmentNamesCarryTheLevelAndTheEffectLabels)
{
    for (int text : {302, 305, 306, 308, 362, 363})
        texts_.set(0, text, {"", "L" + std::to_string(text), "M" + std::to_string(text)});
    texts_.set(0, 364, {"", "L364", "M364"});
    texts_.set(0, 304, {"", "Wards %s 50%%"});
    texts_.set(1, slime, {"Slime"});
    texts_.set(1, gifted_sword, {"Gifted"});
    item_t gifted = worn(gifted_sword, player, 2);
    gifted.flags |= item_t::fixed;
    fill_bag({make(sword), gifted});
    EXPECT_STREQ(equip_name(player, 7, true, false), "Gifted");
    EXPECT_STREQ(equip_name(player, 7, true, true), "Gifted+2,L306,L362,L363,M364,Wards Slime 50%,L305,L308");
    EXPECT_STREQ(equip_name(player, 8, true, true), "");
    EXPECT_STREQ(equip_name(valet, 7, false, false), "");
}

TEST_F(ItemSelectionTest, TheNamedLabelFillsOnlyOneName)
{
    texts_.set(1, slime, {"Slime"});
    const item_t piece = worn(amulet, player);
    const struct {
        const char* format;
        std::string label;
    } cases[] = {
        {"Wards %s", ",Wards Slime"}, {"%s and %s", ",%s and %s"}, {"%n%s", ",%n%s"},
        {"%d foes", ",%d foes"},      {"No name", ",No name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        texts_.set(0, 304, {"", c.format});
        EXPECT_EQ(equip_effect_labels(piece, player), c.label);
    }
    texts_.set(0, 304, {"", "Wards %s"});
    texts_.set(1, slime, {});
    EXPECT_EQ(equip_effect_labels(piece, player), ",Wards %s") << "without a name the text stays";
}

class ItemBindingsTest : public with_script_host<item_fixture> {};

TEST_F(ItemBindingsTest, ScriptsMakeAddSelectAndNameItems)
{
    EXPECT_EQ(eval("_DAT_MakeItem(0x21000001, 3, 0, 0)"), "true");
    EXPECT_EQ(eval("DAT_AddItem()"), "true");
    EXPECT_EQ(eval("_DAT_MakeItem(0x21000003, 1, 2, 0)"), "true");
    EXPECT_EQ(eval("DAT_AddItem()"), "true");
    EXPECT_EQ(eval("DAT_SelectItem(1)"), "true");
    EXPECT_EQ(eval("_DAT_GetSelectItemLongName()"), "{00}Potion");
    EXPECT_EQ(eval("DAT_SelectItem(-1) and _DAT_GetSelectItemLongName()"), "{00}Sword +2");
    EXPECT_EQ(bag().items[0].count, 3);

    EXPECT_EQ(eval("DAT_SelectItem(3)"), "false");
    EXPECT_EQ(eval("_DAT_GetSelectItemLongName()"), "");
    EXPECT_EQ(eval("DAT_AddItem()"), "false");
    EXPECT_EQ(eval("_DAT_MakeItem(12345, 1, 0, 0)"), "false");
    EXPECT_NE(eval("_DAT_MakeItem('x', 1, 0, 0)").find("error in function '_DAT_MakeItem'"), std::string::npos);
    EXPECT_NE(eval("DAT_AddItem(1)").find("error in function 'DAT_AddItem'"), std::string::npos);
    EXPECT_NE(eval("DAT_SelectItem()").find("error in function 'DAT_SelectItem'"), std::string::npos);
}

} // namespace
