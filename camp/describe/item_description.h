#pragma once
// What the balloon says of an item or a menu command: the item's name with its reading and
// the shortcut keys holding it, its description, the effects of the skill it stands for, its
// value line, and one joined text of its passives' effects (or, for a plain item, its stack
// size); a command's title and help, with what a throw does. The texts are the battle texts'
// (group 0 the interface's, group 1 the names); their printf-style patterns are filled by the
// checking formatter, so a pattern that does not fit its arguments shows as it stands.
#include "camp/describe/passive_lines.h"
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::data {
struct item_t;
}

namespace halvex::camp {

namespace describe_text {
inline constexpr std::int32_t shortcut_keys = 196, reading = 197, passives_head = 300, passives_separator = 301,
                              unique_piece = 302, fixed_piece = 308, blank_pattern = 246;
} // namespace describe_text

// The digits of the shortcut slots of the player `player` (10 or 20) holding (id, extra),
// through text 196; empty when none does or for any other player.
std::string shortcut_keys_text(std::int32_t player, std::int32_t id, std::int32_t extra);

// The describer of an item's passives: the self-contained lines with the percentage, rate and
// condition formatters of the balloon installed.
const passive_describer_t& item_passive_describer();
// The joined text of the passive lines: text 300, then the lines with text 301 before every
// further one, a line that `count` passives gave written that many times. Empty without lines.
std::string item_passive_text(const data::item_t& item);
// The joining alone, for lines with the counts of the records that gave them.
std::string joined_passive_text(const line_list_t& lines, const std::vector<int>& counts);

// Every match of the pattern interface text 246 holds, blanked to one space. The pattern is
// compiled once for each text it holds; one that does not compile is logged once and leaves
// texts as they are.
std::string blank_out_pattern(std::string_view text);

// Posts the item's description; `difference` is shown against the item's value (0 none).
balloon_viewer_t::token_t describe_item_in_balloon(balloon_viewer_t& viewer, const data::item_t& item,
                                                   std::int32_t difference);
// Posts interface text `id`'s title and help; `item` is the item the command acts on, if any.
// The throwing commands (112 to 114) add what the throw does with a known item of kind 8 to 11.
balloon_viewer_t::token_t balloon_describe_item(balloon_viewer_t& viewer, std::int32_t id, const data::item_t* item);

} // namespace halvex::camp
