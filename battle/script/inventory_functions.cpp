// The bag, the storage and the delivery box: limits, counts, selecting, finding, erasing,
// equipping and moving the selected item, storing everything, and the dungeon's item rules.
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/script/script_families.h"
#include "battle/script/script_results.h"

#include <algorithm>
#include <climits>
#include <lua.hpp>
#include <vector>

namespace halvex::data {
namespace inventory_script {
using namespace script_results;
using script::arg_int;
using script::check_arguments;

// Result code of a check whose selection is a made item or another inventory's element.
constexpr std::int32_t check_wrong_selection = 3;
// Info flag bits: dungeon-only items and items lost on a defeat (first flag word).
constexpr std::uint32_t sacrifice_result_flag = 0x200;

inventory_t& bag()
{
    return bag_items();
}
inventory_t& storage()
{
    return storage_items();
}
inventory_t& delivery()
{
    return delivery_items();
}

bool is_worn(const item_t& item)
{
    return item.is_equipment() && item.owner() != 0;
}

// 2 nothing selected, 3 only a made item, else -1 with the selected inventory usable.
std::int32_t selection_code()
{
    const item_selection_t& selection = item_selection();
    if (selection.made) return check_wrong_selection;
    return selection.inventory ? -1 : 2;
}

int get_item_limit(lua_State* L)
{
    check_arguments(L, "DAT_GetItemLimit", {});
    return push(L, bag().limit);
}

int get_storage_limit(lua_State* L)
{
    check_arguments(L, "DAT_GetStorageLimit", {});
    return push(L, storage().limit);
}

int set_item_limit(lua_State* L)
{
    check_arguments(L, "DAT_SetItemLimit", {I});
    game_records().items.edit().limit = arg_int(L, 1);
    return 0;
}

int set_storage_limit(lua_State* L)
{
    check_arguments(L, "DAT_SetStorageLimit", {I});
    game_records().strage.edit().limit = arg_int(L, 1);
    return 0;
}

int get_item_count(lua_State* L)
{
    check_arguments(L, "_DAT_GetItemCount", {I});
    const std::int32_t mode = arg_int(L, 1);
    const std::vector<item_t>& items = bag().items;
    if (mode == 0) return push(L, 0);
    if (mode == 1)
        return push(L, static_cast<std::int32_t>(std::count_if(items.begin(), items.end(), [](const item_t& item) {
                        return item.info && (item.info->flags74() & info::unitinf_t::kept_in_bag_bit);
                    })));
    if (mode == 2)
        return push(L, static_cast<std::int32_t>(std::count_if(items.begin(), items.end(), [](const item_t& item) {
                        return !is_worn(item) || (item.flags & item_t::fixed);
                    })));
    return push(L, static_cast<std::int32_t>(items.size()));
}

int get_storage_count(lua_State* L)
{
    check_arguments(L, "DAT_GetStorageCount", {});
    return push(L, static_cast<std::int32_t>(storage().items.size()));
}

int get_delivery_count(lua_State* L)
{
    check_arguments(L, "DAT_GetDeliveryCount", {});
    return push(L, static_cast<std::int32_t>(delivery().items.size()));
}

template <inventory_t& (*Inventory)()> int select_in(lua_State* L, const char* name)
{
    check_arguments(L, name, {I});
    return push_bool(L, select_item_at(Inventory(), arg_int(L, 1)));
}

template <inventory_t& (*Inventory)()> int has_in(lua_State* L, const char* name)
{
    check_arguments(L, name, {I});
    const std::int32_t id = arg_int(L, 1);
    const std::vector<item_t>& items = Inventory().items;
    return push_bool(L,
                     id != 0 && std::any_of(items.begin(), items.end(), [&](const item_t& e) { return e.id == id; }));
}

template <inventory_t& (*Inventory)()> int find_in(lua_State* L, const char* name)
{
    check_arguments(L, name, {});
    return push_bool(L, find_item_in(Inventory()));
}

template <inventory_t& (*Inventory)()> int can_add_to(lua_State* L, const char* name)
{
    check_arguments(L, name, {});
    return push(L, can_add_selected_to(Inventory()));
}

template <inventory_t& (*Inventory)()> int add_to(lua_State* L, const char* name)
{
    check_arguments(L, name, {});
    return push_bool(L, add_selected_to(Inventory()));
}

int can_erase_item(lua_State* L)
{
    check_arguments(L, "DAT_CanEraseItem", {});
    if (const std::int32_t code = selection_code(); code >= 0) return push(L, code);
    const item_selection_t& selection = item_selection();
    return push(L, selection.inventory->can_erase(static_cast<std::size_t>(selection.index)));
}

int erase_item(lua_State* L)
{
    check_arguments(L, "DAT_EraseItem", {});
    item_selection_t& selection = item_selection();
    if (!selection.made && selection.inventory && selection.index >= 0 &&
        static_cast<std::size_t>(selection.index) < selection.inventory->items.size()) {
        selected_item_for_change(); // marks the inventory stale
        if (selection.inventory->erase(static_cast<std::size_t>(selection.index), false)) return push_bool(L, true);
    }
    unselect_made_item();
    return push_bool(L, false);
}

int erase_item2(lua_State* L)
{
    check_arguments(L, "DAT_EraseItem2", {I, I});
    return push_bool(L, erase_items_by_id(arg_int(L, 1), arg_int(L, 2)));
}

// The equip check of the selected bag element for the owner.
std::int32_t equip_code(std::int32_t owner)
{
    if (const std::int32_t code = selection_code(); code >= 0) return code;
    const item_selection_t& selection = item_selection();
    inventory_t& items = bag();
    if (selection.inventory != &items) return check_wrong_selection;
    if (selection.index < 0 || static_cast<std::size_t>(selection.index) >= items.items.size()) return check_not_here;
    const auto at = static_cast<std::size_t>(selection.index);
    return items.equip_check(items.items[at], at, owner);
}

int can_equip(lua_State* L)
{
    check_arguments(L, "DAT_CanEquip", {I});
    return push(L, equip_code(arg_int(L, 1)));
}

// Only after the check passes: equipping a plain item would put the owner into its count.
int equip(lua_State* L)
{
    check_arguments(L, "DAT_Equip", {I});
    const std::int32_t owner = arg_int(L, 1);
    if (equip_code(owner) != check_ok) return push_bool(L, false);
    game_records().items.edit().equip(static_cast<std::size_t>(item_selection().index), owner, false, {});
    return push_bool(L, true);
}

int can_unequip(lua_State* L)
{
    check_arguments(L, "DAT_CanUnequip", {});
    if (const std::int32_t code = selection_code(); code >= 0) return push(L, code);
    const item_selection_t& selection = item_selection();
    return push(L, selection.inventory->can_unequip(static_cast<std::size_t>(selection.index)));
}

// Takes the piece off even when it is fixed: the scripts decide that.
int unequip(lua_State* L)
{
    check_arguments(L, "DAT_Unequip", {});
    const item_selection_t& selection = item_selection();
    if (selection.made || !selection.inventory) return push_bool(L, false);
    item_t* item = selected_item_for_change();
    if (item && is_worn(*item)) {
        item->count = 0;
        invalidate_inventory();
    }
    return push_bool(L, true);
}

int can_all_storage(lua_State* L)
{
    check_arguments(L, "DAT_CanAllStorage", {I});
    return push(L, can_store_all(arg_int(L, 1)));
}

int all_storage(lua_State* L)
{
    check_arguments(L, "DAT_AllStorage", {I});
    return push_bool(L, store_all(arg_int(L, 1)));
}

int erase_item_dungeon(lua_State* L)
{
    check_arguments(L, "DAT_EraseItemDungeon", {});
    std::vector<std::int32_t> ids;
    for (const item_t& item : bag().items)
        if (item.info && (item.info->item_flags() & info::unitinf_t::not_importable_bit)) ids.push_back(item.id);
    for (std::int32_t id : ids)
        erase_items_by_id(id, INT_MAX);
    return 0;
}

int lost_item(lua_State* L)
{
    check_arguments(L, "DAT_LostItem", {B});
    const bool all = script::arg_boolean(L, 1);
    if (game_records().result.ensure_decoded().flags & sacrifice_result_flag) return 0;
    std::vector<item_t>& items = game_records().items.edit().items;
    std::erase_if(items, [all](const item_t& item) {
        return item.info && (item.info->stat_flags() & info::unitinf_t::lost_item_bit) && (all || !is_worn(item));
    });
    invalidate_inventory();
    unselect_made_item();
    return 0;
}

// Owner 0 both shortcut banks, 10 the first, 20 the second; a slot from 0 to 9. The entry
// keeps the game id in its low word and the extra value in its high word.
int set_shortcut_function(lua_State* L)
{
    check_arguments(L, "_BTL_SetShortcut", {I, I, I, D});
    const std::int32_t owner = arg_int(L, 1), slot = arg_int(L, 2), ref = arg_int(L, 3);
    if ((owner != 0 && owner != 10 && owner != 20) || static_cast<std::uint32_t>(slot) >= 10)
        return push_bool(L, false);
    const std::uint32_t top = static_cast<std::uint32_t>(ref) >> 24;
    std::uint32_t extra = 0;
    if (ref != 0 && top >= 2 && top <= 8) {
        if (!info_table_find(ref)) return push_bool(L, false);
    } else if (top == 16 || top == 18 || top == 20) {
        extra = static_cast<std::uint32_t>(arg_int(L, 4));
    } else if (ref != 0 && top != 0) {
        return push_bool(L, false);
    }
    const std::int64_t entry =
        static_cast<std::int64_t>((std::uint64_t(extra) << 32) | static_cast<std::uint32_t>(ref));
    return push_bool(L, set_shortcut(owner, owner == 20 ? 1 : 0, slot, entry));
}

int get_equip_name(lua_State* L)
{
    check_arguments(L, "_DAT_GetEquipName", {I, I, B, B});
    lua_pushstring(L, equip_name(arg_int(L, 1), arg_int(L, 2), script::arg_boolean(L, 3), script::arg_boolean(L, 4)));
    return 1;
}

constexpr script::indexed_function_t functions[] = {
    {"_DAT_GetEquipName", get_equip_name},
    {"DAT_GetItemLimit", get_item_limit},
    {"DAT_GetStorageLimit", get_storage_limit},
    {"DAT_SetItemLimit", set_item_limit},
    {"DAT_SetStorageLimit", set_storage_limit},
    {"_DAT_GetItemCount", get_item_count},
    {"DAT_GetStorageCount", get_storage_count},
    {"DAT_GetDeliveryCount", get_delivery_count},
    {"DAT_SelectItem", [](lua_State* L) { return select_in<bag>(L, "DAT_SelectItem"); }},
    {"DAT_SelectStorage", [](lua_State* L) { return select_in<storage>(L, "DAT_SelectStorage"); }},
    {"DAT_SelectDelivery", [](lua_State* L) { return select_in<delivery>(L, "DAT_SelectDelivery"); }},
    {"DAT_HasItem", [](lua_State* L) { return has_in<bag>(L, "DAT_HasItem"); }},
    {"DAT_HasStorage", [](lua_State* L) { return has_in<storage>(L, "DAT_HasStorage"); }},
    {"DAT_HasDelivery", [](lua_State* L) { return has_in<delivery>(L, "DAT_HasDelivery"); }},
    {"DAT_FindItem", [](lua_State* L) { return find_in<bag>(L, "DAT_FindItem"); }},
    {"DAT_FindStorage", [](lua_State* L) { return find_in<storage>(L, "DAT_FindStorage"); }},
    {"DAT_FindDelivery", [](lua_State* L) { return find_in<delivery>(L, "DAT_FindDelivery"); }},
    {"DAT_CanEraseItem", can_erase_item},
    {"DAT_EraseItem", erase_item},
    {"DAT_EraseItem2", erase_item2},
    {"DAT_CanEquip", can_equip},
    {"DAT_Equip", equip},
    {"DAT_CanUnequip", can_unequip},
    {"DAT_Unequip", unequip},
    {"DAT_CanAddItem", [](lua_State* L) { return can_add_to<bag>(L, "DAT_CanAddItem"); }},
    {"DAT_CanAddStorage", [](lua_State* L) { return can_add_to<storage>(L, "DAT_CanAddStorage"); }},
    {"DAT_CanAddDelivery", [](lua_State* L) { return can_add_to<delivery>(L, "DAT_CanAddDelivery"); }},
    {"DAT_AddItem", [](lua_State* L) { return add_to<bag>(L, "DAT_AddItem"); }},
    {"DAT_AddStorage", [](lua_State* L) { return add_to<storage>(L, "DAT_AddStorage"); }},
    {"DAT_AddDelivery", [](lua_State* L) { return add_to<delivery>(L, "DAT_AddDelivery"); }},
    {"DAT_CanAllStorage", can_all_storage},
    {"DAT_AllStorage", all_storage},
    {"DAT_EraseItemDungeon", erase_item_dungeon},
    {"DAT_LostItem", lost_item},
    {"_BTL_SetShortcut", set_shortcut_function},
};

} // namespace inventory_script

script_family_t inventory_functions()
{
    return inventory_script::functions;
}

} // namespace halvex::data
