#include "battle/ai/floor_marks.h"
#include "battle/ai/movement.h"
#include "battle/ai/movement_support.h"
#include "battle/ai/route_step.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"

#include <algorithm>
#include <tuple>

namespace halvex::battle::logic {

namespace {

struct approach_candidate_t {
    std::int32_t threats, manhattan, chebyshev;
    unit::cell_t at;
    std::int32_t direction;
};

// Whether a unit the mover can hit with its attack stands on the cell ahead in `dir`.
bool target_ahead(const system_t& battle, const unit::unit_t& mover, const info::skillinf_t& attack, unit::cell_t p,
                  std::int32_t dir)
{
    for (const auto& [id, u] : battle.units)
        if (u && u.get() != &mover && movement::rect_holds_point(u->area(), p) &&
            can_target_with_skill(mover, *u, attack, dir))
            return true;
    return false;
}

// For each candidate, how many hostile units could hit the mover standing there.
void count_threats(const system_t& battle, const unit::unit_t& mover, std::vector<approach_candidate_t>& candidates)
{
    const area_t here = mover.area();
    for (const auto& [id, u] : battle.units) {
        if (!u || u.get() == &mover || is_obstacle(*u)) continue;
        const info::skillinf_t* attack = u->attack_skill().skill;
        if (!attack || !target_side_ok(*u, mover, skill_side_mode(*attack))) continue;
        const cell_list_t reach = unit_reach_cells(*u);
        const bool line_check = attack->flag(info::skillinf_t::line_check_bit);
        for (approach_candidate_t& c : candidates)
            if (target_in_cells(movement::rect_at(here, c.at), *u, line_check, reach)) ++c.threats;
    }
}

// The neighbour steps of the direct approach, or none.
std::vector<approach_candidate_t> direct_candidates(system_t* battle, const unit::unit_t& u, std::int32_t pass,
                                                    std::int32_t stay_rule, std::int32_t corridor_rule,
                                                    std::int32_t area, const area_t& target, bool* blocked)
{
    const area_t here = u.area();
    const std::int32_t request = movement::mode_request(pass);
    const std::int32_t present = area_distance(target, here);
    std::vector<approach_candidate_t> c;
    c.reserve(9);
    if (stay_rule == 0)
        c.push_back(
            {0, present, area != -1 ? area_chebyshev_distance(target, here) : present, movement::top_left(u), -1});
    const auto at = [&](std::int32_t d) {
        const unit::cell_t s = unit::direction_step(d);
        return unit::cell_t{here[0] + s.x, here[1] + s.z};
    };
    if (area != -1) {
        for (std::int32_t d = 0; d < 8; ++d)
            if (unit_can_stand_at(u, request, at(d))) {
                const area_t r = moved(here, d);
                c.push_back({0, area_distance(target, r), area_chebyshev_distance(target, r), at(d), d});
            }
        return c;
    }
    const info::skillinf_t* attack = u.attack_skill().skill;
    const bool watch_targets = stay_rule == 1 && corridor_rule == 1 && attack && battle;
    bool target_in_way = false;
    for (const std::int32_t d : {0, 2, 4, 6}) {
        const area_t r = moved(here, d);
        if (unit_can_stand_at(u, request, at(d))) {
            const std::int32_t m = area_distance(target, r);
            c.push_back({0, m, m, at(d), d});
        } else if (watch_targets && unit_can_stand(u, stand_mode::floor, r) &&
                   target_ahead(*battle, u, *attack, at(d), d)) {
            target_in_way = true;
        }
    }
    if (target_in_way) {
        // Going round the target would only lead away from it: keep to the steps that close in.
        std::erase_if(c, [&](const approach_candidate_t& k) { return k.chebyshev >= present; });
        if (blocked) *blocked = true;
    }
    return c;
}

} // namespace

std::int32_t approach(act::order_list_t& list, unit::unit_t& unit, const approach_t& how)
{
    const std::int32_t pass = how.pass, stay_rule = how.stay_rule, corridor_rule = how.corridor_rule, area = how.area;
    const area_t& target = how.target;
    bool* const blocked_by_target = how.blocked_by_target;
    if (blocked_by_target) *blocked_by_target = false;
    system_t* battle = battle_of(unit);
    const stratum::grid_no t = movement::cell_number({target[0], target[1]});

    if (how.direct) {
        std::vector<approach_candidate_t> c =
            direct_candidates(battle, unit, pass, stay_rule, corridor_rule, area, target, blocked_by_target);
        if (c.size() > 1 && battle) count_threats(*battle, unit, c);
        const auto first_step = std::find_if(c.begin(), c.end(), [](const auto& k) { return k.direction != -1; });
        movement::shuffle_for(unit, first_step, c.end());
        const bool party_side = ally_byte(unit) != 0;
        std::stable_sort(c.begin(), c.end(), [&](const approach_candidate_t& a, const approach_candidate_t& b) {
            return party_side
                       ? std::tie(a.chebyshev, a.threats, a.manhattan) < std::tie(b.chebyshev, b.threats, b.manhattan)
                       : std::tie(a.chebyshev, a.manhattan, a.threats) < std::tie(b.chebyshev, b.manhattan, b.threats);
        });
        movement::clear_goal(unit);
        const std::int32_t r = movement::try_candidates(list, unit, pass, 0, c);
        if (r != 0) return r;
    }

    const stratum::floor_t* floor = floor_of(unit);
    if (floor && battle && t >= 0) {
        const stratum::grid_no from = movement::cell_number(movement::top_left(unit));
        const std::vector<stratum::grid_no> blocking = blocking_cells(*battle);
        if (area != -1 && floor->area_at_index(t) != area) {
            // Leave the room by the exit the route takes.
            for (const stratum::grid_no cell : floor->find_path(from, t, blocking)) {
                const stratum::grid_point_t p = stratum::cell_point(std::uint32_t(cell));
                if (cell == from || floor->tile_at(p).kind == ROGUE::tile_rock || floor->area_at_index(cell) != -1)
                    continue;
                if (const std::int32_t r = path_step(list, unit, pass, stay_rule, 0, movement::cell_rect({p.x, p.z})))
                    return r;
                break;
            }
        }
        const stratum::grid_no next = route_step(*floor, from, t, blocking);
        if (next != -1) {
            const stratum::grid_point_t p = stratum::cell_point(std::uint32_t(next));
            if (const std::int32_t r = path_step(list, unit, pass, stay_rule, 0, movement::cell_rect({p.x, p.z})))
                return r;
        }
    }
    return corridor_rule == 0 ? path_step(list, unit, pass, stay_rule, 0, target) : 0;
}

} // namespace halvex::battle::logic
