#include "battle/logic/core/distances.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {
bool single_cell(const area_t& a)
{
    return a[2] == a[0] + 1 && a[3] == a[1] + 1;
}
} // namespace

std::int32_t corner_distance(std::int32_t x, std::int32_t y, const area_t& area)
{
    std::int32_t best = INT_MAX;
    for (const std::int32_t cx : {area[0], area[2] - 1})
        for (const std::int32_t cy : {area[1], area[3] - 1})
            best = std::min(best, std::abs(x - cx) + std::abs(y - cy));
    return best;
}

std::int32_t area_distance(const area_t& a, const area_t& b)
{
    const bool a_single = single_cell(a), b_single = single_cell(b);
    if (a_single && b_single) return std::abs(a[1] - b[1]) + std::abs(a[0] - b[0]);
    if (a_single) return corner_distance(a[0], a[1], b);
    if (b_single) return corner_distance(b[0], b[1], a);
    std::int32_t best = INT_MAX;
    for (const std::int32_t cx : {a[0], a[2] - 1})
        for (const std::int32_t cy : {a[1], a[3] - 1})
            best = std::min(best, corner_distance(cx, cy, b));
    return best;
}

std::int32_t chebyshev_distance(point_t p, point_t q)
{
    return std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
}

std::int32_t area_chebyshev_distance(const area_t& a, const area_t& b)
{
    const auto nearest_corner = [](point_t p, const area_t& area) {
        std::int32_t best = INT_MAX;
        for (const std::int32_t cx : {area[0], area[2] - 1})
            for (const std::int32_t cy : {area[1], area[3] - 1})
                best = std::min(best, chebyshev_distance(p, {cx, cy}));
        return best;
    };
    if (single_cell(b)) return nearest_corner({b[0], b[1]}, a);
    std::int32_t best = INT_MAX;
    for (const std::int32_t cx : {b[0], b[2] - 1})
        for (const std::int32_t cy : {b[1], b[3] - 1})
            best = std::min(best, nearest_corner({cx, cy}, a));
    return best;
}

std::int32_t wrap_into(std::int32_t x, std::int32_t lo, std::int32_t hi)
{
    const std::int32_t span = hi - lo, offset = x - lo;
    if (span == 0) return lo; // an empty range has nothing to wrap into
    const std::int32_t r = offset < 0 ? (span + offset % span) % span : offset % span;
    return lo + r;
}

bool is_adjacent(point_t p, point_t q)
{
    return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1;
}

} // namespace halvex::battle::logic
