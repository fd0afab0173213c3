#pragma once
// Units that hide: the decision whether a hiding unit vanishes or shows again, the orders
// (turn level) and suborders (inside an action) that show it, and the flushes that carry one
// visibility update's hides, discards and markers into the presentation.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/unit/visibility_batch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class npc_unit_t;
}
namespace halvex::battle::logic {
class pc_t;

// Whether the main node waits on the player's input; by default the current battle's main node
// answers, and tests install their own.
class main_idle_t {
public:
    virtual bool main_is_idle() = 0;

protected:
    ~main_idle_t() = default;
};
// The caller keeps it alive; null puts the battle's own answer back.
void set_main_idle(main_idle_t* idle);

enum hide_decision : int { hide_nothing = 0, hide_now = 1, show_again = 2 };
// For a unit that can hide: hide while the player is within 4 cells once the battle is under
// way (or on request), show again two turns after the last hide or when forced.
int decide_hide_state(system_t& system, unit::npc_unit_t& unit, bool force);

// Turn level. `other`, when given, is the unit whose sequence the orders play in.
void emit_hide(system_t& system, unit::npc_unit_t& unit, act::order_list_t& list, const unit::unit_t* other);
void emit_show(unit::npc_unit_t& unit, act::order_list_t& list, bool animate, const unit::unit_t* other);
// Action level.
void emit_hides_so(unit::npc_unit_t& unit, act::action_t& action);
void emit_shows_so(unit::npc_unit_t& unit, act::action_t& action, bool animate);

// The unit's visibility step: registers a hiding unit, decides, and records its orders. The
// action form always forces the decision, so a hiding unit that does not hide is shown.
void update_unit_visibility(system_t& system, unit::npc_unit_t& unit, act::order_list_t& list, bool force,
                            const unit::unit_t* other);
void update_unit_visibility_so(system_t& system, unit::npc_unit_t& unit, act::action_t& action);

// The order makers' name for one visibility update's batch. The flushes move its contents out.
using scoped_t = visibility_batch;

// Action level: the hides, the discards, the blind count (1 or 2; 0 none) and the markers.
void emit_hide_suborders(act::action_t& action, scoped_t&& scoped, bool hides_flag, std::int32_t blind, bool force);
// Turn level, bound to the subject; with `chain` the orders chain in its sequence.
void emit_hide_and_mark(act::order_list_t& list, scoped_t& scoped, const unit::unit_t& subject, bool chain,
                        std::int32_t blind, bool force);
// As above without a blind count (one held is reset to 0) and without forcing.
void emit_hide_and_mark_b(act::order_list_t& list, scoped_t& scoped, const unit::unit_t& subject, bool chain);
// As emit_hide_and_mark, bound to a list of subjects.
void emit_hide_and_mark_c(act::order_list_t& list, scoped_t& scoped, const std::vector<act::unit_id_t>& subjects,
                          bool chain, std::int32_t blind, bool force);

// The unit's marks inside an action, its caches kept; `mode` 2 starts them early.
void emit_actor_condition_so(act::action_t& action, unit::unit_t& unit, std::int32_t mode);

} // namespace halvex::battle::logic
