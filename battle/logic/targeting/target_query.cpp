#include "battle/logic/targeting/target_query.h"

#include "base/random.h"
#include "battle/data/game_records.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/passives/passive_predicates_query.h"
#include "battle/system/cell_search.h"
#include "battle/system/rect_open.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::battle::logic {

namespace {

using query_point_t = stratum::grid_point_t;
using unit_ptr = std::shared_ptr<unit::unit_t>;
using unit_list_t = std::vector<unit_ptr>;

constexpr std::int32_t passive_extra_offsets = 59, passive_directional = 26, passive_bonus = 86,
                       passive_area_override = 104, passive_range_override = 106;

// A marked cell beyond the floor and a range element that was no integer come as INT_MIN:
// such a point lies outside the floor and is never moved or measured.
bool unset(const query_point_t& p)
{
    return p.x == INT_MIN || p.z == INT_MIN;
}

// The point moved by the offset; false for unset points or offsets and for results that leave
// the coordinate range.
bool offset_point(const query_point_t& p, const stratum::grid_offset_t& o, query_point_t& out)
{
    if (unset(p) || o.dx == unset_coordinate || o.dz == unset_coordinate) return false;
    const std::int64_t x = std::int64_t(p.x) + o.dx, z = std::int64_t(p.z) + o.dz;
    if (x <= INT_MIN || z <= INT_MIN || x > INT_MAX || z > INT_MAX) return false;
    out = {std::int32_t(x), std::int32_t(z)};
    return true;
}

area_t cell_rect(const query_point_t& p)
{
    return {p.x, p.z, p.x + (p.x == INT_MAX ? 0 : 1), p.z + (p.z == INT_MAX ? 0 : 1)};
}

bool rect_holds(const area_t& r, const query_point_t& p)
{
    return !unset(p) && p.x >= r[0] && p.x < r[2] && p.z >= r[1] && p.z < r[3];
}

stratum::float_point_t centre_of(const area_t& r)
{
    return stratum::rect_center({r[0], r[1], r[2], r[3]});
}

float squared_distance(const query_point_t& p, const stratum::float_point_t& c)
{
    const float dx = float(p.x) - c.x, dz = float(p.z) - c.z;
    return dx * dx + dz * dz;
}

float squared_distance(const stratum::float_point_t& a, const stratum::float_point_t& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Walks the valet roster (living valets only when asked).
cell_list_t valet_cells(battle::system_t* system, bool living_only)
{
    cell_list_t cells;
    if (!system) return cells;
    system->party().walk_valets([&](const unit_ptr& v) {
        if (v && (!living_only || v->has_hp())) cells.push_back({v->area()[0], v->area()[1]});
        return false;
    });
    sort_cells(cells);
    return cells;
}

class query_t {
public:
    query_t(const info::skillinf_t& skill, const unit::unit_t& unit, std::int32_t direction, target_options_t options)
        : skill_(skill), line_check_(options.line_check), unit_(unit), direction_(direction),
          keep_empty_(options.keep_empty), indiscriminate_(options.indiscriminate), preview_(options.preview),
          system_(battle_of(unit)), floor_(floor_of(unit)), centre_(centre_of(unit.area())), roster_(options.roster),
          memo_(options.memo)
    {
        aim_ = unit.area();
    }

    skill_targets_t run(const range_request_t& given, random_source_t area_source, const marked_cell_map_t* marked)
    {
        take_request(given);
        const rangeinf_t* record = find_reach(marked);
        if (record) aim_by_option(*record, area_source.id);
        std::int32_t area_id = area_source.id;
        bool area_line = false;
        if (unit_.has_passive(passive_area_override))
            unit_.has_passive_if(passive_area_override, passive::area_override(skill_.id(), area_id, area_line));
        if (!reserved_area(area_id, area_source)) spread_groups(area_id, area_line);
        if (out_.groups.empty() && keep_empty_) out_.groups.push_back({aim_, rect_cells(aim_), {}});
        out_.reach = std::move(reach_);
        return std::move(out_);
    }

    // False only where the query surely finds no unit in any of the directions: reaches of the
    // record's offsets whose bounds hold no unit it could take, each gathered into the one group
    // of the whole floor's area id. The query then answers that group with its reach cells and
    // no unit.
    bool may_find_units(const range_request_t& given, const std::vector<std::int32_t>& directions)
    {
        // The caller has answered keep-empty queries, other area ids, carried users and the area
        // override before building the query.
        if (preview_) return true;
        take_request(given);
        if (reserved_reach(request_.id)) return true;
        bool line = false;
        const rangeinf_t* record = range_record(line);
        if (!record) return true;
        const area_t rect = unit_.area();
        if (unset({rect[0], rect[1]})) return true;
        // The bounds of the offsets over the directions asked.
        std::int64_t x0 = std::numeric_limits<std::int64_t>::max(), z0 = x0;
        std::int64_t x1 = std::numeric_limits<std::int64_t>::min(), z1 = x1;
        for (const std::int32_t d : directions)
            for (const stratum::grid_offset_t& o : kept_sorted_offsets(record, line, d)) {
                if (o.dx == unset_coordinate || o.dz == unset_coordinate) continue;
                x0 = std::min<std::int64_t>(x0, o.dx), x1 = std::max<std::int64_t>(x1, o.dx);
                z0 = std::min<std::int64_t>(z0, o.dz), z1 = std::max<std::int64_t>(z1, o.dz);
            }
        if (x0 > x1) return false; // no offset: no reach cell
        x0 += rect[0], x1 += rect[0], z0 += rect[1], z1 += rect[1];
        const std::int32_t mode = find_mode(false);
        for (const unit_roster_t::entry_t& l : living_units()) {
            const area_t& a = l.area;
            if (a[0] > x1 || a[2] <= x0 || a[1] > z1 || a[3] <= z0) continue;
            if (target_side_ok(unit_, **l.unit, mode)) return true;
        }
        return false;
    }

private:
    void take_request(const range_request_t& given)
    {
        if (memo_ && memo_->request_made) {
            request_ = memo_->request;
        } else {
            request_ = make_request(given);
            if (memo_) {
                memo_->request = request_;
                memo_->request_made = true;
            }
        }
    }

    // The ranges whose reach is no search of the record's offsets.
    static bool reserved_reach(std::int32_t id)
    {
        switch (id) {
        case target_id::whole_floor:
        case target_id::floor_but_self:
        case target_id::valets:
        case target_id::player_and_valets:
        case target_id::marked_cells:
        case target_id::living_valets: return true;
        default: return false;
        }
    }

    // The request's range record for the user's width, and its line flag.
    const rangeinf_t* range_record(bool& line)
    {
        if (memo_ && memo_->record_found) {
            line = memo_->line;
            return memo_->record;
        }
        const area_t rect = unit_.area();
        const rangeinf_t* record = range_offsets(request_, rect[2] - rect[0]);
        line = record && !request_.no_line && line_flag_of(unit_, &skill_);
        if (memo_) memo_->record = record, memo_->line = line, memo_->record_found = true;
        return record;
    }

    range_request_t make_request(const range_request_t& given) const
    {
        if (given.id != 0) return given;
        if (skill_.range_id() == target_id::own_attack) return attack_range_request(unit_);
        range_request_t r;
        r.id = skill_.range_id();
        if (unit_.has_passive(passive_range_override))
            unit_.has_passive_if(passive_range_override, passive::range_override(skill_.id(), r.id, r.no_line));
        r.bonus = unit_.collect_passives(passive_bonus);
        return r;
    }

    cell_list_t open_floor_cells() const
    {
        cell_list_t cells;
        if (!floor_) return cells;
        for (std::int32_t y = 0; y < floor_->height; ++y)
            for (std::int32_t x = 0; x < floor_->width; ++x)
                if (cell_open(*floor_, x, y)) cells.push_back({x, y});
        return cells;
    }

    cell_list_t marked_cell_list(const marked_cell_map_t* marked) const
    {
        cell_list_t cells;
        if (!marked) return cells;
        const std::int64_t w = floor_ ? floor_->width : 0, h = floor_ ? floor_->height : 0;
        for (const auto& [key, number] : *marked) {
            (void)key;
            if (number >= 0 && number < w * h)
                cells.push_back({std::int32_t(number % w), std::int32_t(number / w)});
            else
                cells.push_back({INT_MIN, INT_MIN});
        }
        std::stable_sort(cells.begin(), cells.end(), grid_before);
        return cells;
    }

    // Step 2: the reach, and the range record when the table gave one.
    const rangeinf_t* find_reach(const marked_cell_map_t* marked)
    {
        out_.any_direction = true;
        switch (request_.id) {
        case target_id::whole_floor: reach_ = open_floor_cells(); return nullptr;
        case target_id::floor_but_self:
            reach_ = open_floor_cells();
            std::erase_if(reach_, [&](const query_point_t& c) { return rect_holds(unit_.area(), c); });
            return nullptr;
        case target_id::valets: reach_ = valet_cells(system_, false); return nullptr;
        case target_id::player_and_valets: {
            reach_ = valet_cells(system_, false);
            if (const auto player = system_ ? system_->get_player_unit() : nullptr)
                reach_.push_back({player->area()[0], player->area()[1]});
            sort_cells(reach_);
            return nullptr;
        }
        case target_id::marked_cells: reach_ = marked_cell_list(marked); return nullptr;
        case target_id::living_valets: reach_ = valet_cells(system_, true); return nullptr;
        default: break;
        }
        out_.any_direction = false;
        const area_t rect = unit_.area();
        bool line = false;
        const rangeinf_t* record = range_record(line);
        if (!record) return nullptr;
        out_.any_direction = record->offsets && !record->offsets->directions;
        // Without direction lists the offsets, and so the reach, are the same in every direction.
        if (out_.any_direction && memo_ && memo_->reach_found) {
            reach_ = memo_->reach;
            return record;
        }
        reach_ = reach_search(kept_sorted_offsets(record, line, direction_), record, floor_, &unit_, rect,
                              is_carried(unit_), true);
        if (out_.any_direction && memo_) memo_->reach = reach_, memo_->reach_found = true;
        return record;
    }

    // The reach cell nearest to (or farthest from) the user's centre; the first of equals in
    // reach order, or null when no cell can be measured.
    const query_point_t* extreme_cell(bool farthest) const
    {
        const query_point_t* best = nullptr;
        float best_d = 0;
        for (const query_point_t& c : reach_) {
            if (unset(c)) continue;
            const float d = squared_distance(c, centre_);
            if (!best || (farthest ? d > best_d : d < best_d)) best = &c, best_d = d;
        }
        return best;
    }

    // Step 3.
    void aim_by_option(const rangeinf_t& record, std::int32_t area_id)
    {
        if (record.has(rangeinf_t::connected_bit)) {
            out_.unit_aimed = true;
            if (!reach_.empty()) aim_at_unit(record, area_id);
        } else if (record.has(rangeinf_t::ray_bit) && !reach_.empty()) {
            out_.ray = true;
            cell_list_t line;
            for (const query_point_t& c : reach_)
                if (!unset(c)) line.push_back(c);
            std::stable_sort(line.begin(), line.end(), [&](const query_point_t& a, const query_point_t& b) {
                return squared_distance(a, centre_) < squared_distance(b, centre_);
            });
            const auto closed = std::find_if(line.begin(), line.end(), [&](const query_point_t& c) {
                return !floor_ || !cell_open(*floor_, c.x, c.z);
            });
            line.erase(closed, line.end());
            reach_.clear();
            if (!line.empty()) {
                aim_ = cell_rect(line.back());
                reach_.push_back(line.back());
                aimed_ = true;
            }
        } else if (record.has(rangeinf_t::nearest_cell_bit) && !reach_.empty()) {
            if (const query_point_t* c = extreme_cell(false)) {
                aim_ = cell_rect(*c);
                aimed_ = true;
            }
        }
    }

    void aim_at_unit(const rangeinf_t& record, std::int32_t area_id)
    {
        aimed_ = keep_empty_;
        const unit_list_t units = units_in_cells(reach_, record.has(rangeinf_t::aimed_passes_bit));
        if (units.empty()) {
            if (const query_point_t* c = extreme_cell(true)) aim_ = cell_rect(*c);
            return;
        }
        unit_ptr target;
        float best = 0;
        for (const unit_ptr& u : units) {
            const float d = squared_distance(centre_of(u->area()), centre_);
            if (!target || d < best) target = u, best = d;
        }
        aim_ = target->area();
        if (record.has(rangeinf_t::aimed_passes_bit) && !indiscriminate_ &&
            !can_target_in_cells(unit_, *target, skill_side_mode(skill_), line_check_, reach_)) {
            aimed_ = true;
            return;
        }
        const bool on_aim = area_id == target_id::unit_on_aim;
        if (unit_.current_race && unit_.current_race->order_class() == 1) {
            query_point_t p{unit_.area()[0], unit_.area()[1]};
            const stratum::grid_offset_t step = stratum::dir_offset(std::uint32_t(direction_));
            for (int i = 0; i < 20; ++i) {
                if (rect_holds(aim_, p)) {
                    aim_ = cell_rect(p);
                    aimed_ = aimed_ || on_aim;
                    return;
                }
                if (!offset_point(p, step, p)) break;
            }
        }
        const query_point_t* nearest = nullptr;
        float best_d = 0;
        const cell_list_t cells = rect_cells(aim_);
        for (const query_point_t& c : cells) {
            const float d = squared_distance(c, centre_);
            if (!nearest || d < best_d) nearest = &c, best_d = d;
        }
        if (nearest) aim_ = cell_rect(*nearest);
        aimed_ = aimed_ || on_aim;
    }

    // The units of the battle's unit map standing in the cells that the record's side mode lets
    // the user target.
    unit_list_t units_in_cells(const cell_list_t& cells, bool force) const
    {
        unit_list_t out;
        units_in_cells_into(out, cells, force);
        return out;
    }

    // The same into `out`, emptied first, whose memory is kept.
    void units_in_cells_into(unit_list_t& out, const cell_list_t& cells, bool force) const
    {
        out.clear();
        if (!system_) return;
        const std::int32_t mode = find_mode(force);
        const bool skip_self = indiscriminate_ && skill_side_mode(skill_) == 2;
        // A unit outside the cells' bounds stands in none of them: it is passed over before the
        // dearer tests.
        std::int32_t x0 = std::numeric_limits<std::int32_t>::max(), z0 = x0;
        std::int32_t x1 = std::numeric_limits<std::int32_t>::min(), z1 = x1;
        for (const query_point_t& c : cells) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
        }
        for (const unit_roster_t::entry_t& l : living_units()) {
            const area_t& a = l.area;
            if (a[0] > x1 || a[2] <= x0 || a[1] > z1 || a[3] <= z0) continue;
            const unit_ptr& u = *l.unit;
            if (skip_self && u.get() == &unit_) continue;
            if (target_side_ok(unit_, *u, mode) && target_in_cells(a, unit_, line_check_, cells)) out.push_back(u);
        }
    }

    // The side mode the unit tests take.
    std::int32_t find_mode(bool force) const
    {
        const std::int32_t own_mode = skill_side_mode(skill_);
        return (force || indiscriminate_) && own_mode != 0 ? 3 : own_mode;
    }

    // The roster the caller gave, else the query's own, listed on its first unit test: a query
    // neither moves units nor changes their hit points, and an area use asks once for every
    // cell of its reach.
    const std::vector<unit_roster_t::entry_t>& living_units() const
    {
        if (roster_) return roster_->entries;
        if (!own_listed_) {
            own_listed_ = true;
            own_roster_.fill(system_);
        }
        return own_roster_.entries;
    }

    area_t choose_aim_rect() const
    {
        if (aimed_ || reach_.empty()) return aim_;
        if (reach_.size() == 1) return unset(reach_[0]) ? aim_ : cell_rect(reach_[0]);
        const query_point_t* pick = extreme_cell(out_.unit_aimed || out_.ray);
        if (!pick) return aim_;
        const float want = squared_distance(*pick, centre_);
        std::vector<const query_point_t*> equal;
        for (const query_point_t& c : reach_)
            if (!unset(c) && squared_distance(c, centre_) == want) equal.push_back(&c);
        if (equal.size() > 1) pick = equal[global_xorshift_next() % equal.size()];
        return cell_rect(*pick);
    }

    // Step 5; false for an area id the reserved ones do not cover.
    bool reserved_area(std::int32_t area_id, const random_source_t& source)
    {
        switch (area_id) {
        case target_id::whole_floor:
            if (preview_ && line_check_) {
                const cell_list_t attack = skill_reach_cells(unit_, direction_);
                std::erase_if(reach_, [&](const query_point_t& c) {
                    return !target_in_cells(cell_rect(c), unit_, true, attack);
                });
            }
            out_.groups.push_back({aim_, reach_, units_in_cells(reach_, false)});
            return true;
        case target_id::around_non_valets: around_non_valets(); return true;
        case target_id::random_cell:
        case target_id::random_unit_cell: random_cell(area_id == target_id::random_unit_cell, source); return true;
        default: return false;
        }
    }

    void around_non_valets()
    {
        const cell_list_t valets = valet_cells(system_, false);
        cell_list_t blocks;
        for (const query_point_t& c : reach_) {
            if (has_cell(valets, c)) continue;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    query_point_t p;
                    if (offset_point(c, {dx, dy}, p)) blocks.push_back(p);
                }
        }
        sort_cells(blocks);
        reach_ = std::move(blocks);
        unit_list_t units = units_in_cells(reach_, true);
        if (skill_.area_spares_player()) std::erase_if(units, [](const unit_ptr& u) { return ally_byte(*u) & 0x01; });
        out_.groups.push_back({aim_, reach_, std::move(units)});
    }

    void random_cell(bool on_units, const random_source_t& source)
    {
        sort_cells(reach_);
        if (on_units && reach_.size() > 1) {
            const unit_list_t units = units_in_cells(reach_, false);
            const auto cells_of = [&](bool all) {
                cell_list_t cells;
                for (const unit_ptr& u : units) {
                    if (!all && current_info(*u).inert()) continue;
                    for (const query_point_t& c : rect_cells(u->area()))
                        if (has_cell(reach_, c)) cells.push_back(c);
                }
                return cells;
            };
            cell_list_t cells = cells_of(false);
            if (cells.empty()) cells = cells_of(true);
            if (!cells.empty()) {
                sort_cells(cells);
                reach_ = std::move(cells);
            }
        }
        if (reach_.size() > 1) {
            xorshift64_t g;
            g.words[0] = std::uint32_t(source.state);
            g.words[1] = std::uint32_t(source.state >> 32);
            g.discard(4);
            const query_point_t kept = reach_[uniform_below(g, reach_.size())];
            reach_ = {kept};
        }
        if (!reach_.empty()) aim_ = cell_rect(reach_.front());
        out_.groups.push_back({aim_, reach_, units_in_cells(reach_, false)});
    }

    // The record's kind-59 extra offsets, for the player's marked skills only.
    offset_list_t extra_offsets(std::int32_t area_id) const
    {
        offset_list_t extra;
        if (!(ally_byte(unit_) & 0x01) || !skill_.flag(info::skillinf_t::plain_use_bit) ||
            area_id == target_id::unit_on_aim || !unit_.has_passive(passive_extra_offsets))
            return extra;
        const std::int32_t owner = unit_.current_race ? unit_.current_race->key() : 0;
        const std::array<std::int32_t, 3> equipped = data::game_records().items.ensure_decoded().equipped_ids(owner);
        const passive::range_offsets_t offsets = [&](std::int32_t id) {
            return range_id_offsets(id, false, direction_);
        };
        unit_.has_passive_if(passive_extra_offsets, passive::extra_offsets_t{equipped, offsets, extra});
        return extra;
    }

    cell_list_t spread(const query_point_t& c, const offset_list_t& area, const offset_list_t& extra) const
    {
        cell_list_t cells;
        spread_into(cells, c, area, extra);
        return cells;
    }

    // The same into `cells`, emptied first, whose memory is kept.
    void spread_into(cell_list_t& cells, const query_point_t& c, const offset_list_t& area,
                     const offset_list_t& extra) const
    {
        cells.clear();
        query_point_t p;
        for (const stratum::grid_offset_t& o : area)
            if (offset_point(c, o, p)) cells.push_back(p);
        const query_point_t origin{unit_.area()[0], unit_.area()[1]};
        for (const stratum::grid_offset_t& o : extra)
            if (offset_point(origin, o, p)) cells.push_back(p);
        if (is_carried(unit_)) add_carrier_cell(cells, unit_);
        sort_cells(cells);
    }

    // Step 6.
    void spread_groups(std::int32_t area_id, bool area_line)
    {
        const offset_list_t extra = extra_offsets(area_id);
        const bool single = area_id == 0 || area_id == target_id::each_unit || area_id == target_id::unit_on_aim;
        const auto area_offsets = [&] {
            return range_id_offsets(area_id == 0 ? target_id::each_unit : area_id, area_line, direction_);
        };
        if (keep_empty_ && indiscriminate_ && unit_.has_passive(passive_directional) && !out_.unit_aimed && !out_.ray) {
            const cell_list_t used = facing_cells();
            if (single) {
                const unit_list_t units = units_in_cells(reach_, false);
                for (const query_point_t& c : used) {
                    const auto u = std::find_if(units.begin(), units.end(),
                                                [&](const unit_ptr& u) { return rect_holds(u->area(), c); });
                    if (u != units.end()) out_.groups.push_back({(*u)->area(), rect_cells((*u)->area()), {*u}});
                }
                return;
            }
            const offset_list_t area = area_offsets();
            if (area.empty()) return;
            for (const query_point_t& c : used) {
                if (unset(c)) continue;
                cell_list_t cells = spread(c, area, extra);
                unit_list_t units = units_in_cells(cells, false);
                out_.groups.push_back({cell_rect(c), std::move(cells), std::move(units)});
            }
            return;
        }
        if (area_id == target_id::unit_on_aim) {
            unit_list_t units = units_in_cells(reach_, false);
            aim_ = choose_aim_rect();
            std::erase_if(units, [&](const unit_ptr& u) { return !rect_overlaps(u->area(), aim_); });
            groups_per_unit(std::move(units));
            return;
        }
        if ((area_id == 0 || area_id == target_id::each_unit) && extra.empty()) {
            groups_per_unit(units_in_cells(reach_, false));
            return;
        }
        const offset_list_t area = area_offsets();
        if (area.empty()) {
            if (keep_empty_) {
                const area_t r = choose_aim_rect();
                out_.groups.push_back({r, rect_cells(r), {}});
            }
            return;
        }
        const cell_list_t aim_cells = aimed_ ? rect_cells(aim_) : cell_list_t{};
        const cell_list_t& candidates = aimed_ ? aim_cells : reach_;
        bool added = false;
        // Kept over the candidates: only a group taken moves them away.
        cell_list_t group_cells;
        unit_list_t group_units;
        for (const query_point_t& c : candidates) {
            if (unset(c)) continue;
            spread_into(group_cells, c, area, extra);
            units_in_cells_into(group_units, group_cells, false);
            if (group_units.empty()) continue;
            const bool on_centre = std::any_of(group_units.begin(), group_units.end(),
                                               [&](const unit_ptr& u) { return rect_holds(u->area(), c); });
            if (keep_empty_ || request_.id == target_id::each_unit || on_centre) {
                out_.groups.push_back({cell_rect(c), std::move(group_cells), std::move(group_units)});
                added = true;
            }
        }
        if (added || !keep_empty_) return;
        const area_t r = choose_aim_rect();
        cell_list_t cells;
        query_point_t p;
        for (const query_point_t& c : rect_cells(r))
            for (const stratum::grid_offset_t& o : area)
                if (offset_point(c, o, p)) cells.push_back(p);
        const query_point_t origin{unit_.area()[0], unit_.area()[1]};
        for (const stratum::grid_offset_t& o : extra)
            if (offset_point(origin, o, p)) cells.push_back(p);
        sort_cells(cells);
        out_.groups.push_back({r, std::move(cells), {}});
    }

    // The reach cells ahead of the user's facing when there are any; every cell otherwise, and
    // always for the ranges that do not depend on the facing.
    cell_list_t facing_cells() const
    {
        switch (request_.id) {
        case target_id::whole_floor:
        case target_id::floor_but_self:
        case target_id::valets:
        case target_id::around_non_valets:
        case target_id::player_and_valets:
        case target_id::living_valets: return reach_;
        default: break;
        }
        cell_list_t ahead;
        for (const query_point_t& c : reach_) {
            if (unset(c)) continue;
            const stratum::float_point_t p{float(c.x), float(c.z)};
            if (direction_from_vector(p.x - centre_.x, p.z - centre_.z) == unit_.dir) ahead.push_back(c);
        }
        return ahead.empty() ? reach_ : ahead;
    }

    void groups_per_unit(unit_list_t units)
    {
        if (units.empty()) {
            if (keep_empty_) {
                const area_t r = choose_aim_rect();
                out_.groups.push_back({r, rect_cells(r), {}});
            }
            return;
        }
        if (units.size() == 1) {
            const unit_ptr& u = units.front();
            const area_t r = (out_.unit_aimed || out_.ray) && rect_overlaps(aim_, u->area()) ? aim_ : area_t(u->area());
            out_.groups.push_back({r, rect_cells(r), {u}});
            return;
        }
        for (;;) {
            bool paired = false;
            for (auto a = units.begin(); a != units.end() && !paired; ++a) {
                if (!(*a)->hug) continue;
                const query_point_t corner{(*a)->area()[0], (*a)->area()[1]};
                const auto b = std::find_if(units.begin(), units.end(), [&](const unit_ptr& b) {
                    return b != *a && is_carried(*b) && rect_holds(b->area(), corner);
                });
                if (b == units.end()) continue;
                const unit_ptr first = *a, second = *b;
                out_.groups.push_back({first->area(), rect_cells(first->area()), {first, second}});
                std::erase_if(units, [&](const unit_ptr& u) { return u == first || u == second; });
                paired = true;
            }
            if (!paired) break;
        }
        for (const unit_ptr& u : units)
            out_.groups.push_back({u->area(), rect_cells(u->area()), {u}});
    }

    const info::skillinf_t& skill_;
    const bool line_check_;
    const unit::unit_t& unit_;
    const std::int32_t direction_;
    const bool keep_empty_, indiscriminate_, preview_;
    battle::system_t* system_;
    const stratum::floor_t* floor_;
    const stratum::float_point_t centre_;
    range_request_t request_;
    cell_list_t reach_;
    area_t aim_{};
    bool aimed_ = false;
    skill_targets_t out_;
    const unit_roster_t* roster_;
    reach_memo_t* memo_;
    mutable unit_roster_t own_roster_;
    mutable bool own_listed_ = false;
};

} // namespace

void unit_roster_t::fill(const battle::system_t* system)
{
    entries.clear();
    if (!system) return;
    entries.reserve(system->units.size());
    for (const auto& [id, u] : system->units) {
        (void)id;
        if (u && u->has_hp()) entries.push_back({&u, u->area()});
    }
}

bool skill_line_check(const info::skillinf_t& skill)
{
    return skill.flag(info::skillinf_t::line_check_bit);
}

skill_targets_t skill_targets(const info::skillinf_t& skill, const range_request_t& request, const unit::unit_t& unit,
                              std::int32_t direction, target_options_t options, random_source_t area_source,
                              const marked_cell_map_t* marked)
{
    return query_t(skill, unit, direction, options).run(request, area_source, marked);
}

skill_targets_t skill_targets_for_ai(const info::skillinf_t& skill, random_source_t area_source,
                                     const unit::unit_t& unit, std::int32_t direction, bool keep_empty,
                                     bool indiscriminate, const marked_cell_map_t* marked, const unit_roster_t* roster,
                                     reach_memo_t* memo)
{
    return skill_targets(skill, {}, unit, direction,
                         {.line_check = skill_line_check(skill),
                          .keep_empty = keep_empty,
                          .indiscriminate = indiscriminate,
                          .roster = roster,
                          .memo = memo},
                         area_source, marked);
}

bool ai_targets_may_exist(const info::skillinf_t& skill, random_source_t area_source, const unit::unit_t& unit,
                          const std::vector<std::int32_t>& directions, bool keep_empty, bool indiscriminate,
                          const unit_roster_t* roster, reach_memo_t* memo)
{
    if (directions.empty()) return false;
    // The answers that need no query: asked before one is built for the skill.
    if (keep_empty || area_source.id != target_id::whole_floor || is_carried(unit)) return true;
    if (unit.has_passive(passive_area_override)) return true;
    return query_t(skill, unit, directions.front(),
                   {.line_check = skill_line_check(skill),
                    .keep_empty = keep_empty,
                    .indiscriminate = indiscriminate,
                    .roster = roster,
                    .memo = memo})
        .may_find_units({}, directions);
}

skill_targets_t skill_targets_preview(const info::skillinf_t& skill, const unit::unit_t& unit, std::int32_t direction,
                                      const marked_cell_map_t* marked)
{
    return skill_targets(skill, {}, unit, direction,
                         {.line_check = skill_line_check(skill), .keep_empty = true, .preview = true},
                         random_source_t(fold_item_variant(skill)), marked);
}

} // namespace halvex::battle::logic
