#include "battle/logic/movement/warp.h"

#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace halvex::battle::logic {

namespace {

// A battle without a main node has nothing to check again.
class no_recheck_t final : public player_recheck_t {
public:
    void recheck_player_cell(battle::system_t&) override {}
} no_recheck;
seams::slot_t<player_recheck_t> installed_recheck(no_recheck);

constexpr std::int32_t hug_condition_id = 0x24000007;
constexpr std::int32_t trap_object_type = 4;
constexpr std::int32_t far_limits[] = {6, 3};
constexpr std::int32_t square_radius = 3;
constexpr std::int32_t suppressed_reaction = 13;
// Log texts of battle text group 2.
constexpr std::int32_t text_enemy_warped = 169, text_warped = 170, text_self_variant_2 = 196, text_self_variant_3 = 270;

// Exempt from changes: by its info record, or an enemy in disguise.
bool is_exempt(const unit::unit_t& u)
{
    return current_info(u).inert() || u.holds_special_condition();
}

unit::cell_t top_left_cell(const unit::unit_t& u)
{
    return {u.area_[0], u.area_[1]};
}

void place_at(unit::unit_t& u, unit::cell_t cell)
{
    u.set_area({cell.x, cell.z, cell.x + u.size, cell.z + u.size});
}

place_args_t args_for(battle::system_t* system, const unit::unit_t& u)
{
    place_args_t args;
    args.system = system;
    args.kind_id = unit::race_view_t::id(u.current_race);
    args.size = u.size;
    return args;
}

// The hug record is owned by the held unit and seen weakly by the one holding it.
std::shared_ptr<unit::unit_t> held_unit(const unit::unit_t& u)
{
    const std::shared_ptr<unit::hug_t> link = u.hugged_in_link();
    return link ? link->carrier_unit() : nullptr;
}
std::shared_ptr<unit::unit_t> self_if_held(unit::unit_t& u)
{
    return u.hug ? u.self() : nullptr;
}
std::shared_ptr<unit::unit_t> holder(const unit::unit_t& u)
{
    return u.hug ? u.hug->carried_unit() : nullptr;
}

// Moves the entries that pass to the front: past each failing entry at the front comes the
// last passing entry from the back. Answers how many passed.
template <class Pred> std::size_t partition_front(std::vector<unit::cell_t>& cells, Pred&& passes)
{
    std::size_t front = 0, back = cells.size();
    while (true) {
        while (front != back && passes(cells[front]))
            ++front;
        if (front == back) return front;
        do
            --back;
        while (front != back && !passes(cells[back]));
        if (front == back) return front;
        std::swap(cells[front], cells[back]);
        ++front;
    }
}

// The smallest Chebyshev distance from the cell to a corner cell of the area.
std::int32_t nearest_corner_distance(unit::cell_t c, const unit::rect_t& a)
{
    std::int32_t best = INT_MAX;
    for (const std::int32_t x : {a[0], a[2] - 1})
        for (const std::int32_t z : {a[1], a[3] - 1})
            best = std::min(best, std::max(std::abs(c.x - x), std::abs(c.z - z)));
    return best;
}

// The cells around the candidates, nearest squares first: the placeable cells of the first
// radius that has any, in row order. Without one, the own cell when the search met it.
std::vector<unit::cell_t> square_search(const std::vector<unit::cell_t>& candidates, unit::cell_t own,
                                        const place_args_t& args)
{
    std::set<std::pair<std::int32_t, std::int32_t>> visited; // (z, x), for the whole search
    std::vector<unit::cell_t> found;
    bool own_met = false;
    for (std::int32_t r = 1; r <= square_radius && found.empty(); ++r)
        for (const unit::cell_t c : candidates)
            for (std::int32_t z = c.z - r; z <= c.z + r; ++z)
                for (std::int32_t x = c.x - r; x <= c.x + r; ++x) {
                    if (!visited.insert({z, x}).second) continue;
                    if (can_place_rect({x, z}, args))
                        found.push_back({x, z});
                    else if (x == own.x && z == own.z)
                        own_met = true;
                }
    if (found.empty()) return own_met ? std::vector<unit::cell_t>{own} : std::vector<unit::cell_t>{};
    const auto row_order = [](unit::cell_t a, unit::cell_t b) { return std::pair(a.z, a.x) < std::pair(b.z, b.x); };
    std::sort(found.begin(), found.end(), row_order);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// A valet lands beside the nearest earlier party subject that still stands on the floor.
bool land_beside_party(warp_t& action, act::subject_t& subject, fighter_t& target)
{
    unit::unit_t& u = *target.unit;
    battle::system_t* system = action.system;
    if (!system || !action.act) return false;
    auto& subjects = action.act->subjects;
    auto at = std::find_if(subjects.begin(), subjects.end(), [&](const act::subject_t& s) { return &s == &subject; });
    if (at == subjects.end())
        at = std::find_if(subjects.begin(), subjects.end(),
                          [&](const act::subject_t& s) { return s.unit_id == act::unit_id_t(u.id); });
    const std::int32_t start_dir = u.dir >= 0 && u.dir < 8 ? (u.dir + 4) % 8 : 8;
    std::optional<unit::cell_t> near_player;
    if (const auto player = system->get_player_unit(); player && !cell_is_open(*system, top_left_cell(*player)))
        near_player = top_left_cell(*player);
    const place_args_t args = args_for(system, u);
    while (at != subjects.begin()) {
        --at;
        if (!(at->party_flags & 0xFF)) continue;
        const auto found = system->units.find(std::int32_t(at->unit_id));
        if (found == system->units.end() || !found->second) continue;
        const search_result_t cell =
            best_neighbour_cell(top_left_cell(*found->second), start_dir, args, 1, near_player);
        if (!cell.found) continue;
        warp_move_unit(action, subject, target, cell.cell);
        return true;
    }
    return false;
}

std::vector<unit::cell_t> mode_candidates(battle::system_t& system, std::int32_t mode)
{
    if (mode == warp_t::floor_mode) return system.cells().floor_cells();
    std::vector<unit::cell_t> cells;
    if (mode != warp_t::trap_mode) return cells;
    system.lowers.refresh();
    for (const lower_entry_t& e : system.lowers.entries) {
        const auto* trap = dynamic_cast<const unit::ltrap_t*>(e.object.get());
        if (trap && trap->race && trap->race->type() == trap_object_type) {
            const unit::rect_t a = trap->area();
            cells.push_back({a[0], a[1]});
        }
    }
    return cells;
}

void keep_far(std::vector<unit::cell_t>& cells, const unit::rect_t& area)
{
    if (cells.size() <= 1) return;
    for (const std::int32_t limit : far_limits) {
        const std::size_t kept =
            partition_front(cells, [&](unit::cell_t c) { return nearest_corner_distance(c, area) > limit; });
        if (kept == 0) continue;
        cells.resize(kept);
        return;
    }
}

unit::cell_t choose_cell(battle::system_t& system, const std::vector<unit::cell_t>& cells, const unit::unit_t& u)
{
    if (cells.size() == 1) return cells.front();
    if (cells.size() > 1) {
        std::uint32_t& state = stream_state(warp_stream);
        state = xorshift32_t::step(state);
        // A plain modulo of 31 bits: small lists lean very slightly to their first cells.
        return cells[(state >> 1) % cells.size()];
    }
    const unit::rect_t a = u.area_;
    const place_args_t args = args_for(&system, u);
    if (const auto c = system.cells().free_cell_search({a[0] - 3, a[1] - 3, a[2] + 3, a[3] + 3}, args)) return *c;
    if (const auto c = system.cells().free_cell_search(a, args)) return *c;
    return top_left_cell(u);
}

void log_warp(warp_t& action, const fighter_t& target)
{
    const unit::unit_t& u = *target.unit;
    std::int32_t text = text_warped;
    if (action.user && action.user->unit.get() == &u) {
        const std::int32_t variant = action.effect->param(0);
        const bool plain = action.effect->flag(info::skillinf_t::own_line_plain_bit);
        if (!plain && variant == 2)
            text = text_self_variant_2;
        else if (!plain && variant == 3)
            text = text_self_variant_3;
        else
            text = hostile_byte(u) ? text_enemy_warped : text_warped;
    }
    log_line_t line(bt_text_plain(text));
    unit_log_name(line, u);
    act::text_t shown = line.to_string();
    act::add_show_log_3(*action.act, shown);
}

} // namespace

bool warp_t::before_compute(const targets_t& targets)
{
    return std::any_of(targets.begin(), targets.end(), [](const fighter_t* t) { return t->unit && t->unit->has_hp(); });
}

bool warp_t::before_compute_all(targets_t& targets)
{
    const bool party =
        std::any_of(targets.begin(), targets.end(), [](const fighter_t* t) { return t->unit && ally_byte(*t->unit); });
    if (party && system) {
        std::set<std::shared_ptr<unit::unit_t>> taken;
        const std::shared_ptr<unit::unit_t> player = system->get_player_unit();
        if (player) warp_add_if_alive(taken, player);
        party_chain_collect(*system, taken);
        for (const fighter_t* t : targets)
            taken.erase(t->unit);
        for (const std::shared_ptr<unit::unit_t>& u : taken) {
            added_records.push_back(std::make_unique<fighter_t>(u));
            targets.push_back(added_records.back().get());
        }
        rank_map_t ranks;
        std::int32_t counter = 1;
        if (player) ranks[player->id] = counter;
        party_chain_rank(*system, ranks, counter);
        const auto rank_of = [&](const fighter_t* t) {
            const auto it = t->unit ? ranks.find(t->unit->id) : ranks.end();
            return it == ranks.end() ? INT_MAX : it->second;
        };
        std::stable_sort(targets.begin(), targets.end(),
                         [&](const fighter_t* a, const fighter_t* b) { return rank_of(a) < rank_of(b); });
    }
    return before_compute(targets);
}

bool warp_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!target.unit || !target.unit->has_hp() || target.flag_c || !system || !act || !effect) return false;
    unit::unit_t& u = *target.unit;
    auto* player = dynamic_cast<unit::player_unit_t*>(&u);
    if (player) {
        // The traps under the player are passed, not stepped on, when it leaves them by warp.
        if (auto* pc = dynamic_cast<pc_t*>(u.logic())) {
            system->lowers.refresh();
            const known_trap_visitor_t passed{*pc};
            for (const auto& object : system->lowers.objects_in_rect(u.area_))
                passed(*object);
        }
    }
    if (ally_byte(u) && land_beside_party(*this, subject, target)) return true;

    std::vector<unit::cell_t> cells = mode_candidates(*system, effect->param(1));
    keep_far(cells, u.area_);
    lift_map_t lifted;
    if (player) {
        party_chain_lift(*system, lifted);
        if (const auto h = holder(u)) warp_lift_unit(lifted, h);
    }
    const unit::cell_t own = top_left_cell(u);
    const place_args_t args = args_for(system, u);
    const std::size_t kept =
        partition_front(cells, [&](unit::cell_t c) { return c == own || can_place_rect(c, args); });
    if (kept > 0)
        cells.resize(kept);
    else
        cells = square_search(cells, own, args);
    for (const auto& [lifted_unit, cell] : lifted)
        place_at(*lifted_unit, cell);

    warp_move_unit(*this, subject, target, choose_cell(*system, cells, u));
    log_warp(*this, target);
    return true;
}

void warp_move_unit(warp_t& action, act::subject_t& subject, fighter_t& target, unit::cell_t cell)
{
    unit::unit_t& u = *target.unit;
    if (action.act) {
        // Whichever side of a hug the unit is on, the held unit loses the hug condition.
        if (const auto held = held_unit(u))
            release_hug(*action.act, held.get());
        else
            release_hug(*action.act, self_if_held(u).get());
    }
    if (cell == top_left_cell(u)) {
        if (dynamic_cast<unit::player_unit_t*>(&u) && action.system)
            installed_recheck->recheck_player_cell(*action.system);
    } else {
        place_at(u, cell);
    }
    subject.area2 = u.area_;
    queue_order(u.self());
    if (action.act) follow_hug(*action.act, subject, u);
    if (hostile_byte(u) && action.act) act::add_update_marker_so(*action.act, u.id, 0);
    if (action.use && action.use->flag_a && action.effect && action.effect->param(0) == 1)
        subject.ids.push_back(suppressed_reaction);
}

bool release_hug(act::action_t& act, unit::unit_t* unit)
{
    if (!unit) return false;
    const condition_ids_t before = unit->held_conditions();
    if (unit->remove_condition(hug_condition_id).changed)
        make_unit_action_suborders_cb(act, *unit, before, unit->held_conditions(), {});
    return true;
}

void warp_lift_unit(lift_map_t& lifted, const std::shared_ptr<unit::unit_t>& unit)
{
    if (!unit || !lifted.emplace(unit, top_left_cell(*unit)).second) return;
    // Off the grid: the area blocks nothing until it is given back.
    unit->set_area({-1, -1, unit->size - 1, unit->size - 1});
}

void warp_add_if_alive(std::set<std::shared_ptr<unit::unit_t>>& set, const std::shared_ptr<unit::unit_t>& unit)
{
    if (unit && unit->has_hp()) set.insert(unit);
}

void warp_rank_next(rank_map_t& ranks, std::int32_t& counter, const unit::unit_t& unit)
{
    if (!ranks.contains(unit.id)) ranks[unit.id] = ++counter;
}

void party_chain_collect(battle::system_t& system, std::set<std::shared_ptr<unit::unit_t>>& set)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& u) {
        warp_add_if_alive(set, u);
        return false;
    });
}

void party_chain_rank(battle::system_t& system, rank_map_t& ranks, std::int32_t& counter)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& u) {
        warp_rank_next(ranks, counter, *u);
        return false;
    });
}

void party_chain_lift(battle::system_t& system, lift_map_t& lifted)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& u) {
        warp_lift_unit(lifted, u);
        return false;
    });
}

bool system_unit_scan(battle::system_t& system, const std::function<bool(const unit::unit_t&)>& test)
{
    return std::any_of(system.units.begin(), system.units.end(),
                       [&](const auto& entry) { return entry.second && test(*entry.second); });
}

bool cell_is_open(const battle::system_t& system, unit::cell_t cell)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor || !floor->map || cell.x < 0 || cell.z < 0 || cell.x >= floor->width || cell.z >= floor->height)
        return false;
    const ROGUE::TileInfo t = floor->tile_at({cell.x, cell.z});
    return t.kind != ROGUE::tile_rock && t.room <= 0;
}

std::int32_t warp_ai_verdict(unit::unit_t& user, unit::unit_t& target)
{
    constexpr std::int32_t worth = 0, not_worth = 2;
    if (is_exempt(target)) return not_worth;
    auto* system = battle_of(user);
    const std::shared_ptr<unit::unit_t> player = system ? system->get_player_unit() : nullptr;
    const bool user_ally = ally_byte(user) != 0, target_ally = ally_byte(target) != 0;
    if (user_ally == target_ally) {
        if (target.is_in_pinch()) return worth;
        if (!(ally_byte(user) & 0x02) || !(ally_byte(target) & 0x02)) return not_worth;
        return player && player->is_in_pinch() ? worth : not_worth;
    }
    if (!user_ally) return worth;
    if (system && system_unit_scan(*system, [&](const unit::unit_t&) { return !target_ally; })) return not_worth;
    if (!player || player->is_in_pinch()) return worth;
    const data::conditions_t& held = player->conditions();
    const bool marked = std::any_of(held.begin(), held.end(), [](const auto& e) {
        return e.second.info && (e.second.info->flags51() & info::conditioninf_t::no_displacing_bit);
    });
    return marked ? not_worth : worth;
}

void set_player_recheck(player_recheck_t* recheck)
{
    installed_recheck.install("set_player_recheck", recheck);
}

} // namespace halvex::battle::logic
