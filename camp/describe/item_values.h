#pragma once
// The value line of an item's description: the strength of a weapon or armour piece with its
// plus level (and what a compared piece would change), the magnitude of other kinds, and the
// stat and resistance bonuses the piece gives.
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <string>

namespace halvex::data {
struct item_t;
}

namespace halvex::camp {

namespace value_text {
inline constexpr std::int32_t value_with_difference = 290, value = 289, magnitude = 291, armour = 292,
                              second_label = 293, resistance = 294, stat_first = 377, count = 287, special_count = 288;
inline constexpr int line = 13;
} // namespace value_text

// The stats the piece's coded slots raise (a flat amount and a rate, each signed) and the
// resistances its kind-5 passives raise; empty when it raises none.
std::string item_bonus_text(const data::item_t& item);

// Adds the item's value line at quarter line 13 and answers the line after it, or 13 when it
// adds none. `difference` is what a compared piece changes of the value (0 none).
int item_value_lines(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content, const data::item_t& item,
                     std::int32_t difference);

} // namespace halvex::camp
