#pragma once
// The rows of the item command menus: a header with the item's name, and commands whose value
// is their battle text id, negated and grey when disabled.
#include "camp/node/menu_node.h"

#include <cstdint>
#include <string>

namespace halvex::camp {

// The item commands, named by their battle text ids.
namespace item_command {
inline constexpr std::int32_t cancel = 58;
inline constexpr std::int32_t use = 109;
inline constexpr std::int32_t equip = 110;
inline constexpr std::int32_t unequip = 111;
inline constexpr std::int32_t throw_0 = 112;
inline constexpr std::int32_t throw_1 = 113;
inline constexpr std::int32_t throw_2 = 114;
inline constexpr std::int32_t put_down = 115;
inline constexpr std::int32_t pick_up = 116;
inline constexpr std::int32_t exchange = 117;
inline constexpr std::int32_t trap = 149;
} // namespace item_command

void add_item_command_header(widget::menu::menu_t& widget, const std::string& text);
void add_item_command_row(widget::menu::menu_t& widget, std::int32_t id, bool enabled);

} // namespace halvex::camp
