#pragma once
// The order of item lists: the sort modes that the player picks by their names (the mode is
// also the text id of its name), and the comparisons that they share.
#include "battle/camp_io/io.h"
#include "battle/data/item.h"
#include "battle/data/passive_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvex::camp {

// What the comparisons read beside the two entries: whose equipment goes first, and the stats
// that an equipment piece's strength is measured with.
struct organise_context_t {
    std::int32_t active_player = 0;
    data::stat4_t stats{};
};

enum sort_mode : std::int32_t {
    sort_random = 123,
    sort_automatic = 124, // the sort command, and the order of automatic sorting
    sort_display_up = 125,
    sort_display_down = 126,
    sort_name_up = 127,
    sort_name_down = 128,
    sort_price_up = 129,
    sort_price_down = 130,
    sort_strength_down = 131,
    sort_strength_up = 132,
    sort_equipped_first = 133,
    sort_last = 148,
};

// Reorders the list by the mode, after merging its partial stacks. A mode outside 123..148
// only merges. Every mode is stable: entries that compare equal keep their order.
void itemlike_organize(std::vector<data::item_t>& list, std::int32_t mode, std::int32_t active_player,
                       const stat_block_t& active_player_stats);

// Negative when a goes first, positive when b does, 0 when the two are equal.
int compare_strength(const data::item_t& a, const data::item_t& b, const organise_context_t& context);
int tie_break(const data::item_t& a, const data::item_t& b, const organise_context_t& context);
// Mode 124: the active player's equipment, the other units' by unit id, then the rest by
// display order.
bool automatic_order_before(const data::item_t& a, const data::item_t& b, const organise_context_t& context);
// The balloon name without its colour tags ("[ff4040]"), as UTF-16 code units.
std::u16string name_without_colour_tags(const data::item_t& entry);
std::u16string strip_colour_tags(std::wstring_view text);

} // namespace halvex::camp
