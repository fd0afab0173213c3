#include "battle/logic/movement/repositioning.h"

#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/system/system.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t spiral_limit = 99, ring_limit = 7;
constexpr grid_cell_t off_floor{INT_MIN, INT_MIN};

class unit_id_order_t final : public valet_order_key_t {
public:
    std::pair<bool, std::int32_t> key(const unit::unit_t& valet) override { return {false, valet.id}; }
} unit_id_order;
seams::slot_t<valet_order_key_t> installed_order_key(unit_id_order);

// The run's saved formation knows a valet by its party id.
std::int32_t formation_key(const unit::unit_t& u)
{
    const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&u);
    return valet ? valet->valet_id : u.id;
}

std::int32_t mod8(std::int32_t v)
{
    return ((v % 8) + 8) % 8;
}

struct placed_member_t {
    std::shared_ptr<unit::unit_t> unit;
    std::int32_t dir = 0;
    grid_cell_t cell;
    bool held = false;
    bool pending = false;
    grid_cell_t candidate{};
};

// The planning moves the valets for real, so that each blocks the next; they all go back when
// it ends.
class planner_t {
public:
    planner_t(system_t& system, unit::unit_t& player, std::map<std::int32_t, valet_place_t>& plan)
        : system_(system), player_(player), plan_(plan), centre_(cell_of(player)), facing_(player.dir)
    {
    }
    ~planner_t()
    {
        for (const placed_member_t& m : members) {
            move_unit_to(*m.unit, m.cell);
            m.unit->dir = m.dir;
        }
    }
    planner_t(const planner_t&) = delete;
    planner_t& operator=(const planner_t&) = delete;

    void collect();
    void restore_saved();
    void order_candidates(bool file);
    void cut_and_lift();
    void place_formation();
    void place_file();
    void place_leftovers();

    bool free(grid_cell_t c) const { return cell_passable_free(system_, c); }
    void place(placed_member_t& m, grid_cell_t c, std::int32_t dir)
    {
        move_unit_to(*m.unit, c);
        m.unit->dir = dir;
        m.pending = false;
        plan_[m.unit->id] = {dir, c.x, c.y};
    }
    // The first free cell of the spiral around `centre`, past the centre itself.
    bool place_on_spiral(placed_member_t& m, grid_cell_t centre, std::int32_t dir);
    bool ring_place(placed_member_t& m, grid_cell_t reference, grid_cell_t centre);

    std::vector<placed_member_t> members;
    std::vector<grid_cell_t> candidates;

private:
    system_t& system_;
    unit::unit_t& player_;
    std::map<std::int32_t, valet_place_t>& plan_;
    grid_cell_t centre_;
    std::int32_t facing_;
};

void planner_t::collect()
{
    for (const auto& [id, u] : system_.units) {
        if (!u || !(ally_byte(*u) & 0x02) || u->hp() < 1.0) continue;
        const bool held = holds_hug(*u) || (u->hugged_in_link() && hug_partner(*u));
        members.push_back({u, u->dir, cell_of(*u), held});
    }
    std::stable_sort(members.begin(), members.end(), [](const placed_member_t& a, const placed_member_t& b) {
        return valet_order_key(*a.unit) < valet_order_key(*b.unit);
    });
}

void planner_t::restore_saved()
{
    for (placed_member_t& m : members)
        if (!m.held) {
            move_unit_to(*m.unit, off_floor);
            m.pending = true;
        }
    const data::pair_map_t& saved = data::dungeon_run_record()->ensure_decoded().run_map;
    const std::int32_t width = system_.floor_holder.floor ? system_.floor_holder.floor->width : 0;
    for (placed_member_t& m : members) {
        const auto it = saved.find(formation_key(*m.unit));
        if (!m.pending || it == saved.end() || width <= 0) continue;
        const auto index = std::int32_t(it->second.first);
        const grid_cell_t cell{index % width, index / width};
        if (free(cell))
            place(m, cell, it->second.second);
        else
            place_on_spiral(m, cell, it->second.second);
    }
    for (placed_member_t& m : members)
        if (m.pending) place_on_spiral(m, centre_, facing_);
}

void planner_t::order_candidates(bool file)
{
    const auto by = [&](auto key) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const grid_cell_t& a, const grid_cell_t& b) { return key(a) < key(b); });
    };
    if (!file) {
        switch (facing_) {
        case 0: by([](grid_cell_t c) { return std::pair{c.x, 0}; }); break;
        case 1: by([](grid_cell_t c) { return std::pair{c.x, c.y}; }); break;
        case 2: by([](grid_cell_t c) { return std::pair{c.y, 0}; }); break;
        case 3: by([](grid_cell_t c) { return std::pair{c.y, -c.x}; }); break;
        case 4: by([](grid_cell_t c) { return std::pair{-c.x, 0}; }); break;
        case 5: by([](grid_cell_t c) { return std::pair{-c.x, -c.y}; }); break;
        case 6: by([](grid_cell_t c) { return std::pair{-c.y, 0}; }); break;
        case 7: by([](grid_cell_t c) { return std::pair{-c.y, c.x}; }); break;
        default: break;
        }
        return;
    }
    // Nearest first, then by the angle off the facing in 15-degree steps, counter-clockwise
    // of the facing before clockwise.
    const double facing_deg = 45.0 * facing_;
    const auto key = [&](grid_cell_t c) {
        const double dx = c.x - centre_.x, dy = c.y - centre_.y;
        double deg = std::atan2(dy, dx) * 180.0 / std::numbers::pi + 90.0;
        double diff = std::fmod(deg - facing_deg + 540.0, 360.0) - 180.0;
        return std::tuple{chebyshev(c, centre_), std::nearbyint(std::abs(diff) / 15.0), diff};
    };
    by(key);
}

void planner_t::cut_and_lift()
{
    const std::size_t kept = std::min(members.size(), candidates.size());
    members.resize(kept);
    candidates.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        members[i].candidate = candidates[i];
        if (members[i].held) continue;
        move_unit_to(*members[i].unit, off_floor);
        members[i].pending = true;
    }
}

void planner_t::place_formation()
{
    std::vector<placed_member_t*> order;
    for (placed_member_t& m : members)
        order.push_back(&m);
    const auto side = [&](const placed_member_t* m) {
        const area_t here{m->cell.x, m->cell.y, m->cell.x + m->unit->size, m->cell.y + m->unit->size};
        return mod8(centre_direction(player_.area(), here) - facing_ - 4);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const placed_member_t* a, const placed_member_t* b) { return side(a) < side(b); });
    static constexpr std::int32_t retry_turns[8] = {0, 6, 2, 5, 3, 7, 1, 4};
    std::int32_t sign = 1;
    grid_cell_t previous = centre_;
    for (std::size_t i = 0; i < order.size(); ++i) {
        placed_member_t& m = *order[i];
        const grid_cell_t target = candidates[i];
        if (m.pending && free(target)) place(m, target, facing_);
        if (m.pending) {
            bool found = false;
            grid_cell_t best{};
            for (const std::int32_t k : retry_turns) {
                const grid_cell_t step = dir_step(mod8(facing_ + sign * k));
                const grid_cell_t c{target.x + step.x, target.y + step.y};
                if (free(c) && (!found || chebyshev(c, centre_) < chebyshev(best, centre_))) {
                    best = c;
                    found = true;
                }
            }
            if (found) {
                place(m, best, facing_);
                sign = -sign;
            }
        }
        if (m.pending && !ring_place(m, centre_, previous) && !ring_place(m, target, centre_))
            ring_place(m, centre_, target);
        if (!m.pending) previous = cell_of(*m.unit);
    }
}

void planner_t::place_file()
{
    static constexpr std::int32_t turns[8] = {0, 7, 1, 6, 2, 5, 3, 4};
    const grid_cell_t ahead = dir_step(facing_);
    const double ahead_length = std::hypot(double(ahead.x), double(ahead.y));
    const auto off_line = [&](grid_cell_t c) {
        if (ahead_length == 0.0) return 0.0;
        return std::abs(double(c.x - centre_.x) * ahead.y - double(c.y - centre_.y) * ahead.x) / ahead_length;
    };
    grid_cell_t anchor = centre_;
    for (placed_member_t& m : members) {
        if (!m.pending) {
            if (chebyshev(m.cell, anchor) <= 1) anchor = m.cell;
            continue;
        }
        bool found = false;
        grid_cell_t best{};
        double best_cost = 0.0;
        for (std::int32_t k = 0; k < 8; ++k) {
            const grid_cell_t step = dir_step(mod8(facing_ + turns[k]));
            const grid_cell_t c{anchor.x + step.x, anchor.y + step.y};
            if (!free(c)) continue;
            const double w = (k + 1) / 2 * 0.25 * std::sqrt(4.1);
            const double cost = off_line(c) + w * w;
            if (!found || cost < best_cost) {
                best = c;
                best_cost = cost;
                found = true;
            }
        }
        if (!found) continue;
        place(m, best, facing_);
        anchor = best;
    }
}

void planner_t::place_leftovers()
{
    for (placed_member_t& m : members)
        if (m.pending) place_on_spiral(m, m.candidate, facing_);
}

bool planner_t::place_on_spiral(placed_member_t& m, grid_cell_t centre, std::int32_t dir)
{
    for (std::int32_t i = 1; i <= spiral_limit; ++i) {
        const grid_cell_t c = spiral_cell(i, centre, facing_);
        if (free(c)) {
            place(m, c, dir);
            return true;
        }
    }
    return false;
}

bool planner_t::ring_place(placed_member_t& m, grid_cell_t reference, grid_cell_t centre)
{
    for (std::int32_t r = 1; r <= ring_limit; ++r) {
        bool found = false;
        grid_cell_t best{};
        std::int32_t best_distance = 0;
        for (std::int32_t y = centre.y - r; y <= centre.y + r; ++y)
            for (std::int32_t x = centre.x - r; x <= centre.x + r; ++x) {
                const grid_cell_t c{x, y};
                if (chebyshev(c, centre) != r || !free(c)) continue;
                const std::int32_t d = std::abs(x - reference.x) + std::abs(y - reference.y);
                if (!found || d < best_distance) {
                    best = c;
                    best_distance = d;
                    found = true;
                }
            }
        if (found) {
            place(m, best, facing_);
            return true;
        }
    }
    return false;
}

// The candidate cells in the query's order: every reach cell of the range the effect names.
std::vector<stratum::grid_point_t> candidate_cells(const info::skillinf_t& effect, const unit::unit_t& player)
{
    info::skillinf_t query = effect;
    query.set_range_id(effect.param(0));
    query.set_random_source_id(repos_area_id);
    std::vector<stratum::grid_point_t> cells;
    for (const target_group_t& group : skill_targets_preview(query, player, player.dir).groups)
        cells.insert(cells.end(), group.cells.begin(), group.cells.end());
    return cells;
}

bool plan_valets(system_t& system, const info::skillinf_t& effect, unit::unit_t& player,
                 std::map<std::int32_t, valet_place_t>& plan)
{
    planner_t planner(system, player, plan);
    planner.collect();
    if (effect.param(0) == repos_restore_mode) {
        planner.restore_saved();
        return true;
    }
    for (const stratum::grid_point_t& c : candidate_cells(effect, player))
        planner.candidates.push_back({c.x, c.z});
    if (planner.candidates.empty()) return false;

    const data::dungeon_run_value_t& run = data::dungeon_run_record()->ensure_decoded();
    data::pair_map_t collected;
    const std::int32_t width = system.floor_holder.floor ? system.floor_holder.floor->width : 0;
    if (run.run_map.empty())
        for (const placed_member_t& m : planner.members)
            collected[formation_key(*m.unit)] = {std::uint32_t(m.cell.x + m.cell.y * width), m.dir};

    const bool file = effect.param(1) != 0;
    planner.order_candidates(file);
    planner.cut_and_lift();
    if (file)
        planner.place_file();
    else
        planner.place_formation();
    planner.place_leftovers();
    if (!collected.empty()) data::dungeon_run_record()->edit().run_map = std::move(collected);
    return true;
}

} // namespace

std::pair<bool, std::int32_t> valet_order_key(const unit::unit_t& u)
{
    return installed_order_key->key(u);
}

void set_valet_order_key(valet_order_key_t* key)
{
    installed_order_key.install("set_valet_order_key", key);
}

bool repositioning_cells(const unit::unit_t& player, const info::skillinf_t& effect,
                         std::vector<stratum::grid_point_t>& out)
{
    out.clear();
    if (effect.param(0) == repos_restore_mode) return false;
    out = candidate_cells(effect, player);
    std::sort(out.begin(), out.end(), [](const stratum::grid_point_t& a, const stratum::grid_point_t& b) {
        return std::tie(a.z, a.x) < std::tie(b.z, b.x);
    });
    return !out.empty();
}

bool cell_passable_free(const system_t& system, grid_cell_t cell)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor || cell.x < 0 || cell.y < 0 || cell.x >= floor->width || cell.y >= floor->height) return false;
    const ROGUE::TileInfo t = floor->tile_at({cell.x, cell.y});
    if (!t.carved || t.kind == ROGUE::tile_rock) return false;
    for (const auto& [id, u] : system.units) {
        if (!u) continue;
        const unit::rect_t a = u->area();
        if (cell.x >= a[0] && cell.x < a[2] && cell.y >= a[1] && cell.y < a[3]) return false;
    }
    return true;
}

bool repos_valet_t::before_compute(const targets_t&)
{
    plan.clear();
    if (!system || !effect) return false;
    const std::shared_ptr<unit::unit_t> player = system->player_unit();
    return player && plan_valets(*system, *effect, *player, plan);
}

bool repos_valet_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!target.unit) return true;
    const auto it = plan.find(target.unit->id);
    if (it == plan.end()) return true;
    unit::unit_t& u = *target.unit;
    u.dir = it->second.dir;
    move_unit_to(u, {it->second.x, it->second.y});
    subject.turn_dir = u.dir;
    subject.area2 = u.area_;
    subject.hit_state = 2;
    return true;
}

void repos_valet_t::after_compute(const targets_t&, std::int32_t)
{
    if (!system) return;
    for (const auto& [id, u] : system->units)
        if (u && (ally_byte(*u) & 0x02))
            if (log_t* controller = u->logic()) controller->stamp_turn = system->turns.en;
    data::dungeon_run_record()->edit().flag1 = true;
}

} // namespace halvex::battle::logic
