#include "battle/logic/executor/thrown_objects.h"

#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/item.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/items/drops.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t passive_pierce = 128;
constexpr std::int32_t text_broke = 303;
constexpr int far_shot_bit = 22;
constexpr std::uint32_t off_floor_number = 0xFFFFFFFFu;

act::cell_point_t centre_cell(const unit::rect_t& a)
{
    return {(a[0] + a[2] - 1) / 2, (a[1] + a[3] - 1) / 2};
}

// The cells between a one-cell user and a cell on its row, column or diagonal; false when
// the cell lies on none of them.
bool cells_on_line(act::cell_point_t from, act::cell_point_t to, std::vector<act::cell_point_t>& out)
{
    const std::int32_t dx = to.x - from.x, dy = to.y - from.y;
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return false;
    const std::int32_t n = std::max(std::abs(dx), std::abs(dy));
    const std::int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    for (std::int32_t k = 1; k < n; ++k)
        out.push_back({from.x + k * sx, from.y + k * sy});
    return true;
}

// The cells under the segment from the user's centre to the cell's centre, every quarter cell.
void cells_on_segment(const unit::rect_t& user, act::cell_point_t to, std::vector<act::cell_point_t>& out)
{
    const double x0 = (user[0] + user[2]) / 2.0, y0 = (user[1] + user[3]) / 2.0;
    const double dx = to.x + 0.5 - x0, dy = to.y + 0.5 - y0;
    const double length = std::hypot(dx, dy);
    for (double d = 0.25; d < length; d += 0.25)
        out.push_back({std::int32_t(std::floor(x0 + dx * d / length)), std::int32_t(std::floor(y0 + dy * d / length))});
}

bool cell_inside(const unit::rect_t& a, act::cell_point_t c)
{
    return c.x >= a[0] && c.x < a[2] && c.y >= a[1] && c.y < a[3];
}

} // namespace

bool item_is_21000061(const data::item_t& item)
{
    return item.info && item.info->generic_id() == fragile_group && item.info->type() >= 6 && item.info->type() <= 10;
}

std::vector<std::int32_t> touched_cells(const act::action_t& order, const unit::unit_t& user,
                                        const info::skillinf_t& skill)
{
    std::vector<act::cell_point_t> cells(order.use_cells.begin(), order.use_cells.end());
    const unit::rect_t from = user.area();
    const unit::rect_t& use = order.use_area;
    if (area_gap(from, use) > 1 && skill.kind() == 2 && ((skill.param(0) >> far_shot_bit) & 1)) {
        std::vector<act::cell_point_t> way;
        const bool one_cell = from[2] - from[0] == 1 && from[3] - from[1] == 1;
        const bool single_target = order.use_cells.size() == 1 && use[2] - use[0] == 1 && use[3] - use[1] == 1 &&
                                   cell_inside(use, order.use_cells.front());
        if (!(one_cell && single_target && cells_on_line({from[0], from[1]}, order.use_cells.front(), way)))
            for (const act::cell_point_t& c : order.use_cells)
                cells_on_segment(from, c, way);
        for (const act::cell_point_t& c : way)
            if (!cell_inside(use, c)) cells.push_back(c);
    }
    std::vector<std::int32_t> out;
    for (const act::cell_point_t& c : cells)
        if (lower_index_t::cell_number(c.x, c.y) != off_floor_number) out.push_back(stratum::cell_index({c.x, c.y}));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void reveal_touched_traps(system_t& system, act::action_t& order, std::vector<std::int32_t>&& cells)
{
    for (std::int32_t cell : cells)
        for (const auto& object : system.lowers.objects_at(std::uint32_t(cell))) {
            auto* trap = dynamic_cast<unit::ltrap_t*>(object.get());
            if (!trap || !trap->ext) continue;
            trap->ext = false;
            auto ignite = std::make_unique<act::ignite_actor_t>();
            ignite->unit_id = act::unit_id_t(trap->id);
            ignite->flag = ignite->first = true;
            order.add_suborder(std::move(ignite));
        }
    act::add_touch_ladar_so(order, std::move(cells));
}

void land_object(system_t* system, act::action_t& order, const unit::unit_t& user, unit::litem_t& item,
                 const info::skillinf_t& skill, std::shared_ptr<void> taken, bool reached)
{
    const bool pierce = user.has_passive(passive_pierce);
    const act::cell_point_t start = centre_cell(order.user.area), aim = centre_cell(order.use_area);
    const std::int32_t dir = direction_from_vector(float(aim.x - start.x), float(aim.y - start.y));
    std::int32_t outcome = act::flight_no_target;
    act::cell_point_t end = aim;
    if (reached) {
        place_args_t args;
        args.system = system;
        args.mode = place_mode::object;
        // The object does not keep itself from landing where it lies.
        args.objects = landing_blocker_t{item.id};
        bool found = true;
        if (aim != act::cell_point_t{item.cell.x, item.cell.z}) {
            const unit::cell_t at{aim.x, aim.y}, back{start.x, start.y};
            search_result_t near{at, can_place_rect(at, args)};
            if (!near.found) near = first_free_cell(at, user.dir, args);
            if (!near.found) near = {back, can_place_rect(back, args)};
            found = near.found;
            end = {near.cell.x, near.cell.z};
        } else {
            end = aim;
        }
        outcome = found ? act::flight_landed : act::flight_no_cell;
        if (found && item_is_21000061(item.item) && break_count(1) == 1) outcome = act::flight_broke;
    }
    double factor = 1.0;
    if (skill.fparam(0) > 0.01f && skill.param(0) > 0)
        factor = std::min(1.0, double(std::max(std::abs(end.x - start.x), std::abs(end.y - start.y))) / skill.param(0));
    if (!order.flights) order.flights = std::make_unique<std::vector<act::flight_t>>();
    // The flight record: landed at `landed`, or ended at the aimed cell.
    const auto flight = [&](act::cell_point_t landed) {
        return act::flight_t{.dir = dir,
                             .start = start,
                             .aim = aim,
                             .end = landed,
                             .outcome = outcome,
                             .taken = std::move(taken),
                             .fparam0 = skill.fparam(0),
                             .fparam1 = skill.fparam(1),
                             .time_factor = factor,
                             .pierce = pierce};
    };
    if (outcome == act::flight_landed) {
        order.flights->push_back(flight(end));
        order.flights->back().object_id = act::unit_id_t(item.id);
        item.cell = {end.x, end.y};
        if (system) system->lowers.touch();
        return;
    }
    act::flight_t f = flight(aim);
    f.object_id = act::unit_id_t(item.id);
    if (outcome == act::flight_broke) {
        log_line_t line(bt_text_plain(text_broke));
        line.add_text(log_line_t::item, data::format_stack_count(item.item), L"[ffff40]");
        f.text = line.to_string();
        if (system) system->lowers.remove(item.id);
    }
    order.flights->push_back(std::move(f));
}

} // namespace halvex::battle::logic
