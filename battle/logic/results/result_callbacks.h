#pragma once
// The callback sets that turn the results of a computed action (level changes, gained values,
// conditions left by a curse, DP, the darkness call, dropped items) into presentation. One
// result routine serves every style: set A appends to the running action (suborders and lines
// at timing 8), set B appends orders to the turn's list, set C (the executor's settling of the
// units an action defeated) appends to the action and writes value lines even for 0. Each set
// holds only references to its caller's values and lives no longer than the call it serves.
#include "battle/act/action.h"
#include "battle/act/order.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/results/level_results.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::battle::logic {

// The value lines: experience (text 33; the settling names the defeated unit with 231 when the
// player gained), youriki (253) and money (275).
act::text_t unit_value_line(std::int32_t text_id, const unit::unit_t& unit, std::int32_t value);
act::text_t race_value_line(std::int32_t text_id, std::int32_t race, std::int32_t value);

// Set A: the running action's suborders.
class action_result_set_t {
public:
    // `level_up_at` moves a valet's level-up flash; `flag` shows the level-up pop-up.
    action_result_set_t(act::action_t& action, system_t* system, std::optional<act::area_t> level_up_at = std::nullopt,
                        std::uint8_t flag = 0);

    void level_result(unit::unit_t& unit, unit::unit_t& other, const level_result_t& result,
                      std::int32_t previous_level, bool first) const;
    // Nothing for 0, as for the other two value members.
    void value(unit::unit_t& unit, unit::unit_t& other, std::int32_t value) const;
    void conditions(unit::unit_t& curser, unit::unit_t& cursed, const std::vector<const info::conditioninf_t*>& taken,
                    const std::vector<std::int32_t>& ids, const info::passiveinf_t& entry) const;
    void race_value(std::int32_t race, unit::unit_t& unit, std::int32_t value) const;
    // Nothing for a count of 0, whatever `extra` is.
    void valet_turn(std::int32_t race, std::int32_t count, std::int32_t extra) const;
    void unit_value(unit::unit_t& unit, std::int32_t value) const;
    void number(std::int32_t value) const;
    void plain() const;
    void floor_item(unit::unit_t& unit, const std::shared_ptr<unit::lower_t>& item, const Interface::node_ptr& node,
                    const std::shared_ptr<std::int32_t>& holder) const;
    // The members as the result routine's callbacks, each bound to this set.
    defeat_callbacks_t callbacks() const;

private:
    act::action_t& action_;
    system_t* system_;
    std::optional<act::area_t> level_up_at_;
    std::uint8_t flag_;
};

// Set B: orders of the turn, bound to `subject` (and `second`, when given, in sequence).
class order_result_set_t {
public:
    order_result_set_t(act::order_list_t& orders, system_t* system, const unit::unit_t& subject,
                       const unit::unit_t* second);

    void level_result(unit::unit_t& unit, unit::unit_t& other, const level_result_t& result,
                      std::int32_t previous_level, bool first) const;
    void value(unit::unit_t& unit, unit::unit_t& other, std::int32_t value) const;
    void conditions(unit::unit_t& curser, unit::unit_t& cursed, const std::vector<const info::conditioninf_t*>& taken,
                    const std::vector<std::int32_t>& ids, const info::passiveinf_t& entry) const;
    void race_value(std::int32_t race, unit::unit_t& unit, std::int32_t value) const;
    void valet_turn(std::int32_t race, std::int32_t count, std::int32_t extra) const;
    void unit_value(unit::unit_t& unit, std::int32_t value) const;
    void number(std::int32_t value) const;
    void plain() const;
    void floor_item(unit::unit_t& unit, const std::shared_ptr<unit::lower_t>& item, const Interface::node_ptr& node,
                    const std::shared_ptr<std::int32_t>& holder) const;
    defeat_callbacks_t callbacks() const;

private:
    act::order_list_t& orders_;
    system_t* system_;
    const unit::unit_t& subject_;
    const unit::unit_t* second_;
};

// Set C: the executor's settling, into the action. Its value lines keep a value of 0; it has
// no condition, valet-turn, number, plain or floor-item members (the settling presents its
// drops itself).
class settle_result_set_t {
public:
    explicit settle_result_set_t(act::action_t& action);

    void level_result(unit::unit_t& unit, unit::unit_t& other, const level_result_t& result,
                      std::int32_t previous_level, bool first) const;
    // The player's gain names the defeated unit (text 231), anyone else's the gainer (33).
    void value(unit::unit_t& unit, unit::unit_t& other, std::int32_t value) const;
    void race_value(std::int32_t race, unit::unit_t& unit, std::int32_t value) const;
    void unit_value(unit::unit_t& unit, std::int32_t value) const;
    defeat_callbacks_t callbacks() const;

private:
    act::action_t& action_;
};

// The dropped item's actor lands inside the action, waiting on the drop's holder.
void show_dropped_item(act::action_t& action, const unit::lower_t& item, const Interface::node_ptr& node,
                       const std::shared_ptr<std::int32_t>& holder);

// The level-up callback of the level-change orders: the unit's level, HP and pinch as they are
// now, and the text (when not empty) as a line at timing 8.
struct level_up_cb_t {
    act::action_t& action;
    const unit::unit_t& unit;
    void operator()(std::int32_t result, const act::text_t& text) const;
};

// The bogey callback of the player's upkeep orders: the bogey's actor goes, bound as those
// orders are.
struct bogey_removal_cb_t {
    act::order_list_t& list;
    const unit::unit_t* other = nullptr;
    void operator()(const std::shared_ptr<unit::unit_t>& bogey) const;
};

} // namespace halvex::battle::logic
