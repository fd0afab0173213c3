// What the movement parts show, and how they move the action's timing points.
#include "battle/act/movement_parts.h"

#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/suborders.h"
#include "battle/floor/geometry.h"

#include <algorithm>
#include <cfloat>
#include <optional>

namespace halvex::battle::act::parts {

namespace {

using move_iface_t = Interface::interface_t;
using step_shape_t = Interface::interface_t::step_shape_t;
using stratum::float_point_t;
using stratum::grid_point_t;

constexpr float nan_float = std::numeric_limits<float>::quiet_NaN();
constexpr double nan_double = std::numeric_limits<double>::quiet_NaN();
// Unit flags of the kinds whose steps reach further, as a unit two cells wide would.
constexpr std::int32_t wide_step_flags = (1 << 2) | (1 << 3) | (1 << 10);

std::int32_t size_of(const pre_unit_t& u)
{
    return u.info ? u.info->size() : 0;
}

grid_point_t low_corner(const area_t& a)
{
    return {a[0], a[1]};
}

// The centre of an area in cells; NaN for an unset one.
float_point_t centre_of(const area_t& a)
{
    if (std::find(a.begin(), a.end(), unset_int) != a.end()) return {nan_float, nan_float};
    return stratum::rect_center(rect_of(a));
}

double cells_between(grid_point_t a, grid_point_t b)
{
    return std::hypot(double(b.x) - double(a.x), double(b.z) - double(a.z));
}

double squared_cells(grid_point_t a, grid_point_t b)
{
    const double dx = double(b.x) - double(a.x), dz = double(b.z) - double(a.z);
    return dx * dx + dz * dz;
}

// The length of a direction's grid offset: 1 straight, √2 diagonal, 0 for no direction.
double offset_length(std::int32_t dir)
{
    const stratum::grid_offset_t o = stratum::dir_offset(std::uint32_t(dir));
    return std::hypot(double(o.dx), double(o.dz));
}

bool is_diagonal(std::int32_t dir)
{
    return dir >= 0 && dir < 8 && dir % 2 == 1;
}

std::int32_t opposite(std::int32_t dir)
{
    return dir >= 0 && dir < 8 ? (dir + 4) % 8 : -1;
}

// One unit's lunge: its direction, the token that holds it, the point it leans toward (none:
// along its direction), when it steps back, and the acting user's facing.
struct lunge_t {
    std::int32_t direction = 0;
    std::shared_ptr<void> holder{};
    std::optional<float_point_t> target{};
    double back_at = 0.0;
    std::int32_t user_dir = 0;
};

// The lunge of one unit: offsets and reach grow with the unit's size.
driver::node_ptr step_unit(const step_t& part, move_iface_t& iface, const node_ptr& node, const pre_unit_t& u,
                           lunge_t lunge)
{
    const std::int32_t direction = lunge.direction, user_dir = lunge.user_dir;
    const std::optional<float_point_t>& target = lunge.target;
    std::shared_ptr<void>& holder = lunge.holder;
    const double back_at = lunge.back_at;
    float a = part.offset_a, b = part.offset_b;
    const std::int32_t n = size_of(u);
    if (n > 1) {
        a *= std::sqrt(float(n));
        b *= std::sqrt(float(n));
    } else if (u.party_flags & wide_step_flags) {
        a *= std::sqrt(2.0f);
        b *= std::sqrt(2.0f);
    }
    step_shape_t shape{a, b, part.step_time, back_at, part.length, 0.0f};
    const stratum::grid_rect_t from = rect_of(u.area2);
    if (target) {
        // Part of the way from the unit's centre toward the point.
        const float_point_t c = centre_of(u.area2);
        const float_point_t p{c.x + (target->x - c.x) * part.reach, c.z + (target->z - c.z) * part.reach};
        return push_command(iface, node, iface.step(view_id(u.unit_id), direction, from, shape, std::move(holder), p));
    }
    float r = part.reach;
    if (n > 1) {
        // A large unit reaches from its edge, not its centre.
        r = std::copysign(std::fabs(float(n) + std::fabs(part.reach) - 1.5f), part.reach);
        if (is_diagonal(user_dir)) r = std::copysign(std::cbrt(2.0f) * std::fabs(r), r);
    }
    shape.distance = r;
    return push_command(iface, node,
                        iface.step(view_id(u.unit_id), direction, from, shape, std::move(holder), std::nullopt));
}

} // namespace

// ---- step_t ----

void step_t::prepare(play_context_t&, action_t&, double, timing_t& timing) const
{
    timing.step = true;
}

void step_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
                 bool flight_motion) const
{
    if (flight_motion) return;
    double end = 0.0;
    switch (end_point) {
    case 1: end = timing.at(10) + timing.at(2); break;
    case 2: end = timing.at(7); break;
    case 3: end = timing.at(3); break;
    default: end = timing.at(9); break;
    }
    end = std::min(end + end_offset, timing.at(9));
    const double back_at = std::max(0.0, end - at);
    move_iface_t& iface = *context.iface;
    const user_t& user = action.user;
    if (group.on_user) {
        const driver::node_ptr n =
            step_unit(*this, iface, nodes.main, user,
                      {.direction = user.dir, .holder = action.warp, .back_at = back_at, .user_dir = user.dir});
        push_wait_time(iface, n, 0.1);
    }
    std::optional<float_point_t> toward;
    if (toward_user) toward = centre_of(user.area2);
    for (const subject_t& s : action.subjects) {
        if (!group.selects(s)) continue;
        std::optional<float_point_t> point = toward;
        // Sizes differ: aim the subject's corner so that its centre goes where the user's would.
        const std::int32_t grown = size_of(s) - size_of(user);
        if (point && grown != 0) {
            point->x -= float(grown) * 0.5f;
            point->z -= float(grown) * 0.5f;
        }
        step_unit(*this, iface, nodes.main, s,
                  {.direction = opposite(user.dir), .target = point, .back_at = back_at, .user_dir = user.dir});
    }
}

// ---- user_move_t ----

void user_move_t::prepare(play_context_t&, action_t& action, double, timing_t& timing) const
{
    const float_point_t from = centre_of(action.user.area), to = centre_of(action.user.area2);
    // Half a second a cell.
    const double d = std::hypot(double(to.x) - double(from.x), double(to.z) - double(from.z)) * 0.5;
    if (!(d > 0.0)) return;
    const double ninth = timing.at(9);
    timing.entry[10] = d;
    timing.entry[5] = timing.at(1);
    for (const int k : {1, 2, 3, 4, 9})
        timing.entry[std::size_t(k - 1)] += d;
    timing.delay = std::make_shared<timing_t::delay_t>(timing_t::delay_t{d, ninth, text_t("READY")});
}

void user_move_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at,
                      const timing_t& timing, bool flight_motion) const
{
    if (flight_motion) return;
    double arrival = 0.0;
    switch (arrive_point) {
    case 0: arrival = 0.0; break;
    case 1: arrival = timing.at(1); break;
    case 2: arrival = timing.at(2); break;
    case 3: arrival = timing.at(7); break;
    case 4: arrival = timing.at(3); break;
    default: arrival = timing.at(9); break;
    }
    const double d = std::max(0.0, std::min(arrival + arrive_offset, timing.at(9)) - at);
    move_iface_t& iface = *context.iface;
    const user_t& user = action.user;
    const std::int32_t id = view_id(user.unit_id);
    const bool player = (user.party_flags & 1) != 0;
    if (player) push_command(iface, nodes.main, iface.follow_actor(id));
    for (const auto& [unit, carried] : action.pushed_units)
        push_command(iface, nodes.main, iface.move2(view_id(unit), low_corner(carried.area2), -1, d, false));
    push_command(iface, nodes.main, iface.move2(id, low_corner(user.area2), -1, d, option));
    if (!player) return;
    const driver::node_ptr n = push_command(iface, nodes.main, iface.clear_held_object());
    push_command(iface, n, iface.camera_to_rect(id, rect_of(user.area2), nan_double));
}

// ---- blow_t ----

namespace {

// How one knocked unit flies: the share of its flight before the crash, and the flight time.
struct flight_share_t {
    double ratio = 1.0, flight = 0.0;
};

// A unit that was stopped or did not move bumps for a moment; any other flies from `a` to `b`
// and meets the obstacle at `o` where the two distances say.
flight_share_t flight_share(const blow_t& part, const collision_t* linked, grid_point_t a, grid_point_t b,
                            grid_point_t o, double bump)
{
    if (linked && (linked->stuck != 0 || a == b)) return {1.0, bump + part.flight_of(cells_between(a, b))};
    const double to_a = squared_cells(a, o), to_b = squared_cells(b, o);
    const double ratio = to_a + to_b == 0.0 ? 1.0 : to_a / (to_a + to_b);
    return {ratio, part.flight_of(cells_between(a, b))};
}

// The knock of one unit from where the run's direction now points; a unit that moved turns the
// direction its way.
void blow_unit(const blow_t& part, move_iface_t& iface, const node_ptr& node, const pre_unit_t& u,
               const pre_subject_t& links, std::int32_t& dir)
{
    const grid_point_t start = low_corner(u.area), end = low_corner(u.area2);
    if (!(start == end)) dir = direction_of_offset(end.x - start.x, end.z - start.z);
    const double f = offset_length(dir) * double(part.bump_scale) * 0.05 + part.flight_of(cells_between(start, end));
    const std::int32_t id = view_id(u.unit_id);
    const collision_t* linked = links.detail.get();
    if (linked && (linked->stuck != 0 || start == end)) {
        node_ptr n = node;
        if (part.turn_to_facing)
            n = push_command(iface, n, iface.set_facing(id, std::uint32_t(links.turn_dir), false, false));
        const step_shape_t bump{2.0f, nan_float, f, f + part.settle, 0.1, part.bump_scale};
        push_command(iface, n, iface.step(id, dir, rect_of(u.area2), bump, nullptr, std::nullopt));
        return;
    }
    push_command(iface, node, iface.move2(id, end, part.turn_to_facing ? links.turn_dir : -1, f, false));
}

} // namespace

void blow_t::prepare(play_context_t&, action_t& action, double, timing_t& timing) const
{
    const double bump = offset_length(action.user.dir) * double(bump_scale) * 0.05;
    for (const subject_t& s : action.subjects) {
        double e = 0.0;
        grid_point_t a = low_corner(s.area), b = low_corner(s.area2);
        const collision_t* linked = s.detail.get();
        // Each link is hit once the one before it has crashed and settled.
        for (pileup_t* p = s.next.get(); p; p = p->next.get()) {
            const flight_share_t share = flight_share(*this, linked, a, b, low_corner(p->area), bump);
            p->flight_time = share.flight;
            p->crash_ratio = share.ratio;
            p->crash_time = e + share.flight * share.ratio;
            e = p->crash_time + settle;
            p->end_time = e - share.flight * 0.05;
            a = low_corner(p->area);
            b = low_corner(p->area2);
            linked = p->detail.get();
        }
        if (!s.next && linked) {
            const flight_share_t share = flight_share(*this, linked, a, b, low_corner(linked->area), bump);
            e = share.ratio * share.flight + settle;
        }
        timing.entry[3] += e;
        timing.entry[8] += e;
    }
}

void blow_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                 bool) const
{
    move_iface_t& iface = *context.iface;
    std::int32_t dir = action.user.dir;
    for (const subject_t& s : action.subjects) {
        if (s.area == s.area2 && !s.detail)
            push_command(iface, nodes.main,
                         iface.set_facing(view_id(s.unit_id), std::uint32_t(s.turn_dir), false, false));
        else
            blow_unit(*this, iface, nodes.main, s, s, dir);
        for (const pileup_t* p = s.next.get(); p; p = p->next.get()) {
            node_ptr from = nodes.main;
            // A link that is hit later starts when it is hit, with the thud of the crash.
            if (p->end_time > DBL_EPSILON) {
                from = push_wait_time(iface, from, p->end_time);
                from = push_command(iface, from, iface.play_se("sb005", 1.0f));
            }
            blow_unit(*this, iface, from, *p, *p, dir);
        }
    }
}

// ---- recipro_t ----

void recipro_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                    bool flight_motion) const
{
    if (flight_motion) return;
    const user_t& user = action.user;
    float_point_t point = toward == 1 ? centre_of(action.use_area) : stratum::point_to_float(low_corner(user.area2));
    if (!std::isnan(offset_x)) point.x += offset_x;
    if (!std::isnan(offset_z)) point.z += offset_z;
    move_iface_t& iface = *context.iface;
    push_command(iface, nodes.main,
                 iface.recipro(view_id(user.unit_id), low_corner(user.area2), point, time_a, time_b, time_c));
}

// ---- warp_t ----

void warp_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                 bool) const
{
    if (mode != 1 && mode != 2) return;
    move_iface_t& iface = *context.iface;
    node_ptr n = nodes.main;
    for (const subject_t* s : action.struck) {
        if (!s) continue;
        const std::int32_t id = view_id(s->unit_id);
        const grid_point_t cell = low_corner(s->area2);
        const stratum::grid_rect_t end = rect_of(s->area2);
        if (mode == 2 && (s->party_flags & 1)) {
            n = push_command(iface, n, iface.clear_held_object());
            n = push_command(iface, n, iface.camera_to_rect(id, {cell.x, cell.z, cell.x + 1, cell.z + 1}, nan_double));
        }
        // The units that went with it land first.
        for (const auto& [unit, areas] : s->moved_units)
            n = push_command(iface, n, iface.place_actor(view_id(unit), low_corner(areas.second)));
        n = push_command(iface, n, iface.place_actor(id, cell));
        if (mode == 2) {
            n = push_command(iface, n, iface.subside(id, 1.0));
            n = push_wait_time(iface, n, 0.05);
            n = push_command(iface, n, iface.play_effect_info(41, end, id, end));
            n = push_command(iface, n, iface.play_effect_info(40, end, id, end));
        } else {
            n = push_command(iface, n, iface.play_effect_info(41, end, id, end));
            n = push_command(iface, n, iface.launch(id));
        }
    }
}

// ---- Makers ----

part_ptr make_step(part_args_t& a)
{
    auto p = std::make_shared<step_t>();
    p->offset_a = a.real_float(0.0f);
    p->offset_b = a.real_float(nan_float);
    p->step_time = a.real(0.1);
    p->length = a.real(nan_double);
    p->end_offset = a.real(0.25);
    p->end_point = a.integer(1);
    p->reach = a.real_float(0.45f);
    p->group.on_user = a.flag(21);
    p->group.on_targets = a.flag(22);
    p->group.on_answered = a.flag(26) && a.flag(22);
    p->group.on_struck = a.flag(16) && a.flag(22);
    // Named by none of its own bits the step is the user's, unless the targets are named.
    if (!p->group.on_user && !p->group.on_answered && !p->group.on_struck) p->group.on_user = !p->group.on_targets;
    p->toward_user = a.flag(23);
    return p;
}

part_ptr make_user_move(part_args_t& a)
{
    auto p = std::make_shared<user_move_t>();
    p->arrive_point = a.integer(1);
    p->arrive_offset = a.real(0.0);
    p->option = a.boolean(false);
    return p;
}

part_ptr make_blow(part_args_t& a)
{
    auto p = std::make_shared<blow_t>();
    p->seconds_per_cell = double(a.real_float(0.0f));
    p->turn_to_facing = a.boolean(false);
    p->cube_root = a.boolean(false);
    return p;
}

part_ptr make_recipro(part_args_t& a)
{
    auto p = std::make_shared<recipro_t>();
    p->toward = a.integer(0);
    p->time_a = a.real(0.0);
    p->time_b = a.real(0.0);
    p->time_c = a.real(0.0);
    p->offset_x = a.real_float(0.0f);
    p->offset_z = a.real_float(0.0f);
    return p;
}

part_ptr make_warp(part_args_t& a)
{
    auto p = std::make_shared<warp_t>();
    p->mode = a.unsigned_integer(0);
    return p;
}

} // namespace halvex::battle::act::parts
