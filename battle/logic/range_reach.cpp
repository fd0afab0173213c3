#include "battle/logic/range_reach.h"

#include "battle/logic/range_stand_in.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {

// Turns an offset given for direction 0 (north, -z) to the direction, in steps of 45 degrees
// on the grid's square rings.
stratum::grid_offset_t turn_offset(stratum::grid_offset_t o, std::int32_t dir)
{
    for (std::int32_t k = 0; k < dir; ++k) {
        // One eighth turn clockwise on the ring of radius max(|dx|, |dz|).
        const std::int32_t r = std::max(std::abs(o.dx), std::abs(o.dz));
        if (r == 0) return o;
        for (std::int32_t s = 0; s < r; ++s) {
            if (o.dz == -r && o.dx < r)
                ++o.dx;
            else if (o.dx == r && o.dz < r)
                ++o.dz;
            else if (o.dz == r && o.dx > -r)
                --o.dx;
            else
                --o.dz;
        }
    }
    return o;
}

} // namespace

std::vector<stratum::grid_offset_t> range_offsets(std::int32_t range_id, std::int32_t)
{
    switch (range_id) {
    case range_id::own_cell: return {{0, 0}};
    case range_id::room:
    case range_id::around: {
        std::vector<stratum::grid_offset_t> out;
        for (std::int32_t dz = -1; dz <= 1; ++dz)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                out.push_back({dx, dz});
        return out;
    }
    default: return {{0, -1}};
    }
}

std::array<std::vector<stratum::grid_offset_t>, 8> range_offsets_by_direction(std::int32_t range_id)
{
    const std::vector<stratum::grid_offset_t> north = range_offsets(range_id, 0);
    std::array<std::vector<stratum::grid_offset_t>, 8> out;
    for (std::int32_t dir = 0; dir < 8; ++dir)
        for (const stratum::grid_offset_t& o : north)
            out[std::size_t(dir)].push_back(turn_offset(o, dir));
    return out;
}

std::vector<stratum::grid_point_t> reach_search(const stratum::grid_rect_t& from,
                                                const std::vector<stratum::grid_offset_t>& offsets)
{
    std::vector<stratum::grid_point_t> out;
    if (from.x0 == INT_MIN || from.z0 == INT_MIN) return out;
    for (const stratum::grid_offset_t& o : offsets)
        for (std::int32_t z = from.z0; z < from.z1; ++z)
            for (std::int32_t x = from.x0; x < from.x1; ++x) {
                const stratum::grid_point_t cell{x + o.dx, z + o.dz};
                if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
            }
    return out;
}

} // namespace halvex::battle::logic
