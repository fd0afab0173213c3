#include "battle/logic/effects/bombs.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/summons/summons.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <climits>
#include <map>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t bombs_line = 205, wide_line = 7, traps_line = 88, near_line = 86;
constexpr std::int32_t for_good = INT32_MAX, keep_level = INT32_MIN;
constexpr std::uint32_t reveals_traps = 0x08;
constexpr std::int32_t kind5_trap = 5;
constexpr std::int32_t most_draws = 8;

using cells_t = std::vector<unit::cell_t>;

bool by_row(const unit::cell_t& a, const unit::cell_t& b)
{
    return a.z != b.z ? a.z < b.z : a.x < b.x;
}

void sort_unique(cells_t& cells)
{
    std::ranges::sort(cells, by_row);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

bool exempt_marked(const unit::unit_t& u)
{
    return current_info(u).inert();
}

// Every cell of the area, rows top to bottom, each left to right.
void add_area(cells_t& out, const unit::rect_t& a)
{
    for (std::int32_t y = a[1]; y < a[3]; ++y)
        for (std::int32_t x = a[0]; x < a[2]; ++x)
            out.push_back({x, y});
}

unit::rect_t grown_by_one(const unit::rect_t& a)
{
    return {a[0] - 1, a[1] - 1, a[2] + 1, a[3] + 1};
}

bool inside(const unit::rect_t& a, const unit::cell_t& c)
{
    return c.x >= a[0] && c.x < a[2] && c.z >= a[1] && c.z < a[3];
}

// The smallest Chebyshev distance from the cell to a corner cell of the area.
std::int32_t corner_cell_distance(const unit::cell_t& c, const unit::rect_t& a)
{
    std::int32_t best = INT32_MAX;
    for (std::int32_t x : {a[0], a[2] - 1})
        for (std::int32_t y : {a[1], a[3] - 1})
            best = std::min(best, std::max(std::abs(c.x - x), std::abs(c.z - y)));
    return best;
}

// The marker update of a detection change; the run record keeps no marker option byte yet.
void update_markers(action_t& action, const system_t& system)
{
    if (action.act) act::add_update_marker_so(*action.act, system.field_effects.bits[0], 0);
}

// The detector's own permanent source word.
std::int32_t& permanent_word(field_effects_t& fx)
{
    return fx.bits[2];
}

} // namespace

bool take_bomb_t::before_compute(const targets_t&)
{
    const info::unitinf_t* bomb = effect ? ::info_table_find(effect->param(0)) : nullptr;
    if (!bomb || !system || !user || !user->unit || !system->floor_holder.floor) return true;
    std::uint32_t& stored = stream_state(stream_t::placement);
    xorshift32_t g{stored};
    stored = xorshift32_t::step(stored);

    const unit::rect_t own = user->unit->area();
    const std::int32_t width = system->floor_holder.floor->width;
    const std::int32_t count = system->floor_holder.floor->cell_count;
    std::map<std::int32_t, cells_t> groups;
    for (const std::int32_t index : system->cells().collect_candidate_cells(0, false, false, true, nullptr)) {
        // An index off the grid has no cell to measure from: it is no candidate.
        if (index < 0 || index >= count || width <= 0) continue;
        const unit::cell_t c{index % width, index / width};
        groups[std::max(corner_cell_distance(c, own), effect->param(4))].push_back(c);
    }
    for (auto& [key, cells] : groups)
        std::ranges::sort(cells, by_row);

    cells_t occupied;
    for (const auto& [id, u] : system->units) {
        if (!u || !u->has_hp()) continue;
        const unit::rect_t area = u->area();
        for (auto& [key, cells] : groups)
            std::erase_if(cells, [&](const unit::cell_t& c) { return inside(area, c); });
        add_area(occupied, exempt_marked(*u) ? grown_by_one(area) : area);
    }
    sort_unique(occupied);

    std::int32_t n = effect->param(2);
    if (effect->param(1) < effect->param(2)) n = uniform_int_between({effect->param(1), effect->param(2)}, g);
    n = std::max(n, 1);
    const auto token = std::make_shared<std::int32_t>(0);
    std::vector<std::shared_ptr<unit::unit_t>> made;
    const auto first_group = [&]() {
        return std::ranges::find_if(groups, [](const auto& entry) { return !entry.second.empty(); });
    };
    for (std::int32_t k = 0; k < n; ++k) {
        auto group = first_group();
        search_result_t found;
        while (group != groups.end() && !found.found) {
            cells_t& cells = group->second;
            std::size_t at = 0;
            for (int draw = 0; draw < most_draws; ++draw) {
                at = std::size_t(uniform_below(g, cells.size()));
                if (!std::ranges::binary_search(occupied, cells[at], by_row)) break;
            }
            const unit::cell_t drawn = cells[at];
            place_args_t args;
            args.system = system;
            args.size = std::max(bomb->size(), 1);
            args.kind_id = bomb->key();
            found = best_neighbour_cell(drawn, 4, args, 0, std::nullopt);
            cells.erase(cells.begin() + std::ptrdiff_t(at));
            if (cells.empty()) group = first_group();
        }
        if (!found.found) break;
        const auto own_token = std::make_shared<std::int32_t>(0);
        const system_t::spawned_t spawned =
            system->add_enemy_unit({.info = bomb, .cell = found.cell, .dir = 4, .token = own_token});
        if (!spawned.unit) break;
        if (act) {
            if (!act->item_drops) {
                act->item_drops = std::make_unique<act::item_drops_t>();
                const stratum::float_point_t centre = stratum::rect_center({own[0], own[1], own[2], own[3]});
                act->item_drops->center[0] = centre.x;
                act->item_drops->center[1] = centre.z;
            }
            act->item_drops->landings.push_back(
                {spawned.unit->id, token, own_token, found.cell.x, found.cell.z, {0, 0}});
        }
        const unit::rect_t area = spawned.unit->area();
        for (auto& [key, cells] : groups)
            std::erase_if(cells, [&](const unit::cell_t& c) { return inside(area, c); });
        add_area(occupied, grown_by_one(area));
        sort_unique(occupied);
        made.push_back(spawned.unit);
    }

    if (!act) return true;
    log_line_t line(bt_text_plain(bombs_line));
    unit_log_name(line, *user->unit);
    line.add_text(log_line_t::text_kind, bt_text_get(1, effect->param(0)));
    const act::text_t text = line.add_colour(L"[]").to_string();
    // Bombs appear as summoned units do, keeping the turn bytes they were made with.
    if (present_new_units(*act, made, true, 0, false, token) && !text.empty()) act::add_show_log_4_copy(*act, text);
    return true;
}

std::int32_t take_bomb_check(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& row, std::int32_t)
{
    const system_t* system = battle_of(self);
    if (!system) return 0;
    const auto counted = std::ranges::count_if(system->units, [](const auto& entry) {
        const auto& u = entry.second;
        return u && hostile_byte(*u) != 0 && exempt_marked(*u) && u->has_hp();
    });
    return row.param(3) < counted ? 2 : 0;
}

bool detector_t::before_compute(const targets_t&)
{
    if (!effect || !system) return true;
    field_effects_t& fx = system->field_effects;
    const std::uint32_t bits = std::uint32_t(effect->param(0));
    if (effect->param(1) < for_good)
        fx.bit_entries.push_back({effect->param(1), bits});
    else
        permanent_word(fx) |= std::int32_t(bits);
    fx.refresh();
    update_markers(*this, *system);
    const std::int32_t level = effect->param(2);
    if (level != keep_level && level != fx.sight) {
        fx.sight = level;
        data::party_record()->edit().sight_cache[0] = 0;
        if (user && user->unit) queue_order(user->unit);
    }
    if (bits & reveals_traps) {
        bool first = true;
        for (const lower_entry_t& entry : system->lowers.entries) {
            auto* trap = dynamic_cast<unit::ltrap_t*>(entry.object.get());
            if (!trap || !trap->ext) continue;
            trap->ext = false;
            if (!act) continue;
            auto so = std::make_unique<act::ignite_actor_t>();
            so->unit_id = act::unit_id_t(trap->id);
            so->flag = true;
            so->first = first;
            first = false;
            act->add_suborder(std::move(so));
        }
    }
    const std::int32_t text = bits & 0x01 ? wide_line : bits & 0x08 ? traps_line : bits & 0x02 ? near_line : 0;
    if (text && act) act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(text)).to_string());
    return true;
}

std::int32_t detector_check(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& row, std::int32_t)
{
    system_t* system = battle_of(self);
    if (!system) return 0;
    const std::uint32_t word = std::uint32_t(permanent_word(system->field_effects));
    return (word | std::uint32_t(row.param(0))) == word ? 2 : 0;
}

bool jamming_t::before_compute(const targets_t&)
{
    if (!effect || !system) return true;
    field_effects_t& fx = system->field_effects;
    const std::uint32_t bits = std::uint32_t(effect->param(0));
    permanent_word(fx) &= ~std::int32_t(bits);
    for (auto it = fx.bit_entries.begin(); it != fx.bit_entries.end();) {
        it->flags &= ~bits;
        it = it->flags == 0 ? fx.bit_entries.erase(it) : it + 1;
    }
    fx.refresh();
    update_markers(*this, *system);
    return true;
}

bool retreat_t::before_compute(const targets_t&)
{
    auto& result = data::game_records().result;
    if (result.ensure_decoded().result == -1) result.edit().result = 1;
    auto kept = std::make_shared<std::int32_t>(0);
    take_along(kept);
    if (act) act::add_discard_object_7(*act, std::move(kept));
    return true;
}

bool remove_t::before_compute(const targets_t&)
{
    if (!effect || !system || !user || !user->unit) return true;
    const std::int32_t switches = effect->param(0);
    const bool on_trap = on_kind5_trap(*user);
    const unit::rect_t own = user->unit->area();
    const auto candidate = [&](std::int32_t type) {
        if (type == 3) return false;
        if (type == 4) return (switches & 0x08) != 0;
        if (type == 5) return (switches & 0x10) != 0;
        if (type >= 6 && type <= 11) return (switches & 0x20) != 0;
        return true;
    };
    const auto kind5 = [](const unit::lower_t& o) {
        const auto* trap = dynamic_cast<const unit::ltrap_t*>(&o);
        return trap && trap->race && trap->race->type() == kind5_trap;
    };
    std::vector<act::unit_id_t> removed;
    std::vector<std::int32_t> gone;
    for (const lower_entry_t& entry : system->lowers.entries) {
        const unit::lower_t* o = entry.object.get();
        if (!o || !candidate(o->race ? o->race->type() : 0)) continue;
        const unit::rect_t a = o->area();
        const bool goes = on_trap ? a[0] == own[0] && a[1] == own[1] && own[2] == a[0] + 1 && own[3] == a[1] + 1
                                  : !system->lowers.any_at_if(lower_index_t::cell_number(a[0], a[1]), kind5);
        if (goes) gone.push_back(o->id);
    }
    for (const std::int32_t id : gone) {
        removed.push_back(act::unit_id_t(id));
        system->lowers.remove(id);
    }
    if (!gone.empty()) system->lowers.touch();
    if (!removed.empty() && act) act::add_erase_actors_so(*act, std::move(removed));
    if (effect->param(1) != 0 && act) {
        act::text_t line = log_line_t(bt_text_plain(effect->param(1))).to_string();
        act::add_show_log_5(*act, line);
    }
    return true;
}

bool remove_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !(effect->param(0) & 0x02) || !target.unit) return false;
    const unit::unit_t& u = *target.unit;
    if (!u.has_hp() || ally_byte(u) != 0 || (u.flags & 0x200)) return false;
    subject.defeat_mark = INT32_MIN;
    if (act) {
        auto so = std::make_unique<act::hide_actor_t>();
        so->unit_id = act::unit_id_t(u.id);
        so->flag = true;
        so->flag2 = false;
        so->flag3 = true;
        act->add_suborder(std::move(so));
    }
    return true;
}

} // namespace halvex::battle::logic
