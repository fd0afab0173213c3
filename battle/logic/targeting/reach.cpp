#include "battle/logic/targeting/reach.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace halvex::battle::logic {

namespace {

using floor_point_t = stratum::grid_point_t;

constexpr std::int32_t own_attack_range = 0x22FFFFFF;
using info::skillinf_t;

bool unset_point(const floor_point_t& p)
{
    return p.x == INT_MIN || p.z == INT_MIN;
}

// The floor cells as the reach reads them; outside the floor, unset points included, every
// cell is closed, no wall and in no area.
struct floor_view_t {
    const stratum::floor_t* floor;
    bool inside(const floor_point_t& p) const
    {
        return floor && floor->map && p.x >= 0 && p.z >= 0 && p.x < floor->width && p.z < floor->height;
    }
    bool wall(const floor_point_t& p) const { return inside(p) && floor->tile_at(p).kind == ROGUE::tile_rock; }
    bool open(const floor_point_t& p) const
    {
        if (!inside(p)) return false;
        const ROGUE::TileInfo t = floor->tile_at(p);
        return t.kind != ROGUE::tile_rock && t.carved;
    }
    std::int32_t area(const floor_point_t& p) const
    {
        return inside(p) ? floor->area_at_index(p.x + floor->width * p.z) : -1;
    }
    bool passage(const floor_point_t& p) const { return inside(p) && !wall(p) && area(p) < 0; }
};

// Points moved by an offset; false when the result leaves the coordinate range.
bool shifted_point(const floor_point_t& p, std::int64_t dx, std::int64_t dz, floor_point_t& out)
{
    const std::int64_t x = p.x + dx, z = p.z + dz;
    if (x <= INT_MIN || x > INT_MAX || z <= INT_MIN || z > INT_MAX) return false;
    out = {std::int32_t(x), std::int32_t(z)};
    return true;
}

bool in_rect(const area_t& r, const floor_point_t& p)
{
    return p.x >= r[0] && p.x < r[2] && p.z >= r[1] && p.z < r[3];
}

// The rectangle grown on every side, kept wide so that unset edges cannot overflow.
struct wide_rect_t {
    std::int64_t l, t, r, b;
};
wide_rect_t grown_wide(const area_t& a, std::int64_t m)
{
    return {a[0] - m, a[1] - m, a[2] + m, a[3] + m};
}
bool overlaps(const area_t& a, const wide_rect_t& b)
{
    return a[0] < b.r && b.l < a[2] && a[1] < b.b && b.t < a[3];
}

std::int64_t axis_gap(std::int64_t l0, std::int64_t r0, std::int64_t l1, std::int64_t r1)
{
    return std::max<std::int64_t>({0, l1 - (r0 - 1), l0 - (r1 - 1)});
}

std::uint64_t cell_key(const floor_point_t& p)
{
    return (std::uint64_t(std::uint32_t(p.z)) << 32) | std::uint32_t(p.x);
}

// Cells of `list` joined to the rectangle through their eight neighbours, pass by pass; `first`
// (a carried unit's cell) is taken before the passes. Sorted in grid order.
cell_list_t flood(const cell_list_t& list, const area_t& rect, const floor_point_t* first)
{
    std::unordered_set<std::uint64_t> taken;
    std::vector<bool> done(list.size(), false);
    cell_list_t out;
    const auto take = [&](std::size_t i) {
        done[i] = true;
        taken.insert(cell_key(list[i]));
        out.push_back(list[i]);
    };
    if (first)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!done[i] && list[i] == *first) take(i);
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (done[i]) continue;
            bool joined = false;
            for (std::uint32_t d = 0; d < 8 && !joined; ++d) {
                const stratum::grid_offset_t s = stratum::dir_offset(d);
                floor_point_t n;
                if (!shifted_point(list[i], s.dx, s.dz, n)) continue;
                joined = in_rect(rect, n) || taken.contains(cell_key(n));
            }
            if (joined) {
                take(i);
                again = true;
            }
        }
    }
    sort_cells(out);
    return out;
}

double squared_distance_to(const floor_point_t& c, double px, double pz)
{
    const double dx = c.x - px, dz = c.z - pz;
    return dx * dx + dz * dz;
}

void sort_by_distance(cell_list_t& cells, double px, double pz)
{
    std::stable_sort(cells.begin(), cells.end(), [&](const floor_point_t& a, const floor_point_t& b) {
        return squared_distance_to(a, px, pz) < squared_distance_to(b, px, pz);
    });
}

// The walk of a line-blocked range: a cell stays while a neighbour leads back toward the unit
// over open cells; the first cell that fails cuts the rest.
cell_list_t line_walk(const cell_list_t& sorted, const floor_view_t& fv, const area_t& rect, bool connected,
                      bool carried)
{
    cell_list_t kept;
    std::unordered_set<std::uint64_t> kept_keys;
    for (const floor_point_t& c : sorted) {
        bool ok = false;
        for (std::uint32_t d = 0; d < 8 && !ok; ++d) {
            const stratum::grid_offset_t s = stratum::dir_offset(d);
            floor_point_t n, far;
            if (!shifted_point(c, s.dx, s.dz, n) || !fv.open(n)) continue;
            if (in_rect(rect, n)) {
                ok = true;
            } else if (shifted_point(c, 2 * s.dx, 2 * s.dz, far) && fv.open(far)) {
                ok = !connected || kept_keys.contains(cell_key(n));
            }
        }
        if (!ok) {
            if (kept.empty() && connected && carried && in_rect(rect, c)) kept.push_back(c);
            break;
        }
        kept.push_back(c);
        kept_keys.insert(cell_key(c));
    }
    return kept;
}

std::shared_ptr<unit::unit_t> carrier_of(const unit::unit_t& unit)
{
    const std::shared_ptr<unit::hug_t> link = unit.hugged_in_link();
    return link ? link->carrier_unit() : nullptr;
}

std::shared_ptr<unit::unit_t> partner_of(const unit::unit_t& unit)
{
    if (auto carrier = carrier_of(unit)) return carrier;
    return unit.hug ? unit.hug->carried_unit() : nullptr;
}

bool shares_side(const unit::unit_t& a, const unit::unit_t& t)
{
    return (ally_byte(a) && ally_byte(t)) || (hostile_byte(a) && hostile_byte(t));
}

bool opposite_sides(const unit::unit_t& a, const unit::unit_t& t)
{
    return (ally_byte(a) && hostile_byte(t)) || (hostile_byte(a) && ally_byte(t));
}

bool claims_exemption(const unit::unit_t& t)
{
    return dynamic_cast<const unit::enemy_unit_t*>(&t) && t.holds_special_condition();
}

bool any_side_flag(const unit::unit_t& t)
{
    return current_info(t).inert();
}

std::vector<std::weak_ptr<meddling_treatment_t>>& treatment_stack()
{
    static std::vector<std::weak_ptr<meddling_treatment_t>> stack;
    while (!stack.empty() && stack.back().expired())
        stack.pop_back();
    return stack;
}

bool passage_line_open(const area_t& near, const area_t& far, const floor_view_t& fv)
{
    if ((far[0] <= near[0] && near[2] <= far[2]) || (far[1] <= near[1] && near[3] <= far[3])) return true;
    if (std::max(axis_gap(near[0], near[2], far[0], far[2]), axis_gap(near[1], near[3], far[1], far[3])) <= 1)
        return true;
    const std::int64_t dx = std::int64_t(far[0]) - near[0], dz = std::int64_t(far[1]) - near[1];
    if (std::llabs(dx) != std::llabs(dz)) return false;
    // Centres doubled, so that the direction is taken between whole numbers.
    const std::int64_t cx = (std::int64_t(far[0]) + far[2]) - (std::int64_t(near[0]) + near[2]);
    const std::int64_t cz = (std::int64_t(far[1]) + far[3]) - (std::int64_t(near[1]) + near[3]);
    const int dir = stratum::angle_to_dir(std::atan2(float(cz), float(cx)) + float(M_PI / 2));
    const stratum::grid_offset_t s = stratum::dir_offset(dir < 0 ? 8u : std::uint32_t(dir));
    floor_point_t c{near[0], near[1]};
    for (std::int64_t i = 0; i + 1 < std::llabs(dx); ++i) {
        if (!shifted_point(c, s.dx, s.dz, c) || !fv.open(c)) return false;
    }
    return true;
}

bool reserved_range(std::int32_t id)
{
    return id >= 0x220000F0 && id <= 0x220000FC;
}

} // namespace

bool grid_before(const stratum::grid_point_t& a, const stratum::grid_point_t& b)
{
    return a.z != b.z ? a.z < b.z : a.x < b.x;
}

void sort_cells(cell_list_t& cells)
{
    std::sort(cells.begin(), cells.end(), grid_before);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

bool has_cell(const cell_list_t& sorted, const stratum::grid_point_t& cell)
{
    return std::binary_search(sorted.begin(), sorted.end(), cell, grid_before);
}

const stratum::floor_t* floor_of(const unit::unit_t& unit)
{
    return unit.world ? unit.world->floor_grid() : nullptr;
}

bool is_carried(const unit::unit_t& unit)
{
    return unit.hugged_in_link() && !unit.hug;
}

void add_carrier_cell(cell_list_t& cells, const unit::unit_t& unit)
{
    const std::shared_ptr<unit::unit_t> carrier = carrier_of(unit);
    if (!carrier || !carrier->hug) return;
    sort_cells(cells);
    const floor_point_t cell{carrier->area()[0], carrier->area()[1]};
    const auto at = std::lower_bound(cells.begin(), cells.end(), cell, grid_before);
    if (at == cells.end() || !(*at == cell)) cells.insert(at, cell);
}

cell_list_t reach_search(const offset_list_t& offsets, const rangeinf_t* record, const stratum::floor_t* floor,
                         const unit::unit_t* unit, const area_t& rect, bool carried, bool add_carrier)
{
    cell_list_t cells;
    // One allocation for the list however long, the carrier's cell included.
    if (!unset_point({rect[0], rect[1]}) && !offsets.empty()) cells.reserve(offsets.size() + 1);
    reach_search_into(cells, offsets, record, floor, unit, rect, carried, add_carrier);
    return cells;
}

void reach_search_into(cell_list_t& cells, const offset_list_t& offsets, const rangeinf_t* record,
                       const stratum::floor_t* floor, const unit::unit_t* unit, const area_t& rect, bool carried,
                       bool add_carrier)
{
    cells.clear();
    const floor_point_t origin{rect[0], rect[1]};
    if (!unset_point(origin))
        for (const stratum::grid_offset_t& o : offsets) {
            floor_point_t c;
            if (o.dx == unset_coordinate || o.dz == unset_coordinate || !shifted_point(origin, o.dx, o.dz, c)) continue;
            cells.push_back(c);
        }
    if (carried && unit && add_carrier) add_carrier_cell(cells, *unit);
    const std::uint32_t option = record ? record->option : 0;
    if (!(option & (rangeinf_t::open_bit | rangeinf_t::line_block_bit))) {
        sort_cells(cells);
        return;
    }
    const floor_view_t fv{floor};
    const double px = (double(rect[0]) + rect[2] - 1) / 2, pz = (double(rect[1]) + rect[3] - 1) / 2;
    cell_list_t walls;
    if (option & rangeinf_t::wall_keep_bit)
        for (const floor_point_t& c : cells)
            if (std::max(axis_gap(rect[0], rect[2], c.x, c.x + 1), axis_gap(rect[1], rect[3], c.z, c.z + 1)) < 2 &&
                fv.wall(c))
                walls.push_back(c);
    const bool connected = option & rangeinf_t::connected_bit;
    if (!(option & rangeinf_t::line_block_bit)) {
        std::erase_if(cells, [&](const floor_point_t& c) { return !fv.open(c); });
    } else {
        sort_by_distance(cells, px, pz);
        cells = line_walk(cells, fv, rect, connected, carried);
    }
    if (!walls.empty()) {
        cells.insert(cells.end(), walls.begin(), walls.end());
        sort_cells(cells);
        sort_by_distance(cells, px, pz);
    }
    // A carried unit's nearest cell inside its own rectangle starts the flood of bit 8.
    const bool carried_first = carried && !cells.empty() && in_rect(rect, cells.front());
    const floor_point_t first = carried_first ? cells.front() : floor_point_t{};
    if (option & rangeinf_t::area_bit) {
        std::int32_t area = -1;
        for (std::int32_t z = rect[1]; z < rect[3]; ++z) {
            area = -1;
            for (std::int32_t x = rect[0]; x < rect[2] && area < 0; ++x)
                area = fv.area({x, z});
        }
        if (area >= 0)
            std::erase_if(cells, [&](const floor_point_t& c) { return fv.area(c) != area; });
        else
            cells = flood(cells, rect, nullptr);
    }
    if (connected) cells = flood(cells, rect, carried_first ? &first : nullptr);
    sort_cells(cells);
}

cell_list_t reach_cells_for(const range_request_t& request, const unit::unit_t& unit, bool line, std::int32_t direction,
                            bool add_carrier)
{
    const area_t rect = unit.area();
    const rangeinf_t* record = range_offsets(request, rect[2] - rect[0]);
    return reach_search(kept_sorted_offsets(record, line, direction), record, floor_of(unit), &unit, rect,
                        is_carried(unit), add_carrier);
}

cell_list_t skill_reach_cells(const unit::unit_t& unit, std::int32_t direction)
{
    return reach_cells_for(attack_range_request(unit), unit, line_flag_of(unit, unit.attack_skill().skill), direction,
                           true);
}

cell_list_t unit_reach_cells(const unit::unit_t& unit)
{
    cell_list_t cells;
    unit_reach_cells_into(cells, unit);
    return cells;
}

void unit_reach_cells_into(cell_list_t& cells, const unit::unit_t& unit)
{
    const area_t rect = unit.area();
    const rangeinf_t* record = range_offsets(attack_range_request(unit), rect[2] - rect[0]);
    const bool line = line_flag_of(unit, unit.attack_skill().skill);
    const offset_list_t& offsets = all_direction_offsets(record, line);
    if (!unset_point({rect[0], rect[1]}) && !offsets.empty()) cells.reserve(offsets.size() + 1);
    reach_search_into(cells, offsets, record, floor_of(unit), &unit, rect, is_carried(unit), true);
}

bool line_flag_of(const unit::unit_t& unit, const info::skillinf_t* attack)
{
    if (!attack) return false;
    if (attack->flag2(skillinf_t::never_line_bit)) return false;
    if (attack->flag2(skillinf_t::always_line_bit)) return true;
    return !(attack->flag(skillinf_t::plain_use_bit) || (ally_byte(unit) & 0x01) || (hostile_byte(unit) & 0x02));
}

std::vector<stratum::grid_no> cells_to_indices(const cell_list_t& cells)
{
    std::vector<stratum::grid_no> out;
    out.reserve(cells.size());
    const std::int64_t w = stratum::dimensions.width, h = stratum::dimensions.height;
    for (const floor_point_t& c : cells)
        out.push_back(c.x >= 0 && c.z >= 0 && c.x < w && c.z < h ? stratum::grid_no(c.x + w * c.z) : -1);
    std::sort(out.begin(), out.end());
    return out;
}

std::int32_t skill_reach_extent(const std::vector<unit::skill_entry_t>& entries, const unit::unit_t& unit)
{
    // Only the greatest offset counts: each range and line flag is searched once, in no order.
    struct range_key_t {
        std::int32_t id;
        bool line;
        bool operator==(const range_key_t&) const = default;
    };
    std::array<range_key_t, 16> seen;
    std::size_t seen_count = 0;
    std::int64_t value = bt_config_get_int(bt_setting::reach_least, 3);
    const std::int32_t volume = unit.current_race ? std::max(1, unit.current_race->size()) : 1;
    for (const unit::skill_entry_t& e : entries) {
        const info::skillinf_t* skill = find_skillinf_by_key(e.skill_id);
        if (!skill) continue;
        if (hostile_byte(unit) && !skill->flag(skillinf_t::other_side_bit)) continue;
        const std::int32_t id = skill->range_id();
        if (id != 0x220000F1 && id != 0x220000F2 && id != 0x220000F3 && id != 0x220000F4 && id != 0x220000FB &&
            reserved_range(id))
            return bt_config_get_int(bt_setting::reach_reserved, 10);
        if (id == own_attack_range || reserved_range(id)) continue;
        const range_key_t key{id, line_flag_of(unit, skill)};
        const auto seen_end = seen.begin() + std::ptrdiff_t(seen_count);
        if (std::find(seen.begin(), seen_end, key) != seen_end) continue;
        if (seen_count < seen.size()) seen[seen_count++] = key;
        range_request_t request;
        request.id = id;
        for (const stratum::grid_offset_t& o : all_direction_offsets(range_offsets(request, volume), key.line)) {
            if (o.dx == unset_coordinate || o.dz == unset_coordinate) continue;
            value = std::max<std::int64_t>({value, std::llabs(o.dx), std::llabs(o.dz)});
        }
    }
    if (current_info(unit).reaches_further()) value += bt_config_get_int(bt_setting::reach_far_bonus, 2);
    return std::int32_t(std::min<std::int64_t>(value, INT_MAX));
}

cell_list_t rect_cells(const area_t& rect)
{
    cell_list_t out;
    for (std::int64_t z = rect[1]; z < rect[3]; ++z)
        for (std::int64_t x = rect[0]; x < rect[2]; ++x)
            out.push_back({std::int32_t(x), std::int32_t(z)});
    return out;
}

bool marked_by_ai(const unit::unit_t& t)
{
    const ai_t* ai = t.npc_ai_if_made();
    return ai && ai->meddling;
}

bool counts_as_any_side(const unit::unit_t& unit)
{
    return any_side_flag(unit) || claims_exemption(unit);
}

bool side_test(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool f)
{
    switch (mode) {
    case 1: return shares_side(actor, target) && !f && !claims_exemption(target);
    case 2: return opposite_sides(actor, target) || f;
    case 3: return true;
    case 4: return shares_side(actor, target) || f;
    case 5: return opposite_sides(actor, target) && !f;
    case 6: return !f;
    case 7: return f;
    case 8: return opposite_sides(actor, target) && !counts_as_any_side(target);
    default: return false;
    }
}

bool target_side_ok(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode)
{
    if (!marked_by_ai(target)) return side_test(actor, target, mode, any_side_flag(target));
    const std::shared_ptr<meddling_treatment_t> r = current_treatment();
    if (r->treatment == 0) return false;
    if (!side_test(actor, target, mode, any_side_flag(target) || r->treatment == 2)) return false;
    if (r->treatment != 1) return true;
    const area_t rect = target.area();
    return std::any_of(r->path.begin(), r->path.end(), [&](stratum::grid_no n) {
        return n >= 0 && std::uint32_t(n) < stratum::dimensions.cell_count &&
               in_rect(rect, stratum::cell_point(std::uint32_t(n)));
    });
}

std::shared_ptr<meddling_treatment_t> current_treatment()
{
    auto& stack = treatment_stack();
    if (!stack.empty()) return stack.back().lock();
    return std::make_shared<meddling_treatment_t>();
}

std::shared_ptr<meddling_treatment_t> make_path_treatment(const std::deque<stratum::grid_no>& path)
{
    auto& stack = treatment_stack();
    auto r = std::make_shared<meddling_treatment_t>(meddling_treatment_t{1, path});
    stack.push_back(r);
    return r;
}

std::shared_ptr<meddling_treatment_t> blocking_treatment()
{
    auto& stack = treatment_stack();
    if (!stack.empty())
        if (auto top = stack.back().lock(); top->treatment == 3) return top;
    auto r = std::make_shared<meddling_treatment_t>(meddling_treatment_t{3, {}});
    stack.push_back(r);
    return r;
}

bool target_in_cells(const area_t& target, const unit::unit_t& actor, bool line_check, const cell_list_t& cells)
{
    // The target's cells row by row, as `rect_cells` lists them, without making the list: this
    // runs for every unit a target query looks at.
    for (std::int64_t z = target[1]; z < target[3]; ++z)
        for (std::int64_t x = target[0]; x < target[2]; ++x) {
            if (!has_cell(cells, {std::int32_t(x), std::int32_t(z)})) continue;
            if (!line_check) return true;
            const floor_view_t fv{floor_of(actor)};
            const area_t a = actor.area();
            const bool actor_in = fv.passage({a[0], a[1]}), target_in = fv.passage({target[0], target[1]});
            if (!actor_in && !target_in) return true;
            return actor_in ? passage_line_open(a, target, fv) : passage_line_open(target, a, fv);
        }
    return false;
}

bool can_target_in_cells(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool line_check,
                         const cell_list_t& cells)
{
    return target_side_ok(actor, target, mode) && target_in_cells(target.area(), actor, line_check, cells);
}

bool can_target_with_record(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool line_check,
                            bool line_flag, const rangeinf_t* record)
{
    const cell_list_t cells = reach_search(kept_sorted_offsets(record, line_flag, actor.dir), record, floor_of(actor),
                                           &actor, actor.area(), is_carried(actor), true);
    return can_target_in_cells(actor, target, mode, line_check, cells);
}

bool can_target_with_skill(const unit::unit_t& actor, const unit::unit_t& target, const info::skillinf_t& skill,
                           std::int32_t direction)
{
    return can_target_in_cells(actor, target, skill.side_mode(), skill.flag(skillinf_t::line_check_bit),
                               skill_reach_cells(actor, direction));
}

bool can_target_in_reach(const unit::unit_t& actor, const unit::unit_t& target)
{
    return can_target_in_reach(actor, target, unit_reach_cells(actor));
}

bool can_target_in_reach(const unit::unit_t& actor, const unit::unit_t& target, const cell_list_t& actor_reach)
{
    return can_target_in_cells(actor, target, 2, true, actor_reach);
}

bool unit_reaches_cell(const unit::unit_t& unit, const area_t& area)
{
    return target_in_cells(area, unit, true, skill_reach_cells(unit, unit.dir));
}

bool can_target_with_skill_reach(const unit::unit_t& actor, const unit::unit_t& target, const info::skillinf_t& skill)
{
    return can_target_in_cells(actor, target, skill.side_mode(), skill.flag(skillinf_t::line_check_bit),
                               unit_reach_cells(actor));
}

std::shared_ptr<unit::unit_t> first_target_in_reach(const unit::unit_t& actor, std::int32_t mode, bool line_check,
                                                    const cell_list_t& cells, const reach_record_t* reach,
                                                    bool use_carrier)
{
    const battle::system_t* battle = battle_of(actor);
    if (!battle) return nullptr;
    for (const auto& [id, u] : battle->units) {
        if (!u || !target_side_ok(actor, *u, mode) || !target_in_cells(u->area(), actor, line_check, cells)) continue;
        if (reach && reach->flag && !unit_within_reach(actor, *u, reach->margin, use_carrier)) continue;
        return u;
    }
    return nullptr;
}

std::shared_ptr<unit::unit_t> first_target_in_unit_reach(const unit::unit_t& actor, std::int32_t mode, bool line_check,
                                                         const reach_record_t* reach, bool use_carrier)
{
    return first_target_in_reach(actor, mode, line_check, unit_reach_cells(actor), reach, use_carrier);
}

std::shared_ptr<unit::unit_t> first_target_any(const unit::unit_t& actor)
{
    return first_target_in_reach(actor, 5, true, unit_reach_cells(actor), nullptr, false);
}

std::shared_ptr<unit::unit_t> first_target_for_range(const unit::unit_t& actor, std::int32_t mode,
                                                     std::int32_t direction, const reach_record_t* reach)
{
    return first_target_in_reach(actor, mode, true, skill_reach_cells(actor, direction), reach, is_carried(actor));
}

namespace {

template <class Test>
std::shared_ptr<unit::unit_t> target_at_cell(const unit::unit_t& actor, const floor_point_t& cell,
                                             const reach_record_t* reach, std::int32_t carrier_mode, Test&& test)
{
    const battle::system_t* battle = battle_of(actor);
    if (!battle || unset_point(cell)) return nullptr;
    const wide_rect_t around = grown_wide(actor.area(), reach ? std::max(0, reach->margin) : 0);
    for (const auto& [id, u] : battle->units) {
        if (!u) continue;
        const std::shared_ptr<unit::unit_t> partner = carrier_mode == 1 ? partner_of(*u) : nullptr;
        if (!in_rect(partner ? partner->area() : u->area(), cell)) continue;
        if (reach && reach->flag && !overlaps(u->area(), around)) continue;
        if (test(*u)) return u;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<unit::unit_t> find_target_at_cell(const unit::unit_t& actor, stratum::grid_point_t cell,
                                                  const cell_list_t& cells, const reach_record_t* reach,
                                                  std::int32_t carrier_mode)
{
    return target_at_cell(actor, cell, reach, carrier_mode, [&](const unit::unit_t& u) {
        return target_side_ok(actor, u, 2) && target_in_cells(u.area(), actor, true, cells);
    });
}

std::shared_ptr<unit::unit_t> find_target_at_cell_with_record(const unit::unit_t& actor, stratum::grid_point_t cell,
                                                              bool line_check, const rangeinf_t* record,
                                                              const reach_record_t* reach, std::int32_t carrier_mode)
{
    return target_at_cell(actor, cell, reach, carrier_mode, [&](const unit::unit_t& u) {
        return can_target_with_record(actor, u, 2, line_check, false, record);
    });
}

bool object_within_reach(const unit::unit_t& unit, const unit::object_t& object, std::int32_t margin)
{
    const wide_rect_t around = grown_wide(unit.area(), std::max(0, margin));
    const area_t o = object.area();
    if (o[0] < o[2] && o[1] < o[3]) return overlaps(o, around);
    return o[0] != INT_MIN && o[1] != INT_MIN && o[0] >= around.l && o[0] < around.r && o[1] >= around.t &&
           o[1] < around.b;
}

bool unit_within_reach(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t margin, bool use_carrier)
{
    std::shared_ptr<unit::unit_t> carrier = use_carrier ? carrier_of(other) : nullptr;
    return overlaps(carrier ? carrier->area() : other.area(), grown_wide(unit.area(), margin));
}

bool units_in_reach(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t area_number,
                    const reach_record_t& reach)
{
    if (!reach.flag && area_number != -1) {
        const area_t o = other.area();
        if (floor_view_t{floor_of(unit)}.area({o[0], o[1]}) == area_number) return true;
    }
    return overlaps(other.area(), grown_wide(unit.area(), std::max(0, reach.margin)));
}

bool any_unit_has_passive_131(const battle::system_t& battle, bool restrict)
{
    return std::any_of(battle.units.begin(), battle.units.end(), [&](const auto& entry) {
        const auto& u = entry.second;
        return u && u->has_passive(131) && (!restrict || (ally_byte(*u) & 0x02));
    });
}

} // namespace halvex::battle::logic
