#pragma once
// logic/results: what defeats and level changes yield, removals, the DP gauge and their callbacks.

// What a defeat yields: experience for the player and the valets (with level changes),
// youriki, money, DP, the defeated unit's carried items and a chance of a dropped item, the
// floor's event records and the conditions a death curse leaves behind. One routine settles
// it and reports every outcome through callbacks; the runners bind them to a turn's orders or
// to an action's suborders.
#include "battle/act/order.h"
#include "battle/logic/results/level_results.h"
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::info {
struct skillinf_t;
struct conditioninf_t;
struct passiveinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
class lower_t;
} // namespace halvex::battle::unit
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

// Defeat kinds 0 to 2 yield experience, youriki and money; kind 6 only the dark call, the
// curse and the death position.
inline constexpr std::int32_t defeat_without_rewards = 6;

struct defeat_callbacks_t {
    std::function<void()> on_dark;
    // (cursing unit, cursed unit, conditions taken, their ids sorted and unique, the curse entry)
    std::function<void(unit::unit_t&, unit::unit_t&, const std::vector<const info::conditioninf_t*>&,
                       const std::vector<std::int32_t>&, const info::passiveinf_t&)>
        on_conditions;
    // (dropping unit, the floor item, its actor node, the drop's shared counter)
    std::function<void(unit::unit_t&, const std::shared_ptr<unit::lower_t>&, const Interface::node_ptr&,
                       const std::shared_ptr<std::int32_t>&)>
        on_item_dropped;
    // (gainer, defeated, result, the gainer's level before, first result of this defeat)
    std::function<void(unit::unit_t&, unit::unit_t&, const level_result_t&, std::int32_t, bool)> on_level_result;
    std::function<void(std::int32_t)> on_dp;
    std::function<void(unit::unit_t&, std::int32_t)> on_money;
    std::function<void(std::int32_t, unit::unit_t&, std::int32_t)> on_youriki; // (valet race, defeated, amount)
    // (gainer, defeated, amount): called before the gain, and may change the amount.
    std::function<void(unit::unit_t&, unit::unit_t&, std::int32_t&)> on_experience;
    std::function<void(std::int32_t, std::int32_t, std::int32_t)> on_valet_turn; // passed through
};

// What parts of the battle built elsewhere fill in; without them nothing is recorded.
class defeat_hooks_t {
public:
    // The floor events record a defeat at a cell index (the floor events fill this).
    virtual void record_floor_event(system_t& system, const unit::unit_t& unit, std::int32_t cell) = 0;

protected:
    ~defeat_hooks_t() = default;
};
// The caller keeps the hooks alive; null records nothing.
void set_defeat_hooks(defeat_hooks_t* hooks);

// A weighted entry of a drop list. The total is passed apart: it may weigh an entry
// differently from its own weight.
struct drop_entry_t {
    double weight = 0.0;
    const info::unitinf_t* info = nullptr;
};
// The entry a canonical real `u` in [0, 1) picks; null for an empty list or a total of 0 or
// less, so a list that weighs nothing drops nothing.
const info::unitinf_t* pick_drop(const std::vector<drop_entry_t>& list, double total, double u);

// The experience a defeated unit is worth on this floor (0 on a floor without experience).
double experience_value(const system_t& system, const unit::unit_t& defeated);
void grant_experience(system_t& system, unit::unit_t* killer, unit::unit_t& defeated, double value,
                      const defeat_callbacks_t& callbacks);
void grant_youriki(system_t& system, unit::unit_t& defeated, const defeat_callbacks_t& callbacks);
// The money the defeated unit carried joins the party's, up to the money cap.
void collect_carried_money(unit::unit_t& defeated, const defeat_callbacks_t& callbacks);
// Drops the item beside the unit (place kind 4 a new item, 5 a carried one); whether it landed.
bool drop_item_near(system_t& system, unit::unit_t& unit, const data::item_t& item, int place_kind,
                    const defeat_callbacks_t& callbacks);

void defeat_results(unit::unit_t* killer, unit::unit_t& defeated, const info::skillinf_t* skill, std::int32_t kind,
                    const defeat_callbacks_t& callbacks);

// The lines of a death curse as suborders of the action: the curse line, each taken
// condition's line, then the cursed unit's condition lists.
void emit_log_lines(act::action_t& action, unit::unit_t& curser, unit::unit_t& cursed,
                    const std::vector<const info::conditioninf_t*>& taken, const std::vector<std::int32_t>& ids,
                    const info::passiveinf_t& entry);
// The same as orders of the turn, the lines targeted at the cursing unit.
void emit_log_and_conditions(act::order_list_t& orders, unit::unit_t& curser, unit::unit_t& cursed,
                             const std::vector<const info::conditioninf_t*>& taken,
                             const std::vector<std::int32_t>& ids, const info::passiveinf_t& entry);

// The turn-level runner: the results as orders, then the dead unit's hide order (targeted at
// it when `target_defeated` or the kind is 6).
void run_with_result_callbacks(act::order_list_t& orders, unit::unit_t* killer, unit::unit_t& defeated,
                               std::int32_t kind, const unit::unit_t* second = nullptr, std::int32_t hide_value = 0,
                               bool target_defeated = false);
// The action-level runner: the results as suborders of the use.
void run_defeat_results_so(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated,
                           const info::skillinf_t* skill, std::int32_t kind,
                           std::optional<act::area_t> level_up_at = std::nullopt);
// The executor's settling of a unit its action defeated.
void settle_defeated_units(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated, std::int32_t kind);

// Who defeated the player, when no unit did: its kind and side bytes.
struct killer_description_t {
    std::int32_t kind_id = 0;
    std::int32_t flags = 0;
};
// Writes the battle's result record once (result kind 1 to 5); the pending bogey, when there
// is one, goes to `take_bogey`.
void record_player_defeat(system_t& system, const unit::unit_t* killer, const unit::unit_t& player,
                          std::int32_t result_kind, std::optional<killer_description_t> description,
                          const std::function<void(std::shared_ptr<unit::unit_t>)>& take_bogey);

} // namespace halvex::battle::logic
