#pragma once
// Distances between cells and unit areas on the floor grid. Areas are left, top, right,
// bottom with right and bottom exclusive; a one-cell area has right = left + 1.
#include "battle/logic/core/geometry.h"

#include <cstdint>
#include <iterator>

namespace halvex::battle::logic {

struct point_t {
    std::int32_t x;
    std::int32_t y;
};

// The smallest Manhattan distance from the point to one of the area's four corner cells.
std::int32_t corner_distance(std::int32_t x, std::int32_t y, const area_t& area);
// Between two areas: Manhattan between single cells, else through the corner cells.
std::int32_t area_distance(const area_t& a, const area_t& b);
std::int32_t chebyshev_distance(point_t p, point_t q);
// The shape of `area_distance` with the Chebyshev measure: between single cells directly,
// else between the corner cells.
std::int32_t area_chebyshev_distance(const area_t& a, const area_t& b);
// lo + ((x − lo) mod (hi − lo)), the remainder taken non-negative.
std::int32_t wrap_into(std::int32_t x, std::int32_t lo, std::int32_t hi);
// Within one cell on both axes; a cell is adjacent to itself.
bool is_adjacent(point_t p, point_t q);

// The first non-null unit whose area overlaps `area` (both open on the right and bottom), or
// `last` when none does.
template <class It> It first_overlapping_unit(It first, It last, const area_t& area)
{
    for (; first != last; ++first)
        if (*first && rect_overlaps((*first)->area(), area)) return first;
    return last;
}

} // namespace halvex::battle::logic
