// The scripts' selected item: reading and changing it, and making an item outside every
// inventory.
#include "battle/data/item.h"
#include "battle/data/item_selection.h"
#include "battle/data/script_resources.h"
#include "battle/info/tables.h"
#include "battle/script/script_families.h"
#include "battle/script/script_results.h"

#include <climits>
#include <cmath>
#include <lua.hpp>

namespace halvex::data {
namespace item_script {
using namespace script_results;
using script::arg_int;
using script::check_arguments;

// The id's info record; the selected item's own for INT_MIN.
const info::unitinf_t* info_argument(lua_State* L)
{
    const std::int32_t id = arg_int(L, 1);
    if (id != INT_MIN) return info_table_find(id);
    const item_t* item = selected_item();
    return item ? item->info : nullptr;
}

// The names as the item menus show them, with their glyph and colour markup.
int push_name(lua_State* L, hvdl_string_t (*name)(const item_t&, bool))
{
    const item_t* item = selected_item();
    lua_pushstring(L, item ? interned_c_str(name(*item, true)) : "");
    return 1;
}

// A getter of the selected item's field; 0 without a selection.
template <class Field> int selected_field(lua_State* L, const char* name, Field field)
{
    check_arguments(L, name, {});
    const item_t* item = selected_item();
    return push(L, item ? field(*item) : 0);
}

int has_select_item(lua_State* L)
{
    check_arguments(L, "DAT_HasSelectItem", {});
    return push_bool(L, has_selected_item());
}

int unselect_item(lua_State* L)
{
    check_arguments(L, "DAT_UnselectItem", {});
    unselect_made_item();
    return 0;
}

int get_id(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemID", [](const item_t& item) { return double(item.id); });
}

int get_group(lua_State* L)
{
    check_arguments(L, "DAT_GetSelectItemGroup", {});
    return push(L, selected_item_group());
}

int get_index(lua_State* L)
{
    check_arguments(L, "DAT_GetSelectItemIndex", {});
    return push(L, selected_item_index());
}

int get_short_name(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemShortName", {});
    return push_name(L, item_short_name);
}

int get_long_name(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemLongName", {});
    return push_name(L, item_long_name);
}

int get_static_flags(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemStaticFlags", {I});
    return push(L, item_static_flags(info_argument(L)));
}

int get_flags(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemFlags",
                          [](const item_t& item) { return double(script_flags_word(item)); });
}

int get_type(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemType", [](const item_t& item) { return double(item.type()); });
}

int get_stack_init(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemStackInit", {I});
    const info::unitinf_t* info = info_argument(L);
    return push(L, info ? item_stack_init(info) : 0);
}

int get_stack_limit(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemStackLimit", {I});
    const info::unitinf_t* info = info_argument(L);
    return push(L, info ? item_stack_limit(info) : 0);
}

int get_stack(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemStack", [](const item_t& item) { return double(item.stack_count()); });
}

int get_rot(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemRot",
                          [](const item_t& item) { return item.is_equipment() ? 0.0 : double(item.rot()); });
}

int get_level(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemLevel",
                          [](const item_t& item) { return item.is_equipment() ? double(item.level()) : 0.0; });
}

int get_owner(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemOwner",
                          [](const item_t& item) { return item.is_equipment() ? double(item.owner()) : 0.0; });
}

int get_appends_limit(lua_State* L)
{
    check_arguments(L, "_DAT_GetSelectItemAppendsLimit", {I});
    const info::unitinf_t* info = info_argument(L);
    if (!info || !is_equipment_type(info->type())) return push(L, 0);
    return push(L, (info->item_flags() & info::unitinf_t::two_appends_bit) ? 2 : 1);
}

int get_appends(lua_State* L)
{
    return selected_field(L, "DAT_GetSelectItemAppends",
                          [](const item_t& item) { return double(item.append_count()); });
}

int set_stack(lua_State* L)
{
    check_arguments(L, "DAT_SetSelectItemStack", {I});
    const std::int32_t n = arg_int(L, 1);
    if (n <= 0) return push_bool(L, false);
    item_t* item = selected_item_for_change();
    if (!item || item->is_equipment()) return push_bool(L, false);
    item->count = std::min(n, item->info ? item_stack_limit(item->info) : 1);
    return push_bool(L, true);
}

int set_rot(lua_State* L)
{
    check_arguments(L, "DAT_SetSelectItemRot", {F});
    const float rot = script::arg_float(L, 1);
    if (!(rot >= 0.0f)) return push_bool(L, false);
    item_t* item = selected_item_for_change();
    if (!item || item->is_equipment()) return push_bool(L, false);
    item->set_rot(rot);
    return push_bool(L, true);
}

int set_level(lua_State* L)
{
    check_arguments(L, "DAT_SetSelectItemLevel", {I});
    item_t* item = selected_item_for_change();
    if (!item || !item->is_equipment()) return push_bool(L, false);
    item->value = static_cast<std::uint32_t>(arg_int(L, 1));
    return push_bool(L, true);
}

int set_flags(lua_State* L)
{
    check_arguments(L, "DAT_SetSelectItemFlags", {I});
    return push_bool(L, set_selected_item_flags(static_cast<std::uint32_t>(arg_int(L, 1))));
}

int set_auto_level(lua_State* L)
{
    check_arguments(L, "DAT_SetSelectEquopmentAutoLF", {I});
    return push_bool(L, set_auto_equipment(arg_int(L, 1)));
}

int make_item(lua_State* L)
{
    check_arguments(L, "_DAT_MakeItem", {I, I, I, I});
    return push_bool(L, make_selected_item(arg_int(L, 1), arg_int(L, 2), arg_int(L, 3), arg_int(L, 4)));
}

constexpr script::indexed_function_t functions[] = {
    {"DAT_HasSelectItem", has_select_item},
    {"DAT_UnselectItem", unselect_item},
    {"DAT_GetSelectItemID", get_id},
    {"DAT_GetSelectItemGroup", get_group},
    {"DAT_GetSelectItemIndex", get_index},
    {"_DAT_GetSelectItemShortName", get_short_name},
    {"_DAT_GetSelectItemLongName", get_long_name},
    {"_DAT_GetSelectItemStaticFlags", get_static_flags},
    {"DAT_GetSelectItemFlags", get_flags},
    {"DAT_GetSelectItemType", get_type},
    {"_DAT_GetSelectItemStackInit", get_stack_init},
    {"_DAT_GetSelectItemStackLimit", get_stack_limit},
    {"DAT_GetSelectItemStack", get_stack},
    {"DAT_GetSelectItemRot", get_rot},
    {"DAT_GetSelectItemLevel", get_level},
    {"DAT_GetSelectItemOwner", get_owner},
    {"_DAT_GetSelectItemAppendsLimit", get_appends_limit},
    {"DAT_GetSelectItemAppends", get_appends},
    {"DAT_SetSelectItemStack", set_stack},
    {"DAT_SetSelectItemRot", set_rot},
    {"DAT_SetSelectItemLevel", set_level},
    {"DAT_SetSelectItemFlags", set_flags},
    {"DAT_SetSelectEquopmentAutoLF", set_auto_level},
    {"_DAT_MakeItem", make_item},
};

} // namespace item_script

script_family_t item_functions()
{
    return item_script::functions;
}

} // namespace halvex::data
