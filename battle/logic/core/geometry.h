#pragma once
// Small routines the battle logic shares: plane geometry in single precision, the strict
// rectangle overlap, a uniform integer between two
// bounds from the battle's shared generator and three tests of skill records.
#include "battle/unit/unit_map.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::battle::logic {

struct polar_t {
    float angle;
    float length;
};

// √(x² + y²) in single precision.
float vector_length(float x, float y);
// {atan2(y, x), √(x² + y²)}.
polar_t polar_form(float x, float y);
// The direction of a vector, `direction_from_vector`, is in battle/system/cell_search.h: the
// battle system's placements use it too.

// Left, top, right, bottom; right and bottom exclusive.
using area_t = std::array<std::int32_t, 4>;
// A battle's units by id, as the battle system holds them.
using unit_map_t = unit::unit_map_t;
// Whether the rectangles overlap strictly: touching along an edge is no overlap.
bool rect_overlaps(const area_t& a, const area_t& b);

// A uniform integer between a and b, both included and in either order (compared unsigned),
// from the shared xorshift128 generator; equal bounds draw nothing.
std::uint32_t random_between(std::uint32_t a, std::uint32_t b);

// Bit 7 of `flags` (a plain use) or bit 6 of `flags2`.
bool skill_is_plain_use(const info::skillinf_t& skill);
// Bit 4 of `flags` plus twice bit 5: which units the record may target (0 to 3).
std::int32_t skill_side_mode(const info::skillinf_t& skill);
// The record's random source, the two ids of the acting unit's own stream folded into one.
std::int32_t fold_item_variant(const info::skillinf_t& skill);

} // namespace halvex::battle::logic
