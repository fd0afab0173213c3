#pragma once
// The callbacks of the item-like menus: the fill that writes their rows, and the walkers over
// a widget's rows.
#include "battle/data/item.h"
#include "camp/node/menu_node.h"
#include "menu/layer/grid_menu.h"

#include <cstdint>
#include <functional>
#include <string>

namespace halvex::camp {

class itemlike_menu_t;
class itemlike_data_t;

// The widget's item kind of a header row, and its flags: the cursor never rests on it.
inline constexpr int item_kind_header = 26;
inline constexpr std::uint32_t header_row_flags =
    menu2::CMenu2Item::flag_cursor_inactive | menu2::CMenu2Item::flag_unselectable;

namespace row_flag {
inline constexpr std::uint32_t command = 0x200;
inline constexpr std::uint32_t empty_row = 0x202;
inline constexpr std::uint32_t followed_by_cancel = 0x8;
inline constexpr std::uint32_t message = 0x2;
} // namespace row_flag

namespace row_colour {
inline constexpr std::uint32_t normal = 0xFFFFFFFF;
inline constexpr std::uint32_t header = 0xFF00FFFF;
inline constexpr std::uint32_t empty_row = 0xFFA0A0A0;
} // namespace row_colour

// The cursor the fill gives a list: the trade lists, whose rows open quantity menus, take the
// quantity cursor.
namespace cursor_appearance {
inline constexpr std::int32_t plain = 0x12;
inline constexpr std::int32_t quantity = 0x13;
} // namespace cursor_appearance

// Asked of the plugins of the trade lists only; every other plugin has the plain cursor.
class quantity_cursor_query_t {
public:
    virtual ~quantity_cursor_query_t() = default;
    virtual bool quantity_cursor() = 0;
};

// A text row with its flags, as the item-like lists add their command rows.
void add_flagged_row(widget::menu::menu_t& widget, const std::string& text, const any::CAny& value,
                     std::uint32_t colour, std::uint32_t flags);

// Sorts the menu's item list with the mode, with the active player's id and stats.
void itemlike_organize_list(itemlike_menu_t& menu, std::int32_t mode);

// Writes the rows of an item-like menu: header, sort row, the plugin's rows or the empty row,
// the cancel row, the cursor.
class itemlike_fill_t {
public:
    itemlike_fill_t(itemlike_menu_t& menu, const bool& sort_offered) : menu_(&menu), sort_offered_(&sort_offered) {}
    void operator()(widget::menu::menu_t& widget, layout_pair_t& layout) const;

private:
    itemlike_menu_t* menu_;
    const bool* sort_offered_;
};

// Draws the sort row (value 66) in the highlight colour; visits every row.
struct sort_highlighter_t {
    bool operator()(any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second) const;
};

// The row a list remembers its cursor by: the item id or the equipment slot, and the wearer.
struct cursor_memory_t {
    std::int32_t id = 0;
    std::int32_t slot = 0;   // 0 weapon, 1 armour, 2 accessory, 3 anything else
    std::int32_t active = 0; // the remembered entry's wearer (0 for none)
};
// 0 for type 7, 1 for 8, 2 for 9, 3 for other types and entries that are not equipment.
std::int32_t equipment_slot_of(const data::item_t& entry);
// Remembers a worn weapon, armour or accessory; anything else clears the record.
void remember_cursor(cursor_memory_t& record, const data::item_t& entry);

// Finds the index of the remembered row; stops the walk there. An empty row-to-entry function
// throws std::bad_function_call.
struct row_finder_t {
    using row_to_entry_t = std::function<const data::item_t*(const itemlike_data_t&)>;
    const cursor_memory_t* record = nullptr;
    row_to_entry_t row_to_entry;
    bool by_slot = false;
    std::int32_t* result = nullptr;
    std::int32_t count = 0;

    bool operator()(any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second);
};

// After a rebuild under the automatic sort ("BtlSortMode" 3): moves the cursor, and the layout
// kept for the widget (applied after the fill), to the row of the remembered worn piece, then
// clears the record.
void restore_remembered_cursor(widget::menu::menu_t& widget, layout_pair_t& layout, cursor_memory_t& cursor,
                               row_finder_t::row_to_entry_t row_to_entry);

} // namespace halvex::camp
