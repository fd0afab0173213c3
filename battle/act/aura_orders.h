#pragma once
// The marks a unit's passives show over its actor (actor conditions) and its aura: the
// makers of their orders and suborders, and the passes that bring every unit up to date.
// Each pass comes as a turn form without a subject, a turn form bound to a subject (played in
// the subject's sequence) and an action form.
#include "battle/act/action.h"
#include "battle/act/orders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::logic {
class log_t;
}

namespace halvex::battle::act {

// The aura kind every maker writes, and its value (the unit's passive factor).
struct aura_value_t {
    std::int32_t kind = 2;
    float value = 1.0f;
};

std::unique_ptr<actor_condition_t> make_actor_condition(const logic_unit_t& subject, unit_id_t target,
                                                        std::vector<std::int32_t>&& ids, condition_marks_t&& marks);
// With a second unit: bound to both, in sequence; without: to the subject, beside it.
std::shared_ptr<actor_condition_t> make_actor_condition_for(const logic_unit_t* other, const logic_unit_t& subject,
                                                            unit_id_t target, std::vector<std::int32_t> ids,
                                                            condition_marks_t marks);
actor_condition_so* add_actor_condition_so(action_t& action, unit_id_t target, std::vector<std::int32_t>&& ids,
                                           condition_marks_t&& marks, std::uint8_t flag);
std::unique_ptr<change_aura_t> make_change_aura(const logic_unit_t& subject, unit_id_t target, aura_value_t aura,
                                                bool state);
change_aura_so* add_change_aura_so(action_t& action, unit_id_t target, aura_value_t aura, bool state);

} // namespace halvex::battle::act

namespace halvex::battle::logic {

// Floor objects of this info id give a unit with passive 79 its aura.
inline constexpr std::int32_t aura_object_id = 1014;
inline constexpr std::int32_t aura_passive = 79;

struct aura_state_t {
    bool on = false; // meaningful only when changed
    bool changed = false;
};
// The unit's aura now; records it in the controller's `mark` and reports a change only when it
// differs from what was recorded last.
aura_state_t aura_state_of(system_t& system, const unit::unit_t& unit, log_t& controller, bool has_passive_79);
// For a unit that has or had the aura: calls `on_change` with the new state when it changed.
// An empty callback throws std::bad_function_call (after `mark` was written).
bool check_aura_change(system_t& system, const unit::unit_t& unit, log_t& controller,
                       const std::function<void(bool)>& on_change);
// One aura order bound to the unit, not parallel when `non_parallel`.
void emit_change_aura(act::order_list_t& list, const unit::unit_t& unit, bool on, bool non_parallel);

// The unit's two mark lists, its caches dropped first.
struct actor_marks_t {
    std::vector<std::int32_t> ids; // passive-32 ids
    act::condition_marks_t marks;  // passive-95 marks
};
actor_marks_t fresh_actor_marks(unit::unit_t& unit);

// The passes, over the unit map in id order.
void emit_actor_conditions(system_t& system, act::order_list_t& list);
void emit_actor_conditions_for(system_t& system, act::order_list_t& list, const unit::unit_t& subject);
void emit_actor_condition_sos(system_t& system, act::action_t& action);
void emit_aura_updates(system_t& system, act::order_list_t& list);
void emit_aura_updates_for(system_t& system, act::order_list_t& list, const unit::unit_t& subject);
void emit_aura_update_sos(system_t& system, act::action_t& action);

// The same steps for one unit.
void emit_unit_actor_condition(unit::unit_t& unit, act::order_list_t& list);
void add_unit_actor_condition_so(unit::unit_t& unit, act::action_t& action);
void emit_unit_change_aura(const unit::unit_t& unit, bool state, act::order_list_t& list);
void refresh_unit_aura(system_t& system, unit::unit_t& unit, act::order_list_t& list);
// The unit's aura check with a non-parallel aura order on a change, then its refresh in every
// case.
void check_and_refresh_aura(system_t& system, act::order_list_t& list, unit::unit_t& unit);

} // namespace halvex::battle::logic
