#include "battle/system/cell_search.h"

#include "battle/info/tables.h"
#include "battle/system/rect_open.h"
#include "battle/system/system.h"

#include <climits>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t spiral_length = 200;
// The constants as single-precision floats, so that every step stays in f32.
constexpr float half_pi = 1.5707964f;
constexpr float two_pi = 6.2831855f;

bool any_side(const info::unitinf_t* info)
{
    return unit::race_view_t::behaviour(info) & info::unitinf_t::inert_bit;
}

bool pass_through(std::int32_t kind_id)
{
    return unit::race_view_t::behaviour(info_table_find(kind_id)) & info::unitinf_t::pass_through_bit;
}

bool overlaps(const unit::rect_t& a, const unit::rect_t& b)
{
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// Off a passage, no neighbour may be a room cell; in a room, no cell of the room's list (its
// entrances) may be the cell itself or beside it.
bool clear_of_entrances(const stratum::floor_t& floor, cell_t p)
{
    const std::int32_t area = floor.area_at_index(stratum::cell_index({p.x, p.z}));
    if (area < 0) {
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && floor.area_at_index(stratum::cell_index({p.x + dx, p.z + dy})) >= 0) return false;
        return true;
    }
    for (const stratum::grid_no cell : floor.room_cells(std::uint32_t(area))) {
        const std::int32_t dx = cell % floor.width - p.x, dy = cell / floor.width - p.z;
        if (std::abs(dx) + std::abs(dy) < 2) return false;
    }
    return true;
}

// Place k of ring r >= 2, facing north (or, odd, north-east), clockwise from the cell ahead
// (the front-right corner): the right side, the back row, the left side, the front row.
cell_t ring_offset(std::int32_t r, std::int32_t k, bool odd)
{
    if (!odd) {
        if (k <= r) return {k, -r};
        k -= r;
    }
    const std::int32_t side = 2 * r;
    if (k <= side) return {r, -r + k};
    k -= side;
    if (k <= side) return {r - k, r};
    k -= side;
    if (k <= side) return {-r, r - k};
    return {-r + k - side, -r};
}

} // namespace

bool can_place_rect(cell_t cell, const place_args_t& args)
{
    system_t* s = args.system;
    if (!s || !s->floor_holder.floor) return false;
    const stratum::floor_t& floor = *s->floor_holder.floor;
    // A cell outside the floor is closed; this also keeps the sums below from overflowing.
    if (!cell_open(floor, cell.x, cell.z)) return false;
    const std::int32_t n = std::max(args.size, 1);
    const unit::rect_t rect{cell.x, cell.z, cell.x + n, cell.z + n};
    if (!rect_all_open(floor, rect)) return false;
    if (args.mode == place_mode::unit) {
        std::optional<bool> through;
        for (const auto& [id, u] : s->units) {
            if (!u || !overlaps(u->area(), rect)) continue;
            if (any_side(u->current_race)) {
                if (!through) through = pass_through(args.kind_id);
                if (*through) continue;
            }
            return false;
        }
    } else if (args.mode >= 3 && args.mode <= 11) {
        lower_index_t& lowers = s->lowers;
        if (args.objects ? lowers.any_in_rect_if(rect, args.objects) : lowers.any_in_rect(rect)) return false;
        for (const auto& [id, u] : s->units)
            if (u && any_side(u->current_race) && overlaps(u->area(), rect)) return false;
    }
    return !args.entrance_rule || clear_of_entrances(floor, cell);
}

cell_t spiral_offset(std::int32_t n, std::int32_t dir)
{
    if (std::uint32_t(dir) > 8u) return {INT_MIN, INT_MIN};
    if (n <= 0) return {0, 0};
    // The first ring facing north: ahead, right, left, back, then the diagonals in pairs; and
    // facing north-east: the diagonals, then the sides.
    static constexpr cell_t north[8] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
    static constexpr cell_t north_east[8] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    const std::int32_t d = dir % 8;
    const bool odd = d % 2 != 0;
    cell_t o;
    if (n <= 8) {
        o = (odd ? north_east : north)[n - 1];
    } else {
        // f the largest odd number with f * f <= n; the ring is (f + 1) / 2.
        std::int64_t f = std::int64_t(std::sqrt(double(n)));
        while (f * f > n)
            --f;
        while ((f + 1) * (f + 1) <= n)
            ++f;
        if (f % 2 == 0) --f;
        o = ring_offset(std::int32_t((f + 1) / 2), std::int32_t(n - f * f), odd);
    }
    for (std::int32_t turn = 0; turn < d / 2; ++turn)
        o = {-o.z, o.x};
    return o;
}

namespace {

// An unset position or direction gives the unset point, which no placement accepts.
cell_t spiral_cell(cell_t position, std::int32_t n, std::int32_t dir)
{
    const cell_t o = spiral_offset(n, dir);
    if (o.x == INT_MIN || position.x == INT_MIN || position.z == INT_MIN) return {INT_MIN, INT_MIN};
    return {position.x + o.x, position.z + o.z};
}

search_result_t first_from(std::int32_t from, cell_t position, std::int32_t dir, const place_args_t& args)
{
    for (std::int32_t i = std::max(from, 0); i < spiral_length; ++i) {
        const cell_t c = spiral_cell(position, i, dir);
        if (can_place_rect(c, args)) return {c, true};
    }
    return {position, false};
}

template <class Distance>
std::optional<cell_t> nearest_in_ring(std::int32_t from, cell_t position, std::int32_t dir, const place_args_t& args,
                                      Distance&& distance)
{
    std::optional<cell_t> best;
    std::int32_t best_d = INT_MAX;
    for (std::int32_t i = from; i < 9; ++i) {
        const cell_t c = spiral_cell(position, i, dir);
        if (!can_place_rect(c, args)) continue;
        const std::int32_t d = distance(c);
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return best;
}

} // namespace

search_result_t first_free_cell(cell_t position, std::int32_t dir, const place_args_t& args)
{
    return first_from(0, position, dir, args);
}

search_result_t best_neighbour_cell(cell_t position, std::int32_t dir, const place_args_t& args, std::int32_t start,
                                    std::optional<cell_t> target)
{
    if (target && start < 9) {
        const cell_t t = *target;
        const auto best = nearest_in_ring(start, position, dir, args, [t](cell_t c) {
            const std::int32_t dx = c.x - t.x, dz = c.z - t.z;
            return dz * dz + dx * dx;
        });
        if (best) return {*best, true};
        return first_from(9, position, dir, args);
    }
    return first_from(start, position, dir, args);
}

search_result_t nearest_free_neighbour(cell_t position, std::int32_t dir, const place_args_t& args,
                                       std::optional<cell_t> target)
{
    if (!target) return first_from(0, position, dir, args);
    const cell_t t = *target;
    const auto best = nearest_in_ring(0, position, dir, args,
                                      [t](cell_t c) { return std::max(std::abs(c.x - t.x), std::abs(c.z - t.z)); });
    if (best) return {*best, true};
    return first_from(9, position, dir, args);
}

std::int32_t direction_from_vector(float x, float y)
{
    const float angle = x == 0.0f && y == 0.0f ? std::nanf("") : std::atan2(y, x) + half_pi;
    if (std::isnan(angle)) return -1;
    float wrapped = std::fmod(angle, two_pi);
    if (wrapped < 0.0f) wrapped += two_pi;
    const float sector = wrapped * 8.0f / two_pi;
    // The default rounding mode takes halves to the even neighbour.
    const std::int32_t n = std::int32_t(std::nearbyint(sector)) % 8;
    return n < 0 ? n + 8 : n;
}

} // namespace halvex::battle::logic
