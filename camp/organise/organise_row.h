#pragma once
// An item entry with everything that the organiser's comparisons read, worked out once per
// sort rather than at every comparison (names without colour tags above all).
#include "camp/organise/organiser.h"

#include <cstdint>
#include <string>

namespace halvex::camp::organise {

inline constexpr std::int64_t no_record = 0x7FFFFFFF;

struct row_t {
    const data::item_t* item = nullptr;
    bool flagged = false;  // the player knows the item's name
    bool equipped = false; // an equipment piece
    bool has_info = false;
    std::int64_t owner_key = 0;
    std::int64_t type = no_record;
    std::uint32_t sub_bits = 0; // of a weapon: its kind bits
    std::int64_t display_key = no_record;
    std::int64_t category = 0;
    std::int64_t strength = 0;
    std::int32_t skill_kind = 0; // of the item's own skill record; 0 without one
    std::int32_t stat_index = 0;
    double effect = 0.0;
    std::int32_t price = 0;
    std::u16string name;
};

enum extras : unsigned { with_name = 1, with_price = 2 };

row_t make_row(const data::item_t& item, const organise_context_t& context, unsigned extras);

int compare_strength(const row_t& a, const row_t& b);
int tie_break(const row_t& a, const row_t& b);
bool automatic_before(const row_t& a, const row_t& b);

} // namespace halvex::camp::organise
