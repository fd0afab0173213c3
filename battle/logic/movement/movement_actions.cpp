#include "battle/logic/movement/movement_actions.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/warp.h"
#include "battle/system/cell_search.h"
#include "battle/system/main_loop.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t hug_refusal_line = 279;

bool covers(const unit::unit_t& u, grid_cell_t cell)
{
    const unit::rect_t a = u.area();
    return cell.x >= a[0] && cell.x < a[2] && cell.y >= a[1] && cell.y < a[3];
}

// The line of a walk or a dash that a held hug stops.
void log_hug_refusal(action_t& action)
{
    if (!action.act || !action.effect) return;
    log_line_t line(bt_text_plain(hug_refusal_line));
    unit_log_name(line, *action.user->unit);
    line.add_skill(action.effect->id());
    act::text_t text = line.to_string();
    act::add_show_log_3(*action.act, text);
}

// A dash actor suborder: the unit shown moving to its cell without turning.
void add_dash_actor(act::action_t& act, const unit::unit_t& u, std::int32_t dir, bool player)
{
    auto so = std::make_unique<act::dash_actor_t>();
    so->unit_id = act::unit_id_t(u.id);
    so->dir = dir;
    so->x = u.area_[0];
    so->y = u.area_[1];
    so->player = player;
    so->actor_unit = act::unit_id_t(u.id);
    act.add_suborder(std::move(so));
}

// Records a unit's move in the order's map of moved units.
void record_pushed(act::action_t& act, const unit::unit_t& u, const area_t& before)
{
    act::pre_unit_t entry(u);
    entry.area = before;
    entry.area2 = u.area_;
    act.pushed_units.insert_or_assign(act::unit_id_t(u.id), std::move(entry));
}

// The area the order shows for a unit before the use: the user's snapshot, else the last
// subject with its id, else where it stands.
area_t shown_area(const act::action_t& act, const unit::unit_t& u)
{
    const auto id = act::unit_id_t(u.id);
    if (act.user.unit_id == id) return act.user.area;
    for (auto it = act.subjects.rbegin(); it != act.subjects.rend(); ++it)
        if (it->unit_id == id) return it->area;
    return u.area_;
}

// The valets the player's dash ended on are pushed back along the dash line, onto floor.
void push_back_valets(action_t& action, const unit::unit_t& player, grid_cell_t step, std::int32_t steps)
{
    const grid_cell_t end = cell_of(player);
    action.system->party().walk_valets([&](const std::shared_ptr<unit::unit_t>& valet) {
        if (!valet || cell_of(*valet) != end) return false;
        grid_cell_t c = end;
        for (std::int32_t i = 0; i < steps; ++i) {
            c = {c.x - step.x, c.y - step.y};
            if (!unit_can_stand_at(*valet, stand_mode::floor, {c.x, c.y})) continue;
            const area_t before = shown_area(*action.act, *valet);
            move_unit_to(*valet, c);
            record_pushed(*action.act, *valet, before);
            add_dash_actor(*action.act, *valet, valet->dir, false);
            break;
        }
        return false;
    });
}

} // namespace

grid_cell_t dir_step(std::int32_t dir)
{
    static constexpr grid_cell_t steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    return dir >= 0 && dir < 8 ? steps[dir] : grid_cell_t{};
}

std::int32_t chebyshev(grid_cell_t a, grid_cell_t b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

void move_unit_to(unit::unit_t& u, grid_cell_t cell)
{
    u.set_area({cell.x, cell.y, cell.x + u.size, cell.y + u.size});
}

std::int32_t centre_direction(const area_t& from, const area_t& to)
{
    const float dx = float(to[0] + to[2]) * 0.5f - float(from[0] + from[2]) * 0.5f;
    const float dy = float(to[1] + to[3]) * 0.5f - float(from[1] + from[3]) * 0.5f;
    return direction_from_vector(dx, dy);
}

grid_cell_t spiral_cell(std::int32_t n, grid_cell_t centre, std::int32_t dir)
{
    const unit::cell_t o = spiral_offset(n, dir);
    return {centre.x + o.x, centre.y + o.z};
}

bool holds_hug(const unit::unit_t& u)
{
    return u.hug && !u.hugged_in_link();
}

bool is_immovable(const unit::unit_t& u)
{
    return current_info(u).inert();
}

bool any_valet_at(system_t& system, grid_cell_t cell)
{
    return system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& v) { return v && covers(*v, cell); }) !=
           nullptr;
}

namespace {

// The straight line of a walk or a dash: the user's cell, the step of its facing, the row's
// length and the stand mode; none, the refusal logged, while a hug holds the user.
struct line_t {
    grid_cell_t start, step;
    std::int32_t length, mode;
};
std::optional<line_t> line_ahead(action_t& action, const unit::unit_t& u, const info::skillinf_t& effect)
{
    if (holds_hug(u)) {
        log_hug_refusal(action);
        return std::nullopt;
    }
    return line_t{cell_of(u), dir_step(u.dir), effect.param(0), u.is_player() ? stand_mode::player : stand_mode::walk};
}

} // namespace

std::shared_ptr<unit::unit_t> first_live_valet_at(system_t& system, grid_cell_t cell)
{
    return system.party().walk_valets(
        [&](const std::shared_ptr<unit::unit_t>& v) { return v && v->hp() >= 1.0 && covers(*v, cell); });
}

bool walk_t::before_compute(const targets_t&)
{
    if (!user || !user->unit || !system || !effect) return false;
    unit::unit_t& u = *user->unit;
    const std::optional<line_t> line = line_ahead(*this, u, *effect);
    if (!line) return false;
    const auto [start, step, n, mode] = *line;

    grid_cell_t end = start;
    for (std::int32_t i = 0; i < n; ++i) {
        const grid_cell_t next{end.x + step.x, end.y + step.y};
        if (!unit_can_stand_at(u, mode, {next.x, next.y})) break;
        end = next;
    }
    while (end != start && any_valet_at(*system, end))
        end = {end.x - step.x, end.y - step.y};

    // The walk is tried for real, the user trading places with the valets in its way; every
    // player-side unit goes back afterwards.
    std::vector<std::pair<std::shared_ptr<unit::unit_t>, area_t>> remembered;
    for (const auto& [id, other] : system->units)
        if (other && ally_byte(*other) != 0) remembered.emplace_back(other, other->area_);
    for (std::int32_t i = 0; i < n; ++i) {
        const grid_cell_t here = cell_of(u), next{here.x + step.x, here.y + step.y};
        if (unit_can_stand_at(u, stand_mode::all, {next.x, next.y})) {
            move_unit_to(u, next);
            continue;
        }
        const std::shared_ptr<unit::unit_t> valet = first_live_valet_at(*system, next);
        if (!valet) break;
        const area_t valet_area = valet->area_;
        move_unit_to(*valet, here);
        if (!unit_can_stand_at(u, stand_mode::all, {next.x, next.y})) {
            valet->set_area(valet_area);
            break;
        }
        move_unit_to(u, next);
    }
    std::map<std::uint32_t, move_plan_t::cell_t> displaced;
    const grid_cell_t reached = cell_of(u);
    const bool farther = chebyshev(reached, start) > chebyshev(end, start);
    if (farther) end = reached;
    for (auto& [other, area] : remembered) {
        if (farther && other->area_ != area && !other->is_player())
            displaced[std::uint32_t(other->id)] = {other->area_[0], other->area_[1]};
        other->set_area(area);
    }
    if (end == start) return false;
    auto plan = std::make_unique<move_plan_t>();
    plan->steps = chebyshev(end, start);
    plan->from_x = start.x;
    plan->from_y = start.y;
    plan->displaced = std::move(displaced);
    user->result = std::move(plan);
    return true;
}

bool dash_t::before_compute(const targets_t& targets)
{
    if (!user || !user->unit || !system || !effect || !act) return false;
    unit::unit_t& u = *user->unit;
    const std::optional<line_t> line = line_ahead(*this, u, *effect);
    if (!line) return false;
    const auto [start, step, n, mode] = *line;
    const std::int32_t w = u.area_[2] - u.area_[0], h = u.area_[3] - u.area_[1];
    const std::shared_ptr<main_t> main = system->main.lock();
    const area_t& use_area = act->use_area;
    grid_cell_t end = start;
    for (std::int32_t i = 0; i < n; ++i) {
        const grid_cell_t next{end.x + step.x, end.y + step.y};
        const bool in_use_area =
            next.x >= use_area[0] && next.x < use_area[2] && next.y >= use_area[1] && next.y < use_area[3];
        if (in_use_area || !unit_can_stand_at(u, mode, {next.x, next.y})) break;
        if (main) main->walk_trail.push_back({{next.x, next.y, next.x + w, next.y + h}, false});
        end = next;
    }
    if (end != start) {
        move_unit_to(u, end);
        act->user.area2 = u.area_;
        if (effect->param(1) != 0) add_dash_actor(*act, u, u.dir, u.is_player());
        follow_hug(u, [&](unit::unit_t& partner, const unit::rect_t& old) {
            record_pushed(*act, partner, old);
            queue_order(partner.self());
        });
        if (u.is_player()) push_back_valets(*this, u, step, n);
    }
    return !targets.empty();
}

bool can_swap(const unit::unit_t& user, const unit::unit_t& target)
{
    if (&user == &target || is_immovable(target) || holds_hug(user) || holds_hug(target) || user.size != 1)
        return false;
    const area_t& a = user.area_;
    const area_t grown{a[0] - 1, a[1] - 1, a[2] + 1, a[3] + 1};
    return rect_overlaps(grown, target.area_);
}

swap_plan_t swap_cells(unit::unit_t& user, unit::unit_t& target)
{
    // One axis: the target's span a..b and the user's coordinate u give (user's, target's).
    const auto axis = [](std::int32_t a, std::int32_t b, std::int32_t u) -> std::pair<std::int32_t, std::int32_t> {
        if (a == b) return {a, u};
        if (u < a) return {b, u};
        if (u > b) return {a, a + 1};
        return {u, a};
    };
    const area_t& t = target.area_;
    const auto [ux, tx] = axis(t[0], t[2] - 1, user.area_[0]);
    const auto [uy, ty] = axis(t[1], t[3] - 1, user.area_[1]);
    swap_plan_t plan{ux, uy, tx, ty, false};
    const area_t user_area = user.area_, target_area = target.area_;
    move_unit_to(user, {-100, -100});
    move_unit_to(target, {-100, -100});
    const auto fits = [&](const unit::unit_t& u, std::int32_t x, std::int32_t y) {
        place_args_t args;
        args.system = battle_of(u);
        args.kind_id = unit::race_view_t::id(u.current_race);
        args.size = u.size;
        return can_place_rect({x, y}, args);
    };
    plan.ok = fits(target, tx, ty);
    if (plan.ok) {
        move_unit_to(target, {tx, ty});
        plan.ok = fits(user, ux, uy);
    }
    user.set_area(user_area);
    target.set_area(target_area);
    return plan;
}

bool swap_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!user || !user->unit || !target.unit || !effect || !act) return false;
    unit::unit_t& u = *user->unit;
    unit::unit_t& t = *target.unit;
    if (!can_swap(u, t) || target.flag_c) return false;
    const swap_plan_t plan = swap_cells(u, t);
    if (!plan.ok) return false;
    const std::int32_t d = effect->param(0) == 0 ? centre_direction(u.area_, t.area_) : u.dir;
    if (cell_of(u) != grid_cell_t{plan.user_x, plan.user_y}) {
        move_unit_to(u, {plan.user_x, plan.user_y});
        u.dir = d;
        act->user.dir = d;
        act->user.area2 = u.area_;
        act->user.flag = true;
        if (effect->param(1) != 0) add_dash_actor(*act, u, d, u.is_player());
        follow_hug(*act, subject, u);
    }
    if (cell_of(t) != grid_cell_t{plan.target_x, plan.target_y}) {
        if (t.hug) release_hug(*act, hug_partner(t).get());
        move_unit_to(t, {plan.target_x, plan.target_y});
        t.dir = reverse_dir(d);
        subject.turn_dir = t.dir;
        subject.area2 = t.area_;
    }
    return true;
}

std::int32_t swap_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return can_swap(user, target) && swap_cells(user, target).ok ? 0 : 2;
}

} // namespace halvex::battle::logic
