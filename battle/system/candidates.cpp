// The candidate cells for things put on the floor without a given cell, and the pick of one
// of them for an object's size and kind.
#include "battle/system/cell_search.h"
#include "battle/system/system.h"

#include <algorithm>
#include <climits>

namespace halvex::battle {

namespace {

using cells_t = std::vector<std::int32_t>;

void sort_unique(cells_t& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The grid cells of a rectangle, clipped to the grid.
void add_rect_cells(const stratum::floor_t& f, std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1,
                    cells_t& out)
{
    for (std::int32_t z = std::max(z0, 0); z < std::min(z1, f.height); ++z)
        for (std::int32_t x = std::max(x0, 0); x < std::min(x1, f.width); ++x)
            out.push_back(x + z * f.width);
}

cells_t difference(const cells_t& a, const cells_t& b)
{
    cells_t out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Units of this sample leave the record's kind 0; kind 1 is the units' own.
bool unit_kind(std::int32_t kind)
{
    return kind == 0 || kind == 1;
}
bool object_kind(std::int32_t kind)
{
    return kind >= 3 && kind <= 11;
}

logic::place_args_t place_args_for(system_t* s, const info::unitinf_t& info)
{
    logic::place_args_t args;
    args.system = s;
    args.kind_id = info.key();
    args.size = unit::race_view_t::footprint(&info);
    // A unit kind of the sample leaves its type 0: it is placed as a unit all the same.
    args.mode = unit_kind(info.type()) ? logic::place_mode::unit : info.type();
    return args;
}

} // namespace

std::vector<std::int32_t> floor_cells_t::collect_candidate_cells(std::int32_t min_distance, bool avoid_player_room,
                                                                 bool open_only, bool rooms_only,
                                                                 const unit::rect_t* excluded)
{
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (!f || !f->map) return {};
    const auto player = battle_.get_player_unit();

    cells_t a;
    if (rooms_only) {
        for (const auto& r : f->rooms)
            add_rect_cells(*f, r.x0, r.z0, r.x1, r.z1, a);
    } else {
        for (std::int32_t i = 0; i < f->cell_count; ++i) {
            const ROGUE::TileInfo& t = f->map->tiles[std::size_t(i)];
            if (!t.carved) continue;
            if (open_only && (t.kind == ROGUE::tile_rock || t.reserved > 0)) continue;
            a.push_back(i);
        }
    }
    sort_unique(a);

    cells_t b;
    if (excluded) add_rect_cells(*f, (*excluded)[0], (*excluded)[1], (*excluded)[2], (*excluded)[3], b);
    if (avoid_player_room && f->room_count > 1) {
        std::int32_t room = 0;
        if (player) {
            const auto area = player->area();
            room = std::max(f->area_at_index(stratum::cell_index({area[0], area[1]})), 0);
        }
        const auto r = f->room_rect(std::uint32_t(room));
        add_rect_cells(*f, r.x0, r.z0, r.x1, r.z1, b);
    }
    for (std::int32_t room = 0; room < f->room_count; ++room)
        for (const stratum::grid_no cell : f->room_cells(std::uint32_t(room))) {
            const std::int32_t x = cell % f->width, z = cell / f->width;
            add_rect_cells(*f, x - 1, z - 1, x + 2, z + 2, b);
        }
    sort_unique(b);

    cells_t c = difference(a, b);
    constexpr std::size_t enough = 10;
    if (c.size() < enough) return {};

    if (min_distance != 0 && player) {
        const auto area = player->area();
        bool found = false;
        for (std::int32_t d = min_distance; d >= 0; --d) {
            cells_t near;
            add_rect_cells(*f, area[0] - d, area[1] - d, area[2] + d, area[3] + d, near);
            sort_unique(near);
            cells_t rest = difference(c, near);
            if (rest.size() >= enough) {
                c = std::move(rest);
                found = true;
                break;
            }
        }
        if (!found) return {};
    }

    cells_t occupied;
    for (const auto& [id, u] : battle_.units)
        if (u) {
            const auto r = u->area();
            add_rect_cells(*f, r[0], r[1], r[2], r[3], occupied);
        }
    sort_unique(occupied);
    const auto split = std::partition(c.begin(), c.end(), [&](std::int32_t cell) {
        return std::binary_search(occupied.begin(), occupied.end(), cell);
    });

    xorshift64_t g = battle_.randoms.place_random;
    g();
    shuffle_from_second(c.begin(), split, g);
    shuffle_from_second(split, c.end(), g);
    return c;
}

bool floor_cells_t::pick_candidate_cell(const info::unitinf_t& info, unit::cell_t& cell, std::int32_t& dir,
                                        std::vector<std::int32_t>& list, double ratio)
{
    if (std::uint32_t(dir) > 7u) dir = std::int32_t(uniform_below(battle_.randoms.place_random, 8));
    if (unit::cell_given(cell)) return true;
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (!f || f->width <= 0) return false;
    const logic::place_args_t args = place_args_for(&battle_, info);
    const auto try_cell = [&](std::int32_t index) {
        const unit::cell_t c{index % f->width, index / f->width};
        if (!logic::can_place_rect(c, args)) return false;
        cell = c;
        return true;
    };

    if (f->room_count >= 3 && chance64(battle_.randoms.place_random_b, ratio)) {
        std::vector<std::int32_t> counts(std::size_t(f->room_count), 0);
        const auto count_at = [&](std::int32_t x, std::int32_t z) {
            const std::int32_t room = f->area_at_index(stratum::cell_index({x, z}));
            if (room >= 0) ++counts[std::size_t(room)];
        };
        if (unit_kind(info.type())) {
            for (const auto& [id, u] : battle_.units)
                if (u) count_at(u->area()[0], u->area()[1]);
        } else if (object_kind(info.type())) {
            for (const lower_entry_t& e : battle_.lowers.entries)
                count_at(e.object->cell.x, e.object->cell.z);
        }
        const std::int32_t least = *std::min_element(counts.begin(), counts.end());
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const std::int32_t room = f->area_at_index(*it);
            if (room >= 0 && counts[std::size_t(room)] == least && try_cell(*it)) return true;
        }
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (try_cell(*it)) return true;
    return false;
}

} // namespace halvex::battle
