#include "battle/act/aura_orders.h"

#include "battle/system/system.h"
#include "battle/unit/logic.h"

#include <utility>

namespace halvex::battle::act {

std::unique_ptr<actor_condition_t> make_actor_condition(const logic_unit_t& subject, unit_id_t target,
                                                        std::vector<std::int32_t>&& ids, condition_marks_t&& marks)
{
    auto out = std::make_unique<actor_condition_t>();
    out->unit = unit_id_t(subject.id);
    out->target = target;
    out->ids = std::move(ids);
    out->marks = std::move(marks);
    return out;
}

std::shared_ptr<actor_condition_t> make_actor_condition_for(const logic_unit_t* other, const logic_unit_t& subject,
                                                            unit_id_t target, std::vector<std::int32_t> ids,
                                                            condition_marks_t marks)
{
    std::shared_ptr<actor_condition_t> out = make_actor_condition(subject, target, std::move(ids), std::move(marks));
    out->bind(unit_id_t(subject.id), other);
    return out;
}

actor_condition_so* add_actor_condition_so(action_t& action, unit_id_t target, std::vector<std::int32_t>&& ids,
                                           condition_marks_t&& marks, std::uint8_t flag)
{
    auto made = std::make_unique<actor_condition_so>();
    made->unit_id = target;
    made->flag = flag != 0;
    made->ids = std::move(ids);
    made->marks = std::move(marks);
    actor_condition_so* out = made.get();
    action.suborders.push_back(std::move(made));
    return out;
}

std::unique_ptr<change_aura_t> make_change_aura(const logic_unit_t& subject, unit_id_t target, aura_value_t aura,
                                                bool state)
{
    auto out = std::make_unique<change_aura_t>();
    out->unit = unit_id_t(subject.id);
    out->target = target;
    out->kind = aura.kind;
    out->value = aura.value;
    out->state = state;
    return out;
}

change_aura_so* add_change_aura_so(action_t& action, unit_id_t target, aura_value_t aura, bool state)
{
    auto made = std::make_unique<change_aura_so>();
    made->unit_id = target;
    made->kind = aura.kind;
    made->value = aura.value;
    made->state = state;
    change_aura_so* out = made.get();
    action.suborders.push_back(std::move(made));
    return out;
}

} // namespace halvex::battle::act

namespace halvex::battle::logic {

namespace {

bool on_aura_object(system_t& system, const unit::unit_t& unit)
{
    const lower_index_t::pred_t is_aura_object = [](const unit::lower_t& o) {
        return o.race && o.race->key() == aura_object_id;
    };
    const unit::rect_t a = unit.area();
    if (a[2] - a[0] == 1 && a[3] - a[1] == 1)
        return system.lowers.any_at_if(lower_index_t::cell_number(a[0], a[1]), is_aura_object);
    return system.lowers.any_in_rect_if(a, is_aura_object);
}

act::aura_value_t aura_of(const unit::unit_t& unit)
{
    return {2, unit.passive_factor()};
}

// Every unit of the map in id order, skipping an entry that holds none.
template <class Body> void for_each_unit(system_t& system, Body&& body)
{
    for (const auto& [id, unit] : system.units)
        if (unit) body(*unit);
}

std::shared_ptr<act::actor_condition_t> unbound_condition(unit::unit_t& unit)
{
    actor_marks_t m = fresh_actor_marks(unit);
    auto out = std::make_shared<act::actor_condition_t>();
    out->target = act::unit_id_t(unit.id);
    out->ids = std::move(m.ids);
    out->marks = std::move(m.marks);
    return out;
}

// The aura passes run after every unit's condition order, since those drop the caches the
// aura test reads.
template <class Emit> void aura_pass(system_t& system, Emit&& emit)
{
    for_each_unit(system, [&](unit::unit_t& unit) {
        log_t* controller = unit.logic();
        const aura_state_t r = aura_state_of(system, unit, *controller, unit.has_passive(aura_passive));
        if (r.changed) emit(unit, r.on);
    });
}

} // namespace

aura_state_t aura_state_of(system_t& system, const unit::unit_t& unit, log_t& controller, bool has_passive_79)
{
    std::int32_t state = -1;
    if (has_passive_79) {
        // The floor flag word's bit 9 has no home in the battle system yet; poison rain and the
        // aura objects are the sources it has.
        if (system.field_effects.poison_rain || on_aura_object(system, unit)) state = 1;
    }
    if (state == controller.mark) return {false, false};
    controller.mark = state;
    return {state >= 1, true};
}

bool check_aura_change(system_t& system, const unit::unit_t& unit, log_t& controller,
                       const std::function<void(bool)>& on_change)
{
    const bool has79 = unit.has_passive(aura_passive);
    // A unit that never had the aura stays silent.
    if (!has79 && controller.mark <= 0) return false;
    const aura_state_t r = aura_state_of(system, unit, controller, has79);
    if (!r.changed) return false;
    on_change(r.on);
    return true;
}

void emit_change_aura(act::order_list_t& list, const unit::unit_t& unit, bool on, bool non_parallel)
{
    std::shared_ptr<act::change_aura_t> made = act::make_change_aura(unit, act::unit_id_t(unit.id), aura_of(unit), on);
    made->parallel = !non_parallel;
    list.push_back(std::move(made));
}

actor_marks_t fresh_actor_marks(unit::unit_t& unit)
{
    unit.reset_caches();
    actor_marks_t out;
    out.marks = unit.passive_95_list();
    out.ids = unit.passive_32_ids_sorted();
    return out;
}

void emit_actor_conditions(system_t& system, act::order_list_t& list)
{
    for_each_unit(system, [&](unit::unit_t& unit) { list.push_back(unbound_condition(unit)); });
}

void emit_actor_conditions_for(system_t& system, act::order_list_t& list, const unit::unit_t& subject)
{
    for_each_unit(system, [&](unit::unit_t& unit) {
        actor_marks_t m = fresh_actor_marks(unit);
        list.push_back(
            act::make_actor_condition(subject, act::unit_id_t(unit.id), std::move(m.ids), std::move(m.marks)));
    });
}

void emit_actor_condition_sos(system_t& system, act::action_t& action)
{
    for_each_unit(system, [&](unit::unit_t& unit) { add_unit_actor_condition_so(unit, action); });
}

void emit_aura_updates(system_t& system, act::order_list_t& list)
{
    emit_actor_conditions(system, list);
    aura_pass(system, [&](const unit::unit_t& unit, bool on) { emit_unit_change_aura(unit, on, list); });
}

void emit_aura_updates_for(system_t& system, act::order_list_t& list, const unit::unit_t& subject)
{
    emit_actor_conditions_for(system, list, subject);
    aura_pass(system, [&](const unit::unit_t& unit, bool on) {
        list.push_back(act::make_change_aura(subject, act::unit_id_t(unit.id), aura_of(unit), on));
    });
}

void emit_aura_update_sos(system_t& system, act::action_t& action)
{
    emit_actor_condition_sos(system, action);
    aura_pass(system, [&](const unit::unit_t& unit, bool on) {
        act::add_change_aura_so(action, act::unit_id_t(unit.id), aura_of(unit), on);
    });
}

void emit_unit_actor_condition(unit::unit_t& unit, act::order_list_t& list)
{
    list.push_back(unbound_condition(unit));
}

void add_unit_actor_condition_so(unit::unit_t& unit, act::action_t& action)
{
    actor_marks_t m = fresh_actor_marks(unit);
    act::add_actor_condition_so(action, act::unit_id_t(unit.id), std::move(m.ids), std::move(m.marks), 0);
}

void emit_unit_change_aura(const unit::unit_t& unit, bool state, act::order_list_t& list)
{
    auto out = std::make_shared<act::change_aura_t>();
    out->target = act::unit_id_t(unit.id);
    const act::aura_value_t aura = aura_of(unit);
    out->kind = aura.kind;
    out->value = aura.value;
    out->state = state;
    list.push_back(std::move(out));
}

void refresh_unit_aura(system_t& system, unit::unit_t& unit, act::order_list_t& list)
{
    emit_unit_actor_condition(unit, list);
    log_t* controller = unit.logic();
    const aura_state_t r = aura_state_of(system, unit, *controller, unit.has_passive(aura_passive));
    if (r.changed) emit_unit_change_aura(unit, r.on, list);
}

void check_and_refresh_aura(system_t& system, act::order_list_t& list, unit::unit_t& unit)
{
    check_aura_change(system, unit, *unit.logic(), [&](bool on) { emit_change_aura(list, unit, on, true); });
    refresh_unit_aura(system, unit, list);
}

} // namespace halvex::battle::logic
