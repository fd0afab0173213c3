#include "battle/logic/turn/npc_upkeep.h"

#include "battle/act/hiding.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/floor/floor.h"
#include "battle/floor/geometry.h"
#include "battle/info/record_lookups.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/damage/hp_effects.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/results/removal.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"
#include "battle/unit/appearance.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t npc_no_upkeep_passive = 24;
// Of a condition record's byte 51: the condition takes a disguise off, so none is put on.
constexpr std::uint8_t ends_disguise_bit = 0x04;

bool npc_floor_has_result()
{
    return data::game_records().result.ensure_decoded().result != -1;
}

// A new turn of the decision: its map cleared, its two turn generators one step on.
void start_decision_turn(ai_t& ai)
{
    ai.chance_decisions.clear();
    ai.random_c();
    ai.random_d();
}

void update_hider(system_t* system, unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other)
{
    auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit);
    if (system && npc) update_unit_visibility(*system, *npc, list, false, other);
}

// The per-turn HP effects of the unit's passives and of the floor objects under it.
void collect_upkeep_hp(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, hp_tally_t& tally,
                       bool skip)
{
    collect_turn_hp_effects(unit, list, other, tally, hp_from_passives | hp_from_floor_objects, skip);
}

// Applies a tally that holds a change; true when the unit died, its hug then ended.
bool apply_tally(unit::unit_t& unit, act::order_list_t& list, hp_tally_t& tally, const unit::unit_t* other)
{
    if (!tally.holds_change()) return false;
    const std::shared_ptr<unit::unit_t> keep = unit.self(); // the application may drop the unit
    if (!apply_turn_hp(list, unit, tally, other)) return false;
    end_hug_orders(list, unit);
    return true;
}

// Whether the unit sees the other from its cell: blind it sees nothing; else the other stands
// in its room or within its sight range. The decision logic's reach test replaces this.
bool in_reach(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t cell, const unit::sight_t& sight)
{
    if (sight.blind) return false;
    const stratum::floor_t* floor = floor_of(unit);
    const std::int32_t room = floor ? floor->area_at_index(cell) : -1;
    if (room != -1 && room == floor->area_at_index(unit_cell_index(other))) return true;
    return object_within_reach(unit, other, sight.range);
}

bool seen_by_party(system_t& system, const unit::unit_t& enemy, const unit::unit_t* player, std::int32_t cell)
{
    if (!player && !system.party().has_member_in_chain(false)) return false;
    const unit::sight_t sight = enemy.sight();
    if (player && in_reach(enemy, *player, cell, sight)) return true;
    return system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& valet) {
        return valet && in_reach(enemy, *valet, cell, sight);
    }) != nullptr;
}

// Area a grown by one cell on every side meets area b.
bool grown_areas_meet(const unit::rect_t& a, const unit::rect_t& b)
{
    return a[0] - 1 < b[2] && b[0] < a[2] + 1 && a[1] - 1 < b[3] && b[1] < a[3] + 1;
}

bool holds_disguise_breaker(const unit::unit_t& unit)
{
    for (const auto& [kind, entry] : unit.conditions())
        if (entry.info && (entry.info->flags51() & ends_disguise_bit)) return true;
    return false;
}

// Any cell of the list within one step of the cell; cells outside the grid are far away.
bool listed_cell_next_to(const std::vector<stratum::grid_no>& cells, std::int32_t cell)
{
    const std::int32_t width = std::int32_t(stratum::dimensions.width);
    const std::int32_t count = width * std::int32_t(stratum::dimensions.height);
    const std::int32_t x = cell % width, z = cell / width;
    for (const stratum::grid_no c : cells) {
        if (c < 0 || c >= count) continue;
        if (std::abs(c % width - x) <= 1 && std::abs(c / width - z) <= 1) return true;
    }
    return false;
}

bool put_disguise_on(system_t& system, unit::npc_unit_t& enemy, act::order_list_t& list, const unit::unit_t* other)
{
    const std::int32_t cell = unit_cell_index(enemy);
    if (cell == -1) return false;
    const auto player = system.get_player_unit();
    if (seen_by_party(system, enemy, player.get(), cell)) return false;
    if (holds_disguise_breaker(enemy)) return false;
    if (system.lowers.any_in_rect(enemy.area())) return false;
    // The floor's list is asked with the cell index where it takes a room number: kept so.
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (floor && listed_cell_next_to(floor->room_cells(std::uint32_t(cell)), cell)) return false;
    const double chance = disguise_chance(enemy);
    ai_t& ai = enemy.logic_ai();
    if (!ai.appearance) ai.appearance = make_appearance(enemy);
    if (!xorshift64_chance(ai.appearance->random, chance)) return false;
    const info::conditioninf_t* disguise = info::find_conditioninf(disguise_condition);
    if (!disguise) return false;
    const unit::condition_change_t added = enemy.add_condition(*disguise, INT_MAX);
    if (!added.changed) return false;
    make_unit_action_orders_cb(list, enemy, added.held_before, enemy.held_conditions(), {}, other);
    return true;
}

} // namespace

void npc_turn_upkeep(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, std::int32_t value,
                     bool full)
{
    (void)value; // the HP effects take it and leave it unused
    hp_tally_t tally;
    if (!full) {
        collect_upkeep_hp(unit, list, other, tally, false);
    } else {
        if (npc_floor_has_result()) return;
        auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit);
        if (!npc) return;
        ai_t& ai = npc->logic_ai();
        const bool seen = ai.turn_flag;
        ai.turn_flag = true;
        start_decision_turn(ai);
        system_t* system = battle_of(unit);
        update_hider(system, unit, list, other);
        step_unit_conditions(unit, list, other, false);
        collect_upkeep_hp(unit, list, other, tally, false);
        if (seen && !unit.has_passive(npc_no_upkeep_passive) && unit.hp() >= 1.0) {
            if (std::isnan(tally.hp_ref)) tally.hp_ref = unit.max_hp();
            if (data::party_record()->ensure_decoded().tp > 0) add_natural_regen(unit, tally.hp_ref);
            const std::int32_t n = take_regen_steps(unit);
            const bool safe = system && system->floor_state.record &&
                              (system->floor_state.record->flags() & info::floorinf_t::safety_bit);
            const std::int32_t change = safe && n < -1 ? -1 : n;
            tally.delta += change;
            if (change < 0 && tally.defeat_kind == -1) tally.defeat_kind = 4;
        }
    }
    if (apply_tally(unit, list, tally, other)) emit_dead_to_hide(list, unit, 0);
}

void emit_on_enemy(unit::unit_t& enemy, act::order_list_t& list, const unit::unit_t* other, std::int32_t value)
{
    (void)value;
    auto announce = std::make_shared<act::on_enemy_t>();
    if (other) {
        announce->bind(enemy.id, other);
    } else {
        announce->bind(enemy.id, nullptr);
    }
    list.push_back(std::move(announce));
    if (npc_floor_has_result()) return;
    auto* npc = dynamic_cast<unit::npc_unit_t*>(&enemy);
    if (!npc) return;
    ai_t& ai = npc->logic_ai();
    ai.turn_flag = true;
    start_decision_turn(ai);
    system_t* system = battle_of(enemy);
    const bool stopped = system && system->field_effects.stop_the_world != nullptr;
    if (!stopped) {
        // A disguised enemy shows its form's passives, which may lack the disguise passive: it
        // still takes the disguise off.
        const bool disguising = enemy.holds_condition(disguise_condition) || enemy.has_passive(disguise_passive);
        if (disguising && step_disguise(enemy, list, other)) return;
        if (ai.enemy_mark > 0) --ai.enemy_mark;
        update_hider(system, enemy, list, other);
    }
    step_unit_conditions(enemy, list, other, stopped);
    hp_tally_t tally;
    collect_upkeep_hp(enemy, list, other, tally, stopped);
    if (!apply_tally(enemy, list, tally, other)) return;
    run_with_result_callbacks(list, nullptr, enemy, tally.defeat_kind, other);
}

bool step_disguise(unit::unit_t& enemy, act::order_list_t& list, const unit::unit_t* other)
{
    system_t* system = battle_of(enemy);
    auto* npc = dynamic_cast<unit::npc_unit_t*>(&enemy);
    if (!system || !npc) return false;
    if (!enemy.holds_condition(disguise_condition)) return put_disguise_on(*system, *npc, list, other);
    const disguise_context_t context{enemy, list, other};
    const auto player = system->get_player_unit();
    if (player && grown_areas_meet(player->area(), enemy.area()) && end_disguise(context)) return false;
    const auto ended = system->party().walk_valets(
        [&](const std::shared_ptr<unit::unit_t>& valet) { return valet && end_disguise_if_adjacent(context, *valet); });
    return ended == nullptr;
}

bool end_disguise_if_adjacent(const disguise_context_t& context, const unit::unit_t& valet)
{
    return grown_areas_meet(valet.area(), context.unit.area()) && end_disguise(context);
}

bool end_disguise(const disguise_context_t& context)
{
    const data::removed_conditions_t removed =
        data::passive_remove_by_source(context.unit.conditions_mut(), disguise_condition);
    if (!removed.removed) return false;
    context.unit.reset_caches();
    make_unit_action_orders_cb(context.list, context.unit, removed.before, context.unit.held_conditions(), {},
                               context.other);
    return true;
}

} // namespace halvex::battle::logic
