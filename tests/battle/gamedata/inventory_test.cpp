#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/item_fixture.h"

using namespace halvex::data;
using namespace sample;
using InventoryTest = item_fixture;

namespace {
item_t stack_of(std::int32_t id, std::int32_t count)
{
    item_t item = item_t::make(info_table_find(id), 0);
    item.count = count;
    return item;
}

std::vector<std::pair<std::int32_t, std::int32_t>> contents(const inventory_t& inv)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const item_t& item : inv.items)
        out.emplace_back(item.id, item.count);
    return out;
}
} // namespace

TEST_F(InventoryTest, AFullBagStillTakesWhatFitsIntoItsStacks)
{
    inventory_t bag;
    bag.limit = 15;
    bag.add(stack_of(potion, 3));
    for (int i = 1; i < 15; ++i)
        bag.add(item_t::make(info_table_find(ring), 0));
    EXPECT_EQ(bag.can_add(stack_of(potion, 2)), check_ok);
    EXPECT_EQ(bag.can_add(stack_of(potion, 3)), check_full);
    item_t hidden = stack_of(potion, 1);
    hidden.flags |= item_t::name_hidden;
    EXPECT_EQ(bag.can_add(hidden), check_full);
    EXPECT_EQ(bag.can_add(item_t::make(info_table_find(sword), 0)), check_full);

    struct case_t {
        const char* name;
        item_t item;
    };
    item_t wrong_info = stack_of(potion, 1);
    wrong_info.id = charm;
    item_t piece_as_plain = stack_of(sword, 1);
    piece_as_plain.flags = 0;
    const case_t invalid[] = {
        {"no id", item_t{}},
        {"info of another id", wrong_info},
        {"count below 1", stack_of(potion, 0)},
        {"a sword without its equipment bit", piece_as_plain},
    };
    inventory_t open;
    open.limit = -1;
    for (const case_t& c : invalid) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open.can_add(c.item), check_invalid);
    }
    EXPECT_EQ(open.can_add(stack_of(potion, 1)), check_ok) << "the delivery box takes anything valid";
}

TEST_F(InventoryTest, AddingMergesUpToTheStackLimitOnly)
{
    inventory_t bag;
    bag.add(stack_of(potion, 3));
    EXPECT_EQ(bag.add(stack_of(potion, 7)), 1u);
    EXPECT_EQ(contents(bag), (decltype(contents(bag)){{potion, 5}, {potion, 5}}));
    inventory_t empty;
    empty.add(stack_of(potion, 12));
    EXPECT_EQ(contents(empty), (decltype(contents(empty)){{potion, 12}})) << "only merging respects the limit";
}

TEST_F(InventoryTest, FixedPiecesBlockTakingOffAndSwapping)
{
    inventory_t bag;
    bag.limit = -1;
    bag.add(item_t::make(info_table_find(cursed_sword), 0));
    bag.add(item_t::make(info_table_find(sword), 0));
    EXPECT_EQ(bag.equip(0, player, true, {}), 2);
    EXPECT_TRUE(bag.items[0].flags & item_t::fixed);
    EXPECT_EQ(bag.can_unequip(0), check_fixed);
    EXPECT_EQ(bag.can_erase(0), check_fixed);
    EXPECT_EQ(bag.equip_check(bag.items[1], 1, player), check_fixed);
    EXPECT_EQ(bag.equip_check(bag.items[1], 1, valet), check_cannot_equip) << "the valet's class does not match";
    EXPECT_EQ(bag.equip_check(bag.items[1], 1, 0), check_no_owner);
    EXPECT_EQ(bag.can_unequip(5), check_not_here);

    inventory_t other;
    other.add(item_t::make(info_table_find(cursed_sword), 0));
    EXPECT_EQ(other.equip(0, player, true, [] { return true; }), 1) << "the fix test frees it";
    EXPECT_FALSE(other.items[0].flags & item_t::fixed);
    other.items[0].count = 0;
    other.items[0].flags |= item_t::fixed;
    EXPECT_EQ(other.equip(0, player, false, {}), 1);
    EXPECT_FALSE(other.items[0].flags & item_t::fixed) << "equipping without the fix step clears it";
    EXPECT_EQ(other.find_equipped(player, 0), 0u);
    EXPECT_EQ(other.equipped_ids(player)[0], cursed_sword);
}

TEST_F(InventoryTest, MovingChecksOneUnitAndMovesUnitByUnit)
{
    inventory_t bag, storage;
    bag.limit = storage.limit = -1;
    bag.add(stack_of(potion, 4));
    EXPECT_EQ(bag.can_move_from(bag, 0), check_same_inventory);
    EXPECT_EQ(storage.can_move_from(bag, 0), check_ok);
    EXPECT_EQ(storage.move_from(bag, 0, false), (std::pair<bool, std::size_t>{true, 0}));
    EXPECT_EQ(contents(bag), (decltype(contents(bag)){{potion, 3}}));
    EXPECT_EQ(storage.move_from(bag, 0, true).first, false);
    EXPECT_TRUE(bag.items.empty());
    EXPECT_EQ(contents(storage), (decltype(contents(storage)){{potion, 4}}));

    inventory_t full;
    full.limit = 1;
    full.add(item_t::make(info_table_find(ring), 0));
    storage.add(item_t::make(info_table_find(ring), 0));
    EXPECT_FALSE(can_move_all(storage, full));
    EXPECT_EQ(storage.items.size(), 2u) << "the real inventories stay as they were";
    inventory_t roomy;
    roomy.limit = 5;
    EXPECT_TRUE(can_move_all(storage, roomy));
}

TEST_F(InventoryTest, OrganizeTakesUnitsFromTheBack)
{
    inventory_t bag;
    bag.items = {stack_of(potion, 2), stack_of(charm, 1), stack_of(potion, 4), stack_of(potion, 1)};
    bag.organize();
    EXPECT_EQ(contents(bag), (decltype(contents(bag)){{potion, 5}, {charm, 1}, {potion, 2}}));
}

TEST_F(InventoryTest, ShortcutPrefersPiecesNotWornAndTheRightLevel)
{
    inventory_t bag;
    item_t worn = item_t::make(info_table_find(sword), 0), free_piece = worn, low = worn;
    worn.value = free_piece.value = 3;
    worn.count = player;
    low.value = 2;
    bag.items = {worn, low, free_piece};
    EXPECT_EQ(bag.find_for_shortcut(sword, 3, player), 2u);
    EXPECT_EQ(bag.find_for_shortcut(sword, 4, player), 3u) << "a level 2 or 3 sword is never given for level 4";
    bag.items = {stack_of(potion, 4), stack_of(potion, 2), stack_of(potion, 2)};
    EXPECT_EQ(bag.find_for_shortcut(potion, 0, 0), 1u);
}

TEST_F(InventoryTest, StorageLimitGrowsWithExpansionsAndNeverShrinks)
{
    EXPECT_EQ(storage_limit_for_flags(1u << 12).valid, false) << "no script host: the settings are not valid";
    auto& storage = game_records().strage.edit();
    storage.limit = 100;
    set_storage_settings({10, 60, 20, true});
    const storage_limit_t r = storage_limit_for_flags((1u << 12) | (1u << 13) | 1u);
    EXPECT_EQ(r.bits_used, (1u << 12) | (1u << 13));
    EXPECT_EQ(game_records().strage.ensure_decoded().limit, 100) << "40 is below the limit it has";
    game_records().strage.edit().limit = 30;
    storage_limit_for_flags(0x7FFFF000u);
    EXPECT_EQ(game_records().strage.ensure_decoded().limit, 60) << "capped at the maximum";
}
