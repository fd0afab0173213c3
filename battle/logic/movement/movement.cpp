#include "battle/logic/movement/movement.h"

#include "base/seams.h"
#include "battle/act/aura_orders.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/movement/alert.h"
#include "battle/logic/movement/turn_callbacks.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/passives/passive_predicates_support.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/system.h"
#include "battle/unit/appearance.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <algorithm>

namespace halvex::battle::logic {
namespace {

// The marker part's check, in the unit's battle.
class marker_aura_check_t final : public aura_check_t {
public:
    void check(unit::unit_t& u, log_t& controller, const std::function<void(bool)>& changed) override
    {
        if (battle::system_t* system = battle_of(u)) check_aura_change(*system, u, controller, changed);
    }
};
marker_aura_check_t marker_aura_check;
seams::slot_t<aura_check_t> aura_check_hook(marker_aura_check);

constexpr std::int32_t encounter_distance = 5;

std::int32_t room_of(const stratum::floor_t* floor, std::int32_t cell)
{
    return floor ? floor->area_at_index(cell) : -1;
}

bool in_room_cells(const stratum::floor_t* floor, std::int32_t room, std::int32_t cell)
{
    if (!floor || room < 0) return false;
    const auto& cells = floor->room_cells(std::uint32_t(room));
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The unit's area with its top-left corner on the cell.
area_t area_at(const unit::unit_t& u, std::int32_t cell)
{
    const area_t a = u.area();
    const stratum::grid_point_t p =
        cell < 0 ? stratum::grid_point_t{} : stratum::cell_point(static_cast<std::uint32_t>(cell));
    if (cell < 0) return {p.x, p.z, p.x, p.z};
    return {p.x, p.z, p.x + (a[2] - a[0]), p.z + (a[3] - a[1])};
}

bool is_hidden(const unit::unit_t& u)
{
    const auto* npc = dynamic_cast<const unit::npc_unit_t*>(&u);
    const auto* ai = npc ? dynamic_cast<const ai_t*>(u.logic_if_made()) : nullptr;
    return ai && ai->hidden;
}

bool is_disguised(const unit::unit_t& u)
{
    return dynamic_cast<const unit::enemy_unit_t*>(&u) && u.holds_condition(disguise_condition);
}

void check_aura(unit::unit_t& u, log_t& controller, const std::function<void(bool)>& aura)
{
    if (!aura) return;
    aura_check_hook->check(u, controller, aura);
}

// Step 5 of both cores: the turn's first move starts a fresh history.
void record_history(log_t& ctl, std::int32_t turn, std::int32_t new_cell, std::int32_t old_cell)
{
    if (ctl.stamp_turn == turn) {
        ctl.stamp_turn = -1;
        ctl.history_turn = turn;
        ctl.history.clear();
    } else {
        remember_cell(ctl.history, old_cell, history_limit);
        ctl.moved = true;
    }
    remember_cell(ctl.history, new_cell, history_limit);
    ctl.moved = true;
}

bool encounter_candidate(const unit::unit_t& u, const area_t& player_area)
{
    return hostile_byte(u) != 0 && !current_info(u).inert() && !is_hidden(u) && !is_disguised(u) &&
           area_distance(player_area, u.area()) <= encounter_distance;
}

// Whether the player sees a non-player unit that moved: through the limited view's scope, or
// (the view being the player's room) when the unit entered or left that room or stayed put.
void npc_visibility(unit::unit_t& unit, unit::unit_t& player, const stratum::floor_t* floor, std::int32_t room,
                    std::int32_t old_room, bool stayed, const std::function<void(scoped_t&&)>& flush)
{
    auto* pc = dynamic_cast<pc_t*>(player.logic());
    if (!pc) return;
    visibility_batch batch;
    batch.marker_state = pc;
    if (pc->cockpit) {
        update_visibility_one(batch, player, *pc->cockpit, unit, 0);
        flush(std::move(batch));
        return;
    }
    const std::int32_t player_room = room_of(floor, unit_cell_index(player));
    if (player_room == -1 || !(stayed || (room == player_room) != (old_room == player_room))) return;
    // A room view shows every unit; the mover is seen in the room, near the player or when the
    // run's reveal forces it.
    const bool seen =
        is_perceivable(unit) &&
        (room == player_room || object_within_reach(player, unit, player.sight().range) || forced_visible(unit, 0));
    apply_visibility(batch, unit, true, seen);
    flush(std::move(batch));
}

// The visibility part of a view step, shared by both forms: one update of the player's
// markers, which the form's flush records.
class scoped_view_t : public view_step_t {
public:
    scoped_view_t(unit::unit_t& player, const unit::sight_t& sight, bool flag_a, bool flag_b)
        : player_(player), blind_(view_mode(sight)), flag_a_(flag_a), flag_b_(flag_b)
    {
        scoped_.marker_state = dynamic_cast<pc_t*>(player.logic());
    }
    void discard(std::shared_ptr<std::int32_t> holder) override { scoped_.shown_tokens.push_back(std::move(holder)); }
    void by_room(unit::unit_t& player, std::int32_t range, std::int32_t room) override
    {
        battle::system_t* system = battle_of(player);
        if (!system || !scoped_.marker_state) return;
        update_visibility(scoped_, *system, player, range, announced_ ? *announced_ : scoped_.marker_state->extra,
                          room);
    }
    // The ids a view by room sees instead of the controller's; null: the controller's.
    pending_ids_t* announced_ = nullptr;
    void by_range(unit::unit_t& player, std::int32_t range) override
    {
        if (battle::system_t* system = battle_of(player)) update_visibility_units(scoped_, *system, player, range);
    }

protected:
    ~scoped_view_t() = default;
    unit::unit_t& player_;
    scoped_t scoped_;
    std::int32_t blind_; // the marker blind count: 1 blind, 2 seeing
    bool flag_a_, flag_b_;
};

// The view step as the turn's orders record it.
class recorded_turn_view_t final : public scoped_view_t {
public:
    recorded_turn_view_t(act::order_list_t& list, unit::unit_t& player, const unit::sight_t& sight, bool flag_a,
                         bool flag_b)
        : scoped_view_t(player, sight, flag_a, flag_b), list_(list)
    {
    }
    void scope(unit::unit_t& player, std::int32_t range, const std::shared_ptr<std::int32_t>& holder,
               bool flag) override
    {
        view_scope_cb_t{list_}(player, range, holder, flag);
    }
    void flush() override { step_scope_cb_t{list_, player_, flag_a_, blind_, flag_b_}(std::move(scoped_)); }

private:
    act::order_list_t& list_;
};

// The view step as the action's suborders record it.
class action_view_t final : public scoped_view_t {
public:
    action_view_t(act::action_t& action, unit::unit_t& player, const unit::sight_t& sight, bool flag_a, bool flag_b)
        : scoped_view_t(player, sight, flag_a, flag_b), action_(action)
    {
    }
    void scope(unit::unit_t& player, std::int32_t range, const std::shared_ptr<std::int32_t>& holder,
               bool flag) override
    {
        view_scope_so_cb_t{action_}(player, range, holder, flag);
    }
    void flush() override { step_scope_so_cb_t{action_, flag_a_, blind_, flag_b_}(std::move(scoped_)); }

private:
    act::action_t& action_;
};

// The hiding units decide again after the player moved; entries of units that are gone go.
template <class Decide> void refresh_hiders(Decide&& decide)
{
    auto& hiders = unit::hider_list();
    std::erase_if(hiders, [](const std::weak_ptr<unit::unit_t>& w) { return w.expired(); });
    // A copy: a decision may register a unit.
    const std::vector<std::weak_ptr<unit::unit_t>> listed = hiders;
    for (const auto& weak : listed)
        if (const auto u = weak.lock())
            if (auto* npc = dynamic_cast<unit::npc_unit_t*>(u.get())) decide(*npc);
}

// The bogey stands where the player stands.
void follow_player(battle::system_t& system, const unit::unit_t& player)
{
    if (!system.bogey) return;
    const area_t p = player.area();
    const std::int32_t size = system.bogey->size;
    system.bogey->set_area({p[0], p[1], p[0] + size, p[1] + size});
}

} // namespace

std::int32_t unit_cell_index(const unit::unit_t& unit)
{
    const area_t a = unit.area();
    const bool inside =
        std::uint32_t(a[0]) < stratum::dimensions.width && std::uint32_t(a[1]) < stratum::dimensions.height;
    return inside ? a[0] + a[1] * std::int32_t(stratum::dimensions.width) : -1;
}

std::uint32_t unit_map_generation(const unit_map_t& units)
{
    // Unit ids are never reused, so the ids held tell every join and leave apart.
    std::uint32_t h = 2166136261u;
    for (const auto& [id, u] : units) {
        h ^= std::uint32_t(id);
        h *= 16777619u;
    }
    return h == 0 ? 1 : h;
}

void refresh_move_tracker(move_tracker_t& tracker, const unit_map_t& units)
{
    changed_units.clear();
    if (tracker.map == &units && tracker.map_node_changes == unit::unit_map_node_changes) return;
    tracker.map = &units;
    tracker.map_node_changes = unit::unit_map_node_changes;
    const std::uint32_t generation = unit_map_generation(units);
    if (tracker.generation == generation) return;
    tracker.generation = generation;
    tracker.entries.clear();
    tracker.entries.reserve(units.size());
    tracker.entry_of.clear();
    tracker.entry_of.reserve(units.size());
    for (const auto& [id, u] : units)
        if (u) {
            tracker.entry_of.emplace_back(u.get(), tracker.entries.size());
            tracker.entries.push_back({u, unit_cell_index(*u), u.get()});
        }
    std::sort(tracker.entry_of.begin(), tracker.entry_of.end());
    const auto same_unit = [](const auto& a, const auto& b) { return a.first == b.first; };
    if (std::adjacent_find(tracker.entry_of.begin(), tracker.entry_of.end(), same_unit) != tracker.entry_of.end())
        tracker.entry_of.clear();
    // The entries hold the cells as they are now.
    tracker.read = unit::area_changes().end();
    tracker.width = stratum::dimensions.width;
    tracker.height = stratum::dimensions.height;
}

move_tracker_t make_move_tracker(const unit_map_t& units)
{
    move_tracker_t tracker;
    refresh_move_tracker(tracker, units);
    return tracker;
}

unit_moves_t collect_unit_moves(move_tracker_t& tracker)
{
    unit_moves_t moves;
    const auto compare = [&moves](move_tracker_t::entry_t& e) {
        if (e.unit.expired()) return;
        const std::int32_t c = unit_cell_index(*e.at);
        if (c == e.cell) return;
        moves.cells[e.unit.lock()] = e.cell;
        e.cell = c;
    };
    unit::area_changes_t& changes = unit::area_changes();
    const bool all = tracker.read < changes.first() || (tracker.entry_of.empty() && !tracker.entries.empty()) ||
                     tracker.width != stratum::dimensions.width || tracker.height != stratum::dimensions.height;
    if (all) {
        for (move_tracker_t::entry_t& e : tracker.entries)
            compare(e);
    } else {
        // A unit set since that has no entry joined after the entries were taken, or is gone.
        for (const unit::unit_t* set : changes.since(tracker.read)) {
            const auto it = std::lower_bound(tracker.entry_of.begin(), tracker.entry_of.end(), set,
                                             [](const auto& entry, const unit::unit_t* u) { return entry.first < u; });
            if (it != tracker.entry_of.end() && it->first == set) compare(tracker.entries[it->second]);
        }
    }
    changes.drop();
    tracker.read = changes.end();
    tracker.width = stratum::dimensions.width;
    tracker.height = stratum::dimensions.height;
    for (const auto& weak : changed_units)
        if (const auto u = weak.lock()) {
            moves.cells.try_emplace(u, unit_cell_index(*u));
            moves.registered = true;
        }
    changed_units.clear();
    return moves;
}

facing_t choose_facing(const unit::unit_t& unit, const unit::unit_t& target, const info::skillinf_t* skill, bool forced)
{
    const std::int32_t d = unit.dir;
    if (!unit.has_hp() || !target.has_hp() || !skill) return {nullptr, d};
    if (!forced && (!skills_usable(unit) || !can_use_skill(unit, *skill))) return {nullptr, d};
    if ((skill->flag(info::skillinf_t::own_side_bit) && &unit == &target) ||
        can_target_with_skill(unit, target, *skill, d))
        return {skill, d};
    if (unit.sight().blind) return {nullptr, d};
    for (std::int32_t i = 1; i <= 3; ++i)
        for (const std::int32_t dir : {(d + i) & 7, (d - i + 8) & 7})
            if (can_target_with_skill(unit, target, *skill, dir)) return {skill, dir};
    return {nullptr, d};
}

void set_aura_check(aura_check_t* check)
{
    aura_check_hook.install("set_aura_check", check);
}

void player_move_core(unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell, const unit::sight_t& sight,
                      const std::function<void(bool)>& aura, const std::function<void(bool, bool)>& encounter)
{
    battle::system_t* system = battle_of(player);
    stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    const std::int32_t room = room_of(floor, new_cell);
    auto* ctl = dynamic_cast<pc_t*>(player.logic());
    const bool moved = new_cell != old_cell;

    if (ctl) check_aura(player, *ctl, aura);
    if (floor) {
        if (!sight.blind && room != -1) floor->enter_area(room);
        const stratum::grid_point_t p =
            new_cell < 0 ? stratum::grid_point_t{} : stratum::cell_point(static_cast<std::uint32_t>(new_cell));
        floor->mark_cell(p, sight.blind ? 0 : 1);
    }
    if (!ctl || !system) return;
    record_history(*ctl, system->turns.pc, new_cell, old_cell);

    const std::int32_t old_room = room_of(floor, old_cell);
    if (room == -1 && moved && old_room != -1 && in_room_cells(floor, old_room, new_cell)) ctl->move_value = new_cell;

    if (old_cell != -1 && old_room != -1 && old_room != room) {
        const auto& cells = floor->room_cells(std::uint32_t(old_room));
        for (const auto& [id, u] : system->units) {
            if (!u || !hostile_byte(*u) || !dynamic_cast<unit::enemy_unit_t*>(u.get())) continue;
            if (room_of(floor, unit_cell_index(*u)) != old_room) continue;
            ai_t* ai = ai_of(*u);
            if (!ai) continue;
            for (const std::int32_t c : cells)
                if (c != new_cell) remember_cell(ai->room_memory, c, room_memory_limit);
        }
    }

    if (!moved || !encounter) return;
    const std::array<bool, 2> flags = system->player_flags_152_153();
    if (!flags[0] && !flags[1]) return;
    const area_t before = area_at(player, old_cell), after = area_at(player, new_cell);
    const auto any_candidate = [&](const auto& test) {
        for (const auto& [id, u] : system->units)
            if (u && u.get() != &player && encounter_candidate(*u, after) && test(*u)) return true;
        return false;
    };
    // The enemy reaches the player now and did not before; the player reaches the enemy now
    // and did not before.
    const bool first = flags[0] && any_candidate([&](const unit::unit_t& u) {
                           return unit_reaches_cell(u, after) && !unit_reaches_cell(u, before);
                       });
    const bool second = flags[1] && any_candidate([&](const unit::unit_t& u) {
                            if (!unit_reaches_cell(player, u.area())) return false;
                            position_guard_t guard(player, before);
                            return !unit_reaches_cell(player, u.area());
                        });
    if (first || second) encounter(first, second);
}

void npc_move_core(unit::unit_t& unit, std::int32_t new_cell, std::int32_t old_cell, bool visibility,
                   const std::function<void(scoped_t&&)>& flush, const std::function<void(bool)>& aura,
                   const std::function<void(unit::unit_t&, bool, bool)>& encounter)
{
    battle::system_t* system = battle_of(unit);
    stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    const std::int32_t room = room_of(floor, new_cell), old_room = room_of(floor, old_cell);
    ai_t* ai = ai_of(unit);
    const auto player = system ? system->get_player_unit() : nullptr;

    if (visibility && player) npc_visibility(unit, *player, floor, room, old_room, new_cell == old_cell, flush);
    if (ai) check_aura(unit, *ai, aura);
    if (!system) return;

    if (current_info(unit).wakes_stepped_over() && running_turn())
        for (const auto& [id, u] : system->units)
            if (u && u.get() != &unit && current_info(*u).fixed_hp() && rect_overlaps(u->area(), unit.area()))
                queue_stepped_over(u->id);
    if (!ai) return;
    record_history(*ai, system->turns.en, new_cell, old_cell);

    if ((ally_byte(unit) & 0x02))
        if (const auto* chained = dynamic_cast<const unit::has_unit_chain_t*>(&unit))
            if (const auto followed = chained->leader(false, false, false))
                ai->leader_cell = unit_cell_index(*followed);

    if (old_cell != -1 && room != -1 && room != old_room && in_room_cells(floor, room, old_cell))
        remember_cell(ai->room_memory, old_cell, room_memory_limit);

    if (!hostile_byte(unit) || new_cell == old_cell || !encounter || !player) return;
    const std::array<bool, 2> flags = system->player_flags_152_153();
    if (!flags[0] && !flags[1]) return;
    const area_t now = area_at(unit, new_cell), before = area_at(unit, old_cell);
    if (area_distance(now, player->area()) > encounter_distance) return;
    bool first = false;
    if (flags[0] && unit_reaches_cell(unit, player->area())) {
        position_guard_t guard(unit, before);
        first = !unit_reaches_cell(unit, player->area());
    }
    const bool second = flags[1] && unit_reaches_cell(*player, now) && !unit_reaches_cell(*player, before);
    if (first || second) encounter(*player, first, second);
}

void player_step_body(unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight, bool flag_a, bool flag_b,
                      view_step_t& view)
{
    const std::int32_t room = room_of(floor_of(player), cell);
    auto* ctl = dynamic_cast<pc_t*>(player.logic());
    if (!ctl) return;
    const auto drop_holder = [&] { view.discard(std::move(ctl->cockpit)); };
    if (ctl->cockpit && *ctl->cockpit != sight.range) drop_holder();
    if (!sight.blind && room != -1) {
        const bool held = ctl->cockpit != nullptr;
        if (held) drop_holder();
        if (held || flag_a || flag_b) view.by_room(player, sight.range, room);
    } else {
        if (!ctl->cockpit) {
            ctl->cockpit = std::make_shared<std::int32_t>(sight.range);
            view.scope(player, sight.range, ctl->cockpit, flag_a);
        }
        view.by_range(player, sight.range);
    }
    view.flush();
}

void emit_scope(act::order_list_t& list, const unit::unit_t& player, std::int32_t range,
                const std::shared_ptr<std::int32_t>& holder, bool flag)
{
    auto order = std::make_shared<act::scope_t>();
    if (flag) {
        order->unit = act::unit_id_t(player.id);
        order->parallel = false;
    }
    order->chain = false;
    order->value = range;
    order->source = holder;
    order->flag = flag;
    list.push_back(std::move(order));
}

std::int32_t present_unit_moves(const unit_moves_t& moves, move_presenter_t& presenter, bool step)
{
    if (moves.cells.empty()) return 0;
    std::shared_ptr<unit::unit_t> player;
    std::int32_t player_old = -1;
    bool others = false;
    for (const auto& [u, old_cell] : moves.cells) {
        if (ally_byte(*u) & 0x01) {
            if (!player) {
                player = u;
                player_old = old_cell;
            }
            continue;
        }
        presenter.npc_move(*u, unit_cell_index(*u), old_cell);
        others = true;
    }
    if (player) {
        presenter.player_move(*player, unit_cell_index(*player), player_old);
        return 1;
    }
    unit::world_t* world = moves.cells.begin()->first->world;
    player = world ? world->player_character() : nullptr;
    if (!others || !player) return 0;
    if (!step) return -1;
    presenter.player_step(*player, unit_cell_index(*player));
    return 0;
}

void run_passive_use(act::order_list_t& list, unit::unit_t& player, std::int32_t passive_id)
{
    any_passive_matches(player, passive_id, passive::move_use_t{list, player});
}

void present_player_move(act::order_list_t& list, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell,
                         bool flag_a, bool flag_b)
{
    const unit::sight_t sight = player.sight();
    player_move_core(player, new_cell, old_cell, sight, aura_order_cb_t{list, player, flag_a},
                     encounter_cb_t{list, player});
    battle::system_t* system = battle_of(player);
    if (system) {
        refresh_hiders([&](unit::npc_unit_t& npc) { update_unit_visibility(*system, npc, list, true, &player); });
        follow_player(*system, player);
    }
    player_step(list, player, new_cell, sight, flag_a, flag_b);
}

void present_npc_move(act::order_list_t& list, unit::unit_t& unit, std::int32_t old_cell, bool visibility)
{
    npc_move_core(unit, unit_cell_index(unit), old_cell, visibility, npc_move_scope_cb_t{list, unit},
                  aura_order_cb_t{list, unit, false}, npc_encounter_cb_t{list});
}

void player_step(act::order_list_t& list, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                 bool flag_a, bool flag_b)
{
    recorded_turn_view_t view(list, player, sight, flag_a, flag_b);
    player_step_body(player, cell, sight, flag_a, flag_b, view);
}

void player_step_announced(act::order_list_t& list, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                           bool flag_a, bool flag_b, pending_ids_t announced)
{
    recorded_turn_view_t view(list, player, sight, flag_a, flag_b);
    view.announced_ = &announced;
    player_step_body(player, cell, sight, flag_a, flag_b, view);
}

std::int32_t present_unit_moves(const unit_moves_t& moves, act::order_list_t& list, bool step)
{
    struct presenter_t final : move_presenter_t {
        explicit presenter_t(act::order_list_t& l) : list(l) {}
        void player_move(unit::unit_t& p, std::int32_t n, std::int32_t o) override
        {
            present_player_move(list, p, n, o, false, true);
        }
        void npc_move(unit::unit_t& u, std::int32_t, std::int32_t o) override { present_npc_move(list, u, o, false); }
        void player_step(unit::unit_t& p, std::int32_t c) override
        {
            logic::player_step(list, p, c, p.sight(), false, true);
        }
        act::order_list_t& list;
    } presenter(list);
    return present_unit_moves(moves, presenter, step);
}

void present_player_move_b(act::action_t& action, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell)
{
    battle::system_t* system = battle_of(player);
    if (system && new_cell != old_cell) alert_enemies(*system);
    const unit::sight_t sight = player.sight();
    player_move_core(player, new_cell, old_cell, sight, aura_so_cb_t{action, player}, {});
    if (system) {
        refresh_hiders([&](unit::npc_unit_t& npc) { update_unit_visibility_so(*system, npc, action); });
        follow_player(*system, player);
    }
    player_step_b(action, player, new_cell, sight, false, true);
}

void player_step_b(act::action_t& action, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                   bool flag_a, bool flag_b)
{
    action_view_t view(action, player, sight, flag_a, flag_b);
    player_step_body(player, cell, sight, flag_a, flag_b, view);
}

std::int32_t present_unit_moves_b(const unit_moves_t& moves, act::action_t& action, bool step)
{
    struct presenter_t final : move_presenter_t {
        explicit presenter_t(act::action_t& a) : action(a) {}
        void player_move(unit::unit_t& p, std::int32_t n, std::int32_t o) override
        {
            present_player_move_b(action, p, n, o);
        }
        void npc_move(unit::unit_t& u, std::int32_t n, std::int32_t o) override
        {
            battle::system_t* system = battle_of(u);
            if (system && n != o && ally_byte(u)) alert_enemies(*system);
            npc_move_core(u, n, o, false, npc_move_scope_so_cb_t{action}, aura_so_cb_t{action, u}, {});
        }
        void player_step(unit::unit_t& p, std::int32_t c) override
        {
            player_step_b(action, p, c, p.sight(), false, true);
        }
        act::action_t& action;
    } presenter(action);
    return present_unit_moves(moves, presenter, step);
}

} // namespace halvex::battle::logic
