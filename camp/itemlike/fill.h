#pragma once
// The callbacks of the item-like menus: the fill that writes their rows, and the walkers over
// a widget's rows.
#include "camp/node/menu_node.h"

#include <cstdint>
#include <string>

namespace halvex::camp {

class itemlike_menu_t;

// The widget's item kind of a header row.
inline constexpr int item_kind_header = 26;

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

} // namespace halvex::camp
