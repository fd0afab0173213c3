#include "battle/system/cell_search.h"

#include "battle/system/system.h"

#include <climits>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t spiral_length = 200;
// The constants as single-precision floats, so that every step stays in f32.
constexpr float half_pi = 1.5707964f;
constexpr float two_pi = 6.2831855f;

bool built_in_place_test(cell_t cell, const place_args_t& args)
{
    system_t* s = args.system;
    if (!s || !s->floor_holder.floor) return false;
    const stratum::floor_t& floor = *s->floor_holder.floor;
    const std::int32_t n = std::max(args.size, 1);
    for (std::int32_t z = cell.z; z < cell.z + n; ++z)
        for (std::int32_t x = cell.x; x < cell.x + n; ++x) {
            if (x < 0 || z < 0 || x >= floor.width || z >= floor.height) return false;
            const ROGUE::TileInfo t = floor.tile_at({x, z});
            if (!t.carved || t.kind == ROGUE::tile_rock) return false;
        }
    const unit::rect_t area{cell.x, cell.z, cell.x + n, cell.z + n};
    const auto allowed = [&](const unit::object_t& o) { return args.filter && args.filter(o); };
    for (const auto& [id, u] : s->units) {
        if (!u || id == args.id || allowed(*u)) continue;
        const unit::rect_t a = u->area();
        if (a[0] < area[2] && area[0] < a[2] && a[1] < area[3] && area[1] < a[3]) return false;
    }
    const bool objects_block = args.strict || (args.kind >= 3 && args.kind <= 11);
    if (objects_block &&
        s->lowers.any_in_rect_if(area, [&](const unit::lower_t& o) { return o.id != args.id && !allowed(o); }))
        return false;
    return true;
}

place_test_t* place_test = nullptr;

// Ring k >= 2 from its top-left corner, clockwise.
cell_t ring_offset(std::int32_t n)
{
    std::int32_t k = 2, first = 9;
    while (n >= first + 8 * k) {
        first += 8 * k;
        ++k;
    }
    std::int32_t i = n - first;
    const std::int32_t side = 2 * k;
    if (i < side) return {-k + i, -k};
    i -= side;
    if (i < side) return {k, -k + i};
    i -= side;
    if (i < side) return {k - i, k};
    i -= side;
    return {-k, k - i};
}

} // namespace

void set_place_test(place_test_t* test)
{
    place_test = test;
}

bool can_place_rect(cell_t cell, const place_args_t& args)
{
    return place_test ? place_test->can_place(cell, args) : built_in_place_test(cell, args);
}

cell_t spiral_offset(std::int32_t n, std::int32_t dir)
{
    if (std::uint32_t(dir) > 8u) return {INT_MIN, INT_MIN};
    if (n <= 0) return {0, 0};
    if (n >= 9) return ring_offset(n);
    static constexpr cell_t even[8] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, -1}};
    static constexpr cell_t odd[8] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const std::int32_t d = (dir + 4) % 8;
    const cell_t o = (d % 2 == 0 ? even : odd)[n - 1];
    switch (d / 2) {
    case 1: return {-o.z, o.x};
    case 2: return {-o.x, -o.z};
    case 3: return {o.z, -o.x};
    default: return o;
    }
}

namespace {

cell_t spiral_cell(std::int32_t n, cell_t centre, std::int32_t dir)
{
    const cell_t o = spiral_offset(n, dir);
    return {centre.x + o.x, centre.z + o.z};
}

search_result_t first_from(std::int32_t from, cell_t position, std::int32_t dir, const place_args_t& args)
{
    for (std::int32_t i = std::max(from, 0); i < spiral_length; ++i) {
        const cell_t c = spiral_cell(i, position, dir);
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
        const cell_t c = spiral_cell(i, position, dir);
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
