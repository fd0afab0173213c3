#pragma once
// Small pieces the movement steps and the aiming share.
#include "battle/floor/geometry.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/step.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace halvex::stratum {
class floor_t;
}

namespace halvex::battle::logic::movement {

// The extra pass lets the steps through other units.
inline std::int32_t mode_request(std::int32_t pass)
{
    return pass == 2 ? 3 : 0;
}
inline unit::cell_t top_left(const unit::unit_t& u)
{
    return {u.area()[0], u.area()[1]};
}
inline area_t cell_rect(unit::cell_t c)
{
    return {c.x, c.z, c.x + 1, c.z + 1};
}
// The rectangle moved to have its top-left at `c`.
inline area_t rect_at(const area_t& r, unit::cell_t c)
{
    return {c.x, c.z, c.x + r[2] - r[0], c.z + r[3] - r[1]};
}
// Whether the point (a cell's x and z) lies inside the rectangle.
template <class Point> bool rect_holds_point(const area_t& r, const Point& p)
{
    return p.x >= r[0] && p.x < r[2] && p.z >= r[1] && p.z < r[3];
}
inline stratum::float_point_t centre(const area_t& r)
{
    return stratum::rect_center({r[0], r[1], r[2], r[3]});
}
// The area of the unit's top-left cell, -1 in a passage or without a floor.
std::int32_t area_of(const stratum::floor_t* floor, const unit::unit_t& u);
std::int32_t cell_number(unit::cell_t c);
inline void clear_goal(unit::unit_t& u)
{
    if (ai_t* ai = ai_of(u)) ai->target_index = -1;
}

// Shuffles [first, last) with the unit's AI generator; a unit without an AI record keeps the
// order.
template <class It> void shuffle_for(unit::unit_t& u, It first, It last)
{
    if (ai_t* ai = ai_of(u)) shuffle_from_second(first, last, ai->random_a);
}

// The candidates as steps from the unit's top-left cell, tried in order.
template <class Candidate>
std::int32_t try_candidates(act::order_list_t& list, unit::unit_t& u, std::int32_t pass, std::int32_t avoid,
                            const std::vector<Candidate>& candidates)
{
    std::vector<cell_step_t> steps;
    steps.reserve(candidates.size());
    for (const Candidate& c : candidates)
        steps.emplace_back(top_left(u), c.direction);
    return try_steps(list, u, pass, avoid, steps, mode_request(pass));
}

} // namespace halvex::battle::logic::movement
