#include "battle/logic/summons/valet_calls.h"

#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/levels.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/valet.h"

#include <utility>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t calling_passive = 134;
constexpr std::int32_t hug_mark = 0x24000007;
constexpr std::int32_t arrival_text = 112, named_arrival_text = 294, called_arrival_text = 300;
constexpr std::int32_t valet_left_text = 289, enemy_left_text = 290;
constexpr std::int32_t arrival_singly = 35, leaving_singly = 31;
// Lasts until it is taken off.
constexpr int unlimited_turns = 32767;
// The subject of a unit taken back by its party.
constexpr std::int32_t removal_taken_back = 3;

act::area_t area_record(const unit::unit_t& unit)
{
    const unit::rect_t area = unit.area();
    return {area[0], area[1], area[2], area[3]};
}

bool dp_bound(std::int32_t kind_id)
{
    const info::unitinf_t* info = info_table_find(kind_id);
    return info && info->valet_info_flag();
}

// Either side of a hug the unit holds or is held in is still alive.
bool in_live_hug(const unit::unit_t& unit, bool& held)
{
    const auto alive = [](const unit::hug_t& link) { return link.carrier_unit() || link.carried_unit(); };
    const std::shared_ptr<unit::hug_t> link = unit.hugged_in_link();
    held = link && alive(*link);
    return held || (unit.hug && alive(*unit.hug));
}

// Takes the hug condition off; the changed ids, before and after.
std::pair<condition_ids_t, condition_ids_t> drop_hug_condition(unit::unit_t& unit)
{
    condition_ids_t before = unit.held_conditions();
    unit.remove_condition(hug_mark);
    return {std::move(before), unit.held_conditions()};
}

// The unit leaves the unit map and the floor, with its leaving line and effect.
void leave_floor(act::order_list_t& orders, unit::unit_t& unit, system_t& system, std::int32_t text_id)
{
    unit.set_hp(0.0, false, unit.max_hp());
    system.units.erase(unit.id);
    end_hug_orders(orders, unit);
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, unit);
    orders.push_back(act::make_log_for_delayed(nullptr, unit, line.to_string(), 0.0));
    orders.push_back(act::make_singly_od(unit, leaving_singly, act::unit_id_t(unit.id), area_record(unit), 0.0));
}

// The valet's cockpit, as a turn order or a suborder: both carry the same values.
template <class Cockpit> std::unique_ptr<Cockpit> make_cockpit(const unit::unit_t& u)
{
    const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&u);
    auto cockpit = std::make_unique<Cockpit>();
    cockpit->kind_id = u.race ? u.race->key() : 0;
    cockpit->party_id = valet ? valet->valet_id : 0;
    cockpit->hp = u.hp();
    cockpit->hp_max = u.max_hp();
    cockpit->unit_id = act::unit_id_t(u.id);
    cockpit->effect_id = valet ? valet->member_value : 0;
    cockpit->flag = valet && valet->out;
    return cockpit;
}

} // namespace

placed_valet_t place_valet(system_t& system, std::int32_t kind_id, std::int32_t effect_id, const unit::cell_t* position,
                           const unit::cell_t* preferred, std::int32_t marker)
{
    if (kind_id == 0 || !data::valet_level_record_of(kind_id)) return {};
    unit::cell_t anchor_cell;
    if (!position)
        if (const std::shared_ptr<unit::unit_t> anchor = system.party().first_living_member()) {
            anchor_cell = {anchor->area()[0], anchor->area()[1]};
            position = &anchor_cell;
        }
    placed_valet_t placed;
    placed.token = std::make_shared<std::int32_t>(0);
    placed.unit =
        system.add_valet_unit(kind_id, effect_id, true, marker == 1, placed.token, position, nullptr, preferred).unit;
    if (!placed.unit) return {};
    if (auto* npc = dynamic_cast<unit::npc_unit_t*>(placed.unit.get())) {
        // A valet placed now sits the rest of the turn out.
        ai_t& ai = npc->logic_ai();
        ai.acted = ai.stalled = ai.stalled_keep = ai.held = true;
        ai.placed = true;
    }
    note_added_unit(placed.unit);
    return placed;
}

act::text_t valet_arrival_line(std::int32_t type, const unit::unit_t& unit, std::int32_t other_kind)
{
    const bool named = type == 1 && other_kind != 0 && other_kind != 1;
    log_line_t line(bt_text_plain(named ? named_arrival_text : type == 2 ? called_arrival_text : arrival_text));
    if (named) line.add_text(log_line_t::colour, bt_text_get(1, other_kind));
    if (type == 2) line.add_text(log_line_t::text_kind, bt_text_get(1, other_kind));
    unit_log_name(line, unit);
    return line.to_string();
}

std::shared_ptr<unit::unit_t> summon_valet(system_t& system, act::action_t& action,
                                           std::vector<std::unique_ptr<fighter_t>>& targets, const valet_call_t& call,
                                           fighter_t** out)
{
    const placed_valet_t placed =
        place_valet(system, call.kind_id, call.effect_id, call.position, call.preferred, call.other_kind);
    if (!placed.unit) return nullptr;
    unit::unit_t& u = *placed.unit;
    targets.push_back(std::make_unique<fighter_t>(placed.unit));
    if (out) *out = targets.back().get();
    action.suborders.push_back(make_cockpit<act::add_valet_cockpit_so>(u));
    act::add_show_log_3_copy(action, valet_arrival_line(call.type, u, call.other_kind));
    return placed.unit;
}

std::shared_ptr<unit::unit_t> call_valet_orders(system_t& system, act::order_list_t& orders, std::int32_t kind_id,
                                                std::int32_t value, const unit::cell_t& preferred,
                                                std::int32_t caller_kind, const unit::unit_t* previous)
{
    const placed_valet_t placed = place_valet(system, kind_id, value, nullptr, &preferred, caller_kind);
    if (!placed.unit) return nullptr;
    unit::unit_t& u = *placed.unit;
    auto discard = act::make_discard(placed.token);
    auto singly = std::make_unique<act::singly_od>();
    singly->singly_id = arrival_singly;
    singly->from_unit = singly->to_unit = act::unit_id_t(u.id);
    singly->from_area = singly->to_area = area_record(u);
    auto cockpit = make_cockpit<act::add_valet_cockpit_t>(u);
    const act::text_t line = valet_arrival_line(2, u, caller_kind);

    if (previous) {
        // The arrival follows the unit whose turn brought it.
        const act::unit_id_t bound(previous->id);
        discard->bind(bound, nullptr);
        singly->unit = cockpit->unit = bound;
        singly->parallel = cockpit->parallel = true;
        cockpit->wait_lane = 1;
        orders.push_back(std::move(discard));
        orders.push_back(std::move(singly));
        orders.push_back(std::move(cockpit));
        orders.push_back(act::log_t::log_t_unit(*previous, line));
    } else {
        discard->parallel = singly->parallel = false;
        orders.push_back(std::move(discard));
        orders.push_back(std::move(singly));
        orders.push_back(std::move(cockpit));
        orders.push_back(act::make_log(line));
    }
    return placed.unit;
}

std::shared_ptr<unit::unit_t> call_valet(system_t& system, act::order_list_t& orders,
                                         const data::dungeon_sub_record_t& call, const unit::unit_t* previous)
{
    const std::vector<valet_pool_entry_t> candidates =
        valet_pool(call.offered_kinds, call.kind_id, stream_state(capture_stream));
    const unit::cell_t preferred{call.x, call.y};
    for (const valet_pool_entry_t& candidate : candidates) {
        if (candidate.from_set) {
            if (data::valet_record_t* record = data::add_valet(candidate.valet_id, INT32_MAX).record) {
                record->level.set_level(1, data::max_level(2), 1);
                if (const auto player = system.get_player_unit())
                    data::valet_record_set_level(*record, std::min(player->level(), data::valet_level_cap()), 0);
            }
        } else if (dp_bound(candidate.valet_id)) {
            continue;
        }
        const std::shared_ptr<unit::unit_t> u =
            call_valet_orders(system, orders, candidate.valet_id, call.value, preferred, call.kind_id, previous);
        if (!u) continue;
        if (const info::conditioninf_t* mark = info::find_conditioninf(called_mark_condition))
            u->add_condition(*mark, unlimited_turns);
        return u;
    }
    return nullptr;
}

std::shared_ptr<unit::unit_t> take_valet_call(system_t& system, act::order_list_t& orders)
{
    data::dungeon_run_record_t* run = data::dungeon_run_record();
    if (!run->ensure_decoded().sub) return nullptr;
    const data::dungeon_sub_record_t call = *std::exchange(run->edit().sub, std::nullopt);
    return call_valet(system, orders, call, nullptr);
}

void clear_called_mark(unit::unit_t& unit)
{
    if (unit.has_passive(calling_passive)) unit.remove_condition(called_mark_condition);
}

void clear_target_conditions(unit::unit_t& unit)
{
    unit.clear_conditions();
}

bool withdraw_valet(act::order_list_t& orders, unit::unit_t& unit, system_t& system)
{
    clear_called_mark(unit);
    leave_floor(orders, unit, system, valet_left_text);
    emit_dead_to_hide(orders, unit, 0);
    emit_show_dark(system, orders, nullptr, false);
    return true;
}

bool withdraw_enemy(act::order_list_t& orders, unit::unit_t& unit, system_t& system)
{
    leave_floor(orders, unit, system, enemy_left_text);
    // Defeat kind 3 and hide value 3, the hide order aimed at the unit that left.
    run_with_result_callbacks(orders, nullptr, unit, 3, nullptr, 3, true);
    emit_show_dark(system, orders, nullptr, false);
    return true;
}

void withdraw_valets(act::order_list_t& orders, const std::vector<std::shared_ptr<unit::unit_t>>& units,
                     system_t& system, const unit::unit_t* other)
{
    for (const std::shared_ptr<unit::unit_t>& u : units) {
        if (!u) continue;
        bool held = false;
        if (in_live_hug(*u, held)) {
            const auto [before, after] = drop_hug_condition(*u);
            if (held) make_unit_action_orders_cb(orders, *u, before, after, {}, other);
        }
        withdraw_valet(orders, *u, system);
    }
}

void withdraw_in_action(system_t& system, act::action_t& action, std::vector<std::shared_ptr<unit::unit_t>>& units,
                        bool silent)
{
    for (std::shared_ptr<unit::unit_t>& held_unit : units) {
        if (!held_unit) continue;
        unit::unit_t& u = *held_unit;
        act::subject_t& subject = subject_of(action, u);
        if (subject.hit_state == 1) continue;
        if (subject.hit_state == 0) subject.hit_state = 2;
        bool held = false;
        if (in_live_hug(u, held)) {
            const auto [before, after] = drop_hug_condition(u);
            if (held) make_unit_action_suborders_cb(action, u, before, after, {}, 1, CL_TIMING(0));
        }
        clear_target_conditions(u);
        subject.removal_kind = removal_taken_back;
        clear_called_mark(u);
        u.set_hp(0.0, false, u.max_hp());
        system.units.erase(u.id);
        if (!silent) {
            log_line_t line(bt_text_plain(valet_left_text));
            unit_log_name(line, u);
            act::add_show_log_3_copy(action, line.to_string());
        }
        end_hug_so(action, u);
        held_unit.reset();
    }
}

namespace {
// Only the withdrawals are known yet; the move presentations show nothing.
class withdrawals_t final : public condition_neighbours_t {
public:
    bool withdraw_valet(act::order_list_t& orders, unit::unit_t& unit, const unit::unit_t*) override
    {
        auto* system = battle_of(unit);
        return system && logic::withdraw_valet(orders, unit, *system);
    }
    bool withdraw_enemy(act::order_list_t& orders, unit::unit_t& unit, const unit::unit_t*) override
    {
        auto* system = battle_of(unit);
        return system && logic::withdraw_enemy(orders, unit, *system);
    }
    void player_move(act::order_list_t&, unit::unit_t&, std::int32_t, std::int32_t, bool, bool) override {}
    void npc_move(act::order_list_t&, unit::unit_t&, std::int32_t, std::int32_t, bool) override {}
};
withdrawals_t withdrawals;
} // namespace

void install_withdrawals()
{
    set_condition_neighbours(&withdrawals);
}

} // namespace halvex::battle::logic
