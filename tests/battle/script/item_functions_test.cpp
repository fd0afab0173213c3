// The selected item and the inventories as the scripts reach them.
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/info_fixture.h"
#include "battle/script_fixture.h"
#include "script/LuaScript/lua_script_host.h"

using namespace halvex::data;

// Player 10 wields weapon class 1. Items: a potion (stack 20), a sword of class 1 with two
// append slots, an armour, a dungeon-only moss, a bead lost on a defeat and a counted charm.
class ItemFunctionsTest : public with_script_host<info_fixture> {
protected:
    void SetUp() override
    {
        with_script_host<info_fixture>::SetUp();
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, 10).i32(20, 1),
                     record_builder(76).i32(0, potion).i32(12, 6).i32(24, 20).i32(28, 2),
                     record_builder(76).i32(0, charm).i32(12, 10).i32(24, 1).i32(28, 1).u8(74, 0x04),
                     record_builder(76).i32(0, sword).i32(12, 7).i32(24, 1).u8(68, 0x08),
                     record_builder(76).i32(0, armour).i32(12, 8),
                     record_builder(76).i32(0, moss).i32(12, 6).i32(24, 9).u8(68, 0x02),
                     record_builder(76).i32(0, bead).i32(12, 6).i32(24, 3).u8(69, 0x01),
                     record_builder(76).i32(0, 0x02000001).i32(12, 6).i32(24, 5)});
        ASSERT_EQ(lua_cases("DAT_SetItemLimit(20) DAT_SetStorageLimit(20)"), "");
        ASSERT_EQ(lua_cases(ids), "");
    }
    static constexpr std::int32_t potion = 0x21000001, charm = 0x21000002, sword = 0x21000003, armour = 0x21000004,
                                  moss = 0x21000009, bead = 0x2100000A;
    // The same ids as Lua globals for the case chunks.
    static constexpr const char* ids = "potion, charm, sword, armour, moss, bead = 0x21000001, 0x21000002, "
                                       "0x21000003, 0x21000004, 0x21000009, 0x2100000A";
};

TEST_F(ItemFunctionsTest, TheMadeItemAndItsSetters)
{
    EXPECT_EQ(lua_cases(R"(
        for _, c in ipairs {
            {"nothing selected", function() return DAT_HasSelectItem() end, false},
            {"made potion", function() return _DAT_MakeItem(potion, 3, 0, 0) end, true},
            {"its stack", function() return DAT_GetSelectItemStack() end, 3},
            {"made group", function() return DAT_GetSelectItemGroup() end, -1},
            {"no index", function() return DAT_GetSelectItemIndex() end, 0},
            {"type", function() return DAT_GetSelectItemType() end, 6},
            {"stack 0 refused", function() return DAT_SetSelectItemStack(0) end, false},
            {"stack capped", function() DAT_SetSelectItemStack(99) return DAT_GetSelectItemStack() end, 20},
            {"negative rot", function() return DAT_SetSelectItemRot(-0.5) end, false},
            {"rot", function() DAT_SetSelectItemRot(0.5) return DAT_GetSelectItemRot() end, 0.5},
            {"no level for a potion", function() return DAT_SetSelectItemLevel(5) end, false},
            {"potion has no appends", function() return _DAT_GetSelectItemAppendsLimit(-2147483648) end, 0},
            {"initial stack by id", function() return _DAT_GetSelectItemStackInit(potion) end, 2},
            {"stack limit of a sword", function() return _DAT_GetSelectItemStackLimit(sword) end, 1},
            {"no record", function() return _DAT_GetSelectItemStackLimit(12345) end, 0},
            {"fixed bit dropped on a potion", function() DAT_SetSelectItemFlags(0x20) return DAT_GetSelectItemFlags() % 64 >= 32 end, false},
            {"made sword", function() return _DAT_MakeItem(sword, 1, 2, 0) end, true},
            {"its level", function() return DAT_GetSelectItemLevel() end, 2},
            {"stack of equipment", function() return DAT_GetSelectItemStack() end, 1},
            {"level set", function() DAT_SetSelectItemLevel(5) return DAT_GetSelectItemLevel() end, 5},
            {"no rot for a sword", function() return DAT_SetSelectItemRot(0.5) end, false},
            {"two append slots", function() return _DAT_GetSelectItemAppendsLimit(-2147483648) end, 2},
            {"unknown id", function() return _DAT_MakeItem(12345, 1, 0, 0) end, false},
            {"leaves nothing selected", function() return DAT_HasSelectItem() end, false},
            {"no name without a selection", function() return _DAT_GetSelectItemLongName() end, ""},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
}

TEST_F(ItemFunctionsTest, SelectingErasingAndCounting)
{
    EXPECT_EQ(lua_cases(R"(
        for _, id in ipairs {potion, sword, moss, moss, bead} do _DAT_MakeItem(id, 1, 0, 16) DAT_AddItem() end
        _DAT_MakeItem(potion, 3, 0, 16) DAT_AddStorage()
        for _, c in ipairs {
            {"count", function() return _DAT_GetItemCount(3) end, 4},
            {"the last", function() DAT_SelectItem(-1) return DAT_GetSelectItemID() end, bead},
            {"its index", function() return DAT_GetSelectItemIndex() end, 4},
            {"0 clears", function() return DAT_SelectItem(0) end, false},
            {"cleared", function() return DAT_HasSelectItem() end, false},
            {"past the end", function() return DAT_SelectItem(5) end, false},
            {"has id 0", function() return DAT_HasItem(0) end, false},
            {"has the moss", function() return DAT_HasItem(moss) end, true},
            {"storage group", function() DAT_SelectStorage(1) return DAT_GetSelectItemGroup() end, 2},
            {"storage is not for equipping", function() return DAT_CanEquip(10) end, 3},
            {"erase one of 3", function() return DAT_EraseItem() end, true},
            {"2 left and still selected", function() return DAT_GetSelectItemStack() end, 2},
            {"erase check with nothing", function() DAT_UnselectItem() return DAT_CanEraseItem() end, 2},
            {"with a made item", function() _DAT_MakeItem(potion, 1, 0, 0) return DAT_CanEraseItem() end, 3},
            {"erase a stack of 1", function() DAT_SelectItem(1) return DAT_EraseItem() end, false},
            {"removed and cleared", function() return DAT_HasSelectItem() end, false},
            {"potion gone", function() return DAT_HasItem(potion) end, false},
            {"find in the storage", function() DAT_SelectStorage(1) DAT_UnselectItem() return DAT_FindStorage() end, false},
        } do expect(c[1], c[2](), c[3]) end
        DAT_EraseItemDungeon()
        expect("every dungeon-only stack went", DAT_HasItem(moss), false)
        expect("the rest stays", _DAT_GetItemCount(3), 2)
    )"),
              "");
}

TEST_F(ItemFunctionsTest, WornItemsCountLostItemsAndUnequip)
{
    auto& bag = game_records().items.edit().items;
    const auto info = [](std::int32_t id) { return info_table_find(id); };
    bag = {{sword, info(sword), item_t::equipment | item_t::name_known, 10},
           {armour, info(armour), item_t::equipment | item_t::fixed | item_t::name_known, 10},
           {potion, info(potion), item_t::name_known, 2},
           {charm, info(charm), item_t::name_known, 1}};
    EXPECT_EQ(lua_cases(R"(
        expect("mode 0", _DAT_GetItemCount(0), 0)
        expect("mode 1 counts the flagged charm", _DAT_GetItemCount(1), 1)
        expect("not worn plus fixed worn", _DAT_GetItemCount(2), 3)
        DAT_SelectItem(2)
        expect("a fixed worn piece cannot be erased", DAT_CanEraseItem(), 9)
        expect("unequip ignores the fixed flag", DAT_Unequip(), true)
        expect("taken off", DAT_GetSelectItemOwner(), 0)
    )"),
              "");

    bag = {{sword, info(sword), item_t::equipment, 10}, {bead, info(bead), item_t::name_known, 1}};
    bag[0].info = info(bead); // a worn piece with the lost-item bit
    bag[0].id = bead;
    EXPECT_EQ(lua_cases("DAT_LostItem(false)"), "");
    EXPECT_EQ(game_records().items.ensure_decoded().items.size(), 1u) << "the worn piece stays";
    game_records().result.edit().flags = 0x200;
    EXPECT_EQ(lua_cases("DAT_LostItem(true)"), "");
    EXPECT_EQ(game_records().items.ensure_decoded().items.size(), 1u) << "a sacrifice loses nothing";
    game_records().result.edit().flags = 0;
    EXPECT_EQ(lua_cases("DAT_LostItem(true)"), "");
    EXPECT_TRUE(game_records().items.ensure_decoded().items.empty());
}

// Equipping a plain item would store the owner in its stack count.
TEST_F(ItemFunctionsTest, EquipRunsTheEquipCheckFirst)
{
    EXPECT_EQ(lua_cases(R"(
        _DAT_MakeItem(potion, 3, 0, 16) DAT_AddItem()
        _DAT_MakeItem(sword, 1, 0, 16) DAT_AddItem()
        DAT_SelectItem(1)
        expect("a potion is no equipment", DAT_CanEquip(10), 1)
        expect("so it is not equipped", DAT_Equip(10), false)
        expect("its count stays", DAT_GetSelectItemStack(), 3)
        expect("a made item", (function() _DAT_MakeItem(sword, 1, 0, 0) return DAT_Equip(10) end)(), false)
        DAT_SelectItem(2)
        expect("no such party member", DAT_Equip(0), false)
        expect("the sword", DAT_Equip(10), true)
        expect("is worn by 10", DAT_GetSelectItemOwner(), 10)
    )"),
              "");
    EXPECT_EQ(game_records().items.ensure_decoded().items[0].count, 3);
}

TEST_F(ItemFunctionsTest, ShortcutsTakeRacesItemsAndSkills)
{
    EXPECT_EQ(lua_cases(R"(
        for _, c in ipairs {
            {"owner 5", function() return _BTL_SetShortcut(5, 0, 0, 0) end, false},
            {"slot 10", function() return _BTL_SetShortcut(0, 10, 0, 0) end, false},
            {"an item of category 2", function() return _BTL_SetShortcut(10, 2, 0x02000001, 0) end, true},
            {"an item without a record", function() return _BTL_SetShortcut(10, 2, 0x02000077, 0) end, false},
            {"a race", function() return _BTL_SetShortcut(10, 4, 10, 9) end, true},
            {"a skill with its value", function() return _BTL_SetShortcut(20, 1, 0x10000001, 7) end, true},
            {"category 9", function() return _BTL_SetShortcut(0, 1, 0x09000001, 0) end, false},
            {"a negative ref", function() return _BTL_SetShortcut(0, 1, -1, 0) end, false},
            {"clear slot 3", function() return _BTL_SetShortcut(0, 3, 0, 0) end, true},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
    const shortcut_block_t& block = game_records().shortcut.ensure_decoded();
    EXPECT_EQ(block[0][2], 0x02000001);
    EXPECT_EQ(block[0][4], 10) << "a race keeps no extra value";
    EXPECT_EQ(block[1][2], 0) << "owner 10 writes the first bank only";
    EXPECT_EQ(block[1][1], (std::int64_t(7) << 32) | 0x10000001);
}
