#include "battle/logic/conditions/condition_step.h"

#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/data/passives.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_advance.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"

#include <utility>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t kept_condition_passive = 135, condition_step_passive = 56;
// While held, the unit's conditions run down at half speed.
constexpr std::int32_t halving_condition = 0x24000009;
constexpr std::uint32_t wide_detection_bit = 8, near_detection_bit = 2;
constexpr int wide_detection_line = 89, near_detection_line = 87, trap_gone_line = 36;

void give_kept_conditions(unit::unit_t& unit)
{
    if (!unit.has_passive(kept_condition_passive)) return;
    for (const auto& [entry, count] : unit.collect_passives(kept_condition_passive)) {
        (void)count;
        const std::int32_t id = entry->arg(0);
        if (unit.holds_condition(id)) continue;
        // A kept condition comes from the unit itself, one turn shorter than the record's own.
        if (const info::conditioninf_t* record = info::find_conditioninf(id))
            apply_condition(unit, unit, *record, 0, record_duration, -1);
    }
}

// The unit's passive-56 entries: each lengthens the step of the condition it names.
data::passive_set_t condition_step_passives(const unit::unit_t& unit)
{
    data::passive_set_t set;
    for (const auto& [entry, count] : unit.collect_passives(condition_step_passive))
        set.emplace(info::passive(condition_step_passive),
                    std::pair{data::passive_t{entry->key(), entry->value(), entry}, count});
    return set;
}

} // namespace

void advance_unit_conditions(unit::unit_t& unit, advance_conditions_result_t& result)
{
    if (!unit.conditions().empty()) {
        const bool held9 = unit.holds_condition(halving_condition);
        const data::passive_set_t passives =
            unit.has_passive(condition_step_passive) ? condition_step_passives(unit) : data::passive_set_t{};
        // The ids held before the first removal are those held before the step, since a step
        // only removes.
        data::tick_result_t tick = data::tick_conditions(unit.conditions_mut(), &passives, held9);
        result.changed = tick.removed;
        if (tick.removed) result.before = std::move(tick.ids);
    }
    if (log_t* controller = unit.logic()) controller->state = controller->state == 0 ? unit.passive_28_state() : 0;
}

void emit_detection_changes(act::order_list_t& list, const unit::unit_t& unit, std::uint32_t bits_before,
                            std::uint32_t bits_after, std::int32_t marker_value, const unit::unit_t* other)
{
    const auto ended = [&](std::uint32_t bit) { return (bits_before & bit) && !(bits_after & bit); };
    const int text_id = ended(wide_detection_bit)   ? wide_detection_line
                        : ended(near_detection_bit) ? near_detection_line
                                                    : 0;
    if (text_id) {
        const act::text_t line = log_line_t(bt_text_plain(text_id)).to_string();
        if (!line.empty()) list.push_back(act::make_log_for(other, unit, line));
    }
    auto update = std::make_shared<act::upd_marker_t>();
    update->has_value = true;
    update->value = marker_value;
    // The run record keeps no marker option byte yet: markers are not shown.
    update->show_flag = false;
    update->bind(act::unit_id_t(unit.id), other);
    list.push_back(std::move(update));
}

void emit_expired_traps(act::order_list_t& list, const unit::unit_t& unit,
                        const std::vector<std::shared_ptr<unit::ltrap_t>>& traps, const unit::unit_t* other)
{
    for (const std::shared_ptr<unit::ltrap_t>& t : traps) {
        if (!t) continue;
        std::shared_ptr<act::del_unit_actor_t> removal = act::make_del_unit_actor(act::unit_id_t(t->id), 0.0);
        removal->bind(act::unit_id_t(unit.id), other);
        list.push_back(std::move(removal));
        log_line_t line(bt_text_plain(trap_gone_line));
        const act::text_t text = lower_log_name(line, *t).to_string();
        if (other)
            list.push_back(act::log_t::log_t_list_extra(two_unit_ids(unit, *other), text, {}));
        else
            list.push_back(act::log_t::log_t_unit(unit, text));
    }
}

void step_unit_conditions(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, bool skip_advance)
{
    give_kept_conditions(unit);
    if (skip_advance) return;
    const std::unique_ptr<advance_conditions_result_t> result = advance_conditions(unit);
    if (!result) return;
    if (result->changed) {
        const std::vector<std::int32_t> after = unit.held_conditions();
        make_unit_action_orders_cb(list, unit, result->before, after, {}, other);
        std::vector<std::pair<std::int32_t, float>> marks = unit.passive_95_list();
        std::vector<std::int32_t> ids = unit.passive_32_ids_sorted();
        list.push_back(
            act::make_actor_condition_for(other, unit, act::unit_id_t(unit.id), std::move(ids), std::move(marks)));
    }
    const auto* player = dynamic_cast<const advance_conditions_result_ex*>(result.get());
    if (!player) return;
    auto* system = battle_of(unit);
    if (player->detect_ended && system) {
        std::uint32_t bits_after = 0;
        for (const field_effects_t::bit_entry_t& e : system->field_effects.bit_entries)
            bits_after |= e.flags;
        emit_detection_changes(list, unit, player->detect_bits_before, bits_after, system->field_effects.bits[0],
                               other);
    }
    if (player->traps_expired) emit_expired_traps(list, unit, player->expired_traps, other);
    for (const std::shared_ptr<unit::ltrap_t>& t : player->counting_traps) {
        auto footer = std::make_shared<act::footer_t>();
        footer->target = act::unit_id_t(t->id);
        footer->text = t->display_name();
        footer->bind(act::unit_id_t(unit.id), other);
        list.push_back(std::move(footer));
    }
}

} // namespace halvex::battle::logic
