#include "battle/ai/movement.h"

#include "battle/ai/floor_marks.h"
#include "battle/ai/movement_support.h"
#include "battle/floor/floor.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace halvex::battle::logic {
namespace movement {

std::int32_t area_of(const stratum::floor_t* floor, const unit::unit_t& u)
{
    return floor ? floor->area_at_index(cell_number(top_left(u))) : -1;
}

std::int32_t cell_number(unit::cell_t c)
{
    return stratum::cell_index({c.x, c.z});
}

} // namespace movement

namespace {

struct path_candidate_t {
    float euclid;
    std::int32_t manhattan, chebyshev, touches_marked, direction;
};

float distance_between(stratum::float_point_t a, stratum::float_point_t b)
{
    return vector_length(a.x - b.x, a.z - b.z);
}

// The cells an entry was left longest ago, or never, come first: a cell missing from the
// deque (newest first) ranks past its end.
std::size_t age_in(const std::deque<std::int32_t>& newest_first, std::int32_t cell)
{
    const auto it = std::find(newest_first.begin(), newest_first.end(), cell);
    return std::size_t(it - newest_first.begin());
}

} // namespace

std::int32_t path_step(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t stay_rule,
                       std::int32_t avoid, const area_t& goal)
{
    const stratum::floor_t* floor = floor_of(unit);
    const area_t here = unit.area();
    const stratum::float_point_t g = movement::centre(goal);
    const std::int32_t area = movement::area_of(floor, unit);

    std::vector<path_candidate_t> candidates;
    candidates.reserve(9);
    if (stay_rule == 0) {
        const std::int32_t m = area_distance(goal, here);
        candidates.push_back({distance_between(movement::centre(here), g), m,
                              area != -1 ? area_chebyshev_distance(goal, here) : m, 0, -1});
    }
    const std::size_t first_step = candidates.size();
    if (area == -1) {
        for (const std::int32_t d : {0, 2, 4, 6}) {
            const area_t r = moved(here, d);
            const std::int32_t m = area_distance(goal, r);
            candidates.push_back({distance_between(movement::centre(r), g), m, m, 0, d});
        }
    } else {
        std::vector<stratum::grid_no> marked;
        if (avoid == 1)
            if (system_t* battle = battle_of(unit)) marked = marked_cells(*battle);
        for (std::int32_t d = 0; d < 8; ++d) {
            const area_t r = moved(here, d);
            candidates.push_back({distance_between(movement::centre(r), g), area_distance(goal, r),
                                  area_chebyshev_distance(goal, r), touches_cells(marked, r) ? 1 : 0, d});
        }
    }
    movement::shuffle_for(unit, candidates.begin() + std::ptrdiff_t(first_step), candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(), [](const path_candidate_t& a, const path_candidate_t& b) {
        return std::tie(a.touches_marked, a.chebyshev, a.manhattan, a.euclid) <
               std::tie(b.touches_marked, b.chebyshev, b.manhattan, b.euclid);
    });
    movement::clear_goal(unit);
    return movement::try_candidates(list, unit, pass, avoid, candidates);
}

bool step_to_cell(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t stay_rule,
                  std::int32_t avoid, unit::cell_t cell)
{
    return path_step(list, unit, pass, stay_rule, avoid, movement::cell_rect(cell)) != 0;
}

bool flee(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, const unit::unit_t* player)
{
    std::vector<stratum::float_point_t> points;
    if (player) points.push_back(movement::centre(player->area()));
    if (system_t* battle = battle_of(unit))
        battle->party().walk_valets([&](const std::shared_ptr<unit::unit_t>& member) {
            if (member->hp() >= 1.0) points.push_back(movement::centre(member->area()));
            return false;
        });
    if (points.empty()) return false;

    const bool in_area = movement::area_of(floor_of(unit), unit) != -1;
    const stratum::float_point_t u = movement::centre(unit.area());
    struct scored_t {
        std::int32_t direction;
        float score;
    };
    std::vector<scored_t> scored;
    scored.reserve(8);
    for (std::int32_t d = 0; d < 8; ++d) {
        const unit::cell_t step = unit::direction_step(d);
        const float x = u.x + float(step.x), z = u.z + float(step.z);
        float best = -std::numeric_limits<float>::infinity();
        for (const stratum::float_point_t& p : points) {
            const float dx = std::fabs(x - p.x), dz = std::fabs(z - p.z);
            best = std::max(best, in_area ? std::max(dx, dz) : dx + dz);
        }
        scored.push_back({d, best});
    }
    movement::shuffle_for(unit, scored.begin(), scored.end());
    std::stable_sort(scored.begin(), scored.end(),
                     [](const scored_t& a, const scored_t& b) { return a.score > b.score; });
    movement::clear_goal(unit);
    return movement::try_candidates(list, unit, pass, 0, scored) != 0;
}

bool retreat_step(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t area,
                  const unit::unit_t* player)
{
    const stratum::floor_t* floor = floor_of(unit);
    if (!floor || !player || area < 0) return false;
    const stratum::float_point_t u = movement::centre(unit.area()), p = movement::centre(player->area());
    const auto squared = [](float x, float z, stratum::float_point_t q) {
        return (x - q.x) * (x - q.x) + (z - q.z) * (z - q.z);
    };
    stratum::grid_no best = -1;
    float best_distance = std::numeric_limits<float>::infinity();
    for (const stratum::grid_no cell : floor->room_cells(std::uint32_t(area))) {
        const stratum::grid_point_t c = stratum::cell_point(std::uint32_t(cell));
        const float to_unit = squared(float(c.x), float(c.z), u);
        if (to_unit < squared(float(c.x), float(c.z), p) && to_unit < best_distance) {
            best = cell;
            best_distance = to_unit;
        }
    }
    if (best == -1) return false;
    const stratum::grid_point_t c = stratum::cell_point(std::uint32_t(best));
    const std::int32_t r = path_step(list, unit, pass, 0, 0, movement::cell_rect({c.x, c.z}));
    if (ai_t* ai = ai_of(unit)) ai->target_index = best;
    return r != 0;
}

bool room_patrol(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t area)
{
    const stratum::floor_t* floor = floor_of(unit);
    ai_t* ai = ai_of(unit);
    if (!floor || !ai || area < 0) return false;
    std::vector<stratum::grid_no> cells = floor->room_cells(std::uint32_t(area));
    if (cells.empty()) return false;

    if (ai->target_index != -1 && !std::binary_search(cells.begin(), cells.end(), ai->target_index))
        ai->target_index = -1;
    if (ai->target_index == -1) {
        if (ai->room_memory.empty()) {
            ai->target_index = cells[uniform_below(ai->random_a, cells.size())];
        } else {
            movement::shuffle_for(unit, cells.begin(), cells.end());
            ai->target_index = *std::max_element(cells.begin(), cells.end(), [&](std::int32_t a, std::int32_t b) {
                return age_in(ai->room_memory, a) < age_in(ai->room_memory, b);
            });
        }
    }
    const std::int32_t goal = ai->target_index;
    const stratum::grid_point_t c = stratum::cell_point(std::uint32_t(goal));
    const std::int32_t r = path_step(list, unit, pass, 0, 1, movement::cell_rect({c.x, c.z}));
    ai->target_index = goal;
    return r != 0;
}

std::int32_t corridor_walk(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass)
{
    ai_t* ai = ai_of(unit);
    if (!ai || ai->history.empty()) return 0;
    movement::clear_goal(unit);
    std::vector<cell_step_t> steps = random_neighbour_steps(unit);
    std::stable_sort(steps.begin(), steps.end(), [&](const cell_step_t& a, const cell_step_t& b) {
        return age_in(ai->history, a.cell) > age_in(ai->history, b.cell);
    });
    return try_steps(list, unit, pass, 0, steps, movement::mode_request(pass)) != 0 ? 1 : -1;
}

} // namespace halvex::battle::logic
