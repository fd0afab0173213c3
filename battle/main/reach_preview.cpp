#include "battle/main/reach_preview.h"

#include "battle/floor/floor.h"
#include "battle/info/tables.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/system/rect_open.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace halvex::battle {

namespace {

namespace tid = logic::target_id;

constexpr std::int32_t away = 0x4FFF6; // a corner no query reaches
constexpr std::int32_t range_item_kind = 10, range_item_generic = 0x21000061;

bool row_order(const stratum::grid_point_t& a, const stratum::grid_point_t& b)
{
    return a.z != b.z ? a.z < b.z : a.x < b.x;
}

void sort_unique(cells_t& cells)
{
    std::sort(cells.begin(), cells.end(), row_order);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

bool holds_cell(const cells_t& sorted, const stratum::grid_point_t& c)
{
    return std::binary_search(sorted.begin(), sorted.end(), c, row_order);
}

void add_rect_cells(cells_t& out, const unit::rect_t& r)
{
    for (std::int32_t z = r[1]; z < r[3]; ++z)
        for (std::int32_t x = r[0]; x < r[2]; ++x)
            out.push_back({x, z});
}

std::uint64_t distance2(stratum::grid_point_t a, stratum::grid_point_t b)
{
    const auto dx = std::int64_t(a.x) - b.x, dz = std::int64_t(a.z) - b.z;
    return std::uint64_t(dx * dx + dz * dz);
}

// Units the player does not see are set aside while the query runs; put back on every way out.
class set_aside_t {
public:
    set_aside_t() = default;
    set_aside_t(const set_aside_t&) = delete;
    set_aside_t& operator=(const set_aside_t&) = delete;
    ~set_aside_t()
    {
        for (auto& [u, area] : moved_)
            u->set_area(area);
    }
    void move(const std::shared_ptr<unit::unit_t>& u)
    {
        moved_.push_back({u, u->area_});
        const std::int32_t w = u->area_[2] - u->area_[0], h = u->area_[3] - u->area_[1];
        u->set_area({away, away, away + w, away + h});
    }

private:
    std::vector<std::pair<std::shared_ptr<unit::unit_t>, unit::rect_t>> moved_;
};

struct sight_rule_t {
    bool applies = false;
    std::int32_t room = -1;
    unit::sight_t sight;
    bool seen(const unit::unit_t& player, const unit::unit_t& u) const
    {
        return !applies || logic::units_in_reach(player, u, room, {sight.range, sight.blind});
    }
};

std::int32_t room_of(const system_t& system, const unit::unit_t& u)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor) return -1;
    const stratum::grid_point_t p{u.area_[0], u.area_[1]};
    if (p.x < 0 || p.z < 0 || p.x >= floor->width || p.z >= floor->height) return -1;
    return floor->area_at_index(stratum::cell_index(p));
}

bool floor_open(const system_t& system, const stratum::grid_point_t& c)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    return floor && logic::cell_open(*floor, c.x, c.z);
}

std::int32_t folded(std::int32_t id)
{
    return id == tid::random_cell || id == tid::random_unit_cell ? tid::whole_floor : id;
}

logic::skill_targets_t query(const info::skillinf_t& skill, unit::unit_t& player)
{
    if (skill.flag(info::skillinf_t::plain_use_bit)) {
        // A normal attack reaches as the player's own attack does.
        return logic::skill_targets(
            skill, logic::attack_range_request(player), player, player.dir,
            {.line_check = skill.flag(info::skillinf_t::line_check_bit), .keep_empty = true, .preview = true},
            logic::random_source_t(folded(skill.random_source_id())));
    }
    return logic::skill_targets_preview(skill, player, player.dir);
}

// The candidate nearest the player: by its first position, its second, then its nearest cell.
std::size_t best_candidate(const std::vector<logic::target_group_t>& groups, stratum::grid_point_t at)
{
    constexpr auto far = std::numeric_limits<std::uint64_t>::max();
    const auto key = [&](const logic::target_group_t& g) {
        std::uint64_t nearest = far;
        for (const auto& c : g.cells)
            nearest = std::min(nearest, distance2(c, at));
        return std::array<std::uint64_t, 3>{distance2({g.aim[0], g.aim[1]}, at), distance2({g.aim[2], g.aim[3]}, at),
                                            nearest};
    };
    std::size_t best = 0;
    auto best_key = key(groups[0]);
    for (std::size_t i = 1; i < groups.size(); ++i)
        if (const auto k = key(groups[i]); k < best_key) {
            best = i;
            best_key = k;
        }
    return best;
}

// The item's aimed area id, when it names one of its own.
std::int32_t carried_area(const data::item_t* item)
{
    if (!item || !item->info || item->info->type() != range_item_kind || item->info->generic_id() != range_item_generic)
        return 0;
    const std::int32_t id = folded(std::int32_t(item->value));
    switch (id) {
    case tid::whole_floor:
    case tid::each_unit:
    case tid::floor_but_self: return 0;
    default: return id;
    }
}

} // namespace

reach_lists_t reach_lists(system_t& system, unit::unit_t& player, const info::skillinf_t& skill,
                          const data::item_t* item, bool aim_cell)
{
    reach_lists_t out;
    const stratum::grid_point_t at{player.area_[0], player.area_[1]};
    sight_rule_t rule;
    rule.room = room_of(system, player);
    rule.sight = player.sight();
    rule.applies = rule.room == -1 || rule.sight.blind;

    set_aside_t aside;
    if (rule.applies) {
        const bool quiet = skill.flag2(info::skillinf_t::quiet_bit),
                   passive = skill.flag2(info::skillinf_t::passive_bit);
        for (const auto& [key, u] : system.units) {
            if (!u || u.get() == &player || rule.seen(player, *u)) continue;
            const std::uint8_t side = logic::ally_byte(*u);
            if ((quiet && side == 0) || (!quiet && passive && !(side & 0x01))) aside.move(u);
        }
    }

    logic::skill_targets_t answer = query(skill, player);
    auto& groups = answer.groups;

    cells_t special;
    if ((skill.range_id() == tid::whole_floor || skill.range_id() == tid::floor_but_self) &&
        (skill.random_source_id() == tid::random_cell || skill.random_source_id() == tid::random_unit_cell ||
         skill.random_source_id() == tid::whole_floor))
        for (const auto& g : groups)
            for (const auto& u : g.units)
                if (u) add_rect_cells(special, u->area_);

    if (answer.unit_aimed && groups.size() > 1) {
        const std::size_t best = best_candidate(groups, at);
        auto kept = std::move(groups[best]);
        groups.clear();
        groups.push_back(std::move(kept));
    }

    cells_t range;
    cells_t& range_list = aim_cell ? range : out.yellow;
    if (!skill.flag2(info::skillinf_t::passive_bit)) {
        if (groups.size() == 1 && !groups[0].cells.empty()) {
            logic::target_group_t& g = groups[0];
            std::optional<stratum::grid_point_t> aim;
            if (aim_cell && !g.units.empty()) {
                std::uint64_t nearest = std::numeric_limits<std::uint64_t>::max();
                cells_t covered = g.cells;
                sort_unique(covered);
                for (const auto& u : g.units) {
                    if (!u || !rule.seen(player, *u)) continue;
                    cells_t cells;
                    add_rect_cells(cells, u->area_);
                    for (const auto& c : cells)
                        if (holds_cell(covered, c) && distance2(c, at) < nearest) {
                            nearest = distance2(c, at);
                            aim = c;
                        }
                }
            }
            for (const auto& c : g.cells)
                if (floor_open(system, c)) range_list.push_back(c);
            if (!g.units.empty()) {
                if (aim) {
                    out.yellow.push_back(*aim);
                    if (const std::int32_t area = carried_area(item)) {
                        logic::range_request_t request{skill.range_id(), player.collect_passives(86), false};
                        auto again = logic::skill_targets(
                            skill, request, player, player.dir,
                            {.line_check = logic::skill_line_check(skill), .keep_empty = true, .preview = true},
                            logic::random_source_t(area));
                        if (again.groups.size() == 1 && !again.groups[0].cells.empty()) {
                            out.yellow = again.groups[0].cells;
                            g.units = again.groups[0].units;
                        }
                    }
                }
                if (!skill.flag2(info::skillinf_t::quiet_bit))
                    for (const auto& u : g.units)
                        if (u && rule.seen(player, *u) && !system.interface->is_fading(u->id))
                            add_rect_cells(out.fill, u->area_);
            }
        }
        range_list.insert(range_list.end(), special.begin(), special.end());
        // The query answers its whole reach beside the hits: the menus show all of it.
        for (const auto& c : answer.reach)
            if (floor_open(system, c)) range_list.push_back(c);
    } else {
        out.yellow = special;
    }

    sort_unique(out.yellow);
    sort_unique(out.fill);
    if (aim_cell) {
        sort_unique(range);
        for (const auto& c : range)
            if (!holds_cell(out.yellow, c)) out.orange.push_back(c);
    }

    cells_t repositioned;
    if (skill.kind() == 55 && logic::repositioning_cells(player, skill, repositioned)) {
        for (const auto& c : repositioned) {
            out.fill.push_back(c);
            if (!holds_cell(out.yellow, c)) out.orange.push_back(c);
        }
        sort_unique(out.fill);
        sort_unique(out.orange);
    }

    const auto below = [&](const stratum::grid_point_t& c) { return c.z > at.z + 1; };
    out.low = std::any_of(out.orange.begin(), out.orange.end(), below) ||
              std::any_of(out.yellow.begin(), out.yellow.end(), below);
    return out;
}

camp::floor_handle_t draw_reach(system_t& system, const reach_lists_t& lists, std::shared_ptr<void> extra)
{
    stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor) return {};
    auto handles = std::make_shared<std::vector<std::shared_ptr<void>>>();
    handles->push_back(floor->grid_line());
    handles->push_back(floor->find_drawer(orange_colour, lists.orange));
    handles->push_back(floor->find_drawer(yellow_colour, lists.yellow));
    handles->push_back(floor->make_grid_box(lists.fill));
    if (extra) handles->push_back(std::move(extra));
    return handles;
}

float arrow_speed(float s)
{
    const float power = std::pow(s, 0.8333333f);
    // A plain max keeps a NaN that comes first; a negative speed must not draw a broken arrow.
    return std::isnan(power) ? 0.01f : std::max(power, 0.01f);
}

arrow_shape_t item_action_arrow(stratum::grid_point_t cell, std::int32_t direction, const info::skillinf_t& action)
{
    const std::int32_t r = action.param(0);
    const float s = action.fparam(0);
    const bool fast = std::fabs(s) >= 1.0f;
    double length = fast ? r - 0.15 : r - 0.9;
    switch (direction) {
    case 0: length = fast ? length * 0.8 : std::min(length, 4.0); break;
    case 1:
    case 7:
        if (!fast) length = std::min(length, 4.0);
        break;
    case 3:
    case 5:
        if (!fast) length = std::min(length, 3.75);
        break;
    case 4: length = fast ? length * 1.2 : std::min(length, 3.75); break;
    default: break;
    }
    const unit::cell_t step = unit::direction_step(direction);
    const float cx = float(cell.x) + 0.5f, cz = float(cell.z) + 0.5f;
    arrow_shape_t shape;
    shape.from = {cx + 0.35f * float(step.x), cz + 0.35f * float(step.z)};
    shape.to = {cx + float(length) * float(step.x), cz + float(length) * float(step.z)};
    shape.width = 5.0f * (fast ? 1.5f : 0.75f);
    shape.height = 3.75f;
    shape.speed = arrow_speed(s);
    return shape;
}

} // namespace halvex::battle
