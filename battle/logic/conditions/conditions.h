#pragma once
// logic/conditions: giving, changing and advancing conditions, and the actions on them.

// Giving a condition to a unit: whether it can receive it, whether it resists, how long it
// lasts, what else the giving does (rival conditions removed, a hug begun, a weapon worn
// down), its log line and effect code, and the presentation of the change. Every action that
// gives a condition goes through `add_condition_with_orders`; helpers outside a use call
// `apply_condition` and record the change themselves.
//
// Durations are signed 32-bit turn counts: INT_MAX is unlimited, and INT_MIN passed as a
// duration means the record's own. Sums and products saturate, so an unlimited duration
// stays unlimited.
#include "battle/act/order.h"
#include "battle/logic/conditions/condition_change.h"
#include "battle/logic/core/action.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
struct skillinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

// The condition ids with handling of their own.
namespace condition_id {
inline constexpr std::int32_t first = 0x24000001;   // its giver to the player is remembered
inline constexpr std::int32_t turned = 0x24000006;  // faces a random other way when gained
inline constexpr std::int32_t hug = 0x24000007;     // binds giver and target in a hug
inline constexpr std::int32_t doubled = 0x24000008; // lasts twice as long on others than the player
inline constexpr std::int32_t interrupts = 0x24000009;
inline constexpr std::int32_t charm = 0x24000012;     // sets the giver's countdown
inline constexpr std::int32_t wear_down = 0x24000014; // never held: wears the weapons down
inline constexpr std::int32_t disguise = 0x24000019;
inline constexpr std::int32_t race_named = 0x24000032; // its line names the race
} // namespace condition_id

// Passive 100: the giver's chance factor for a condition (any condition with INT_MIN).
inline constexpr std::int32_t chance_passive = 100;

inline constexpr std::int32_t record_duration = INT_MIN;
inline constexpr std::int32_t unlimited = INT_MAX;

enum class stream_t : int;
// 2 a boss, 1 another hostile unit, 0 the player's side: the column of per-side tables.
std::int32_t side_column_of(const unit::unit_t& unit);
// The resistance stream of the target's side.
stream_t condition_stream(const unit::unit_t& target);

// a + b and a * 2 within the signed 32-bit range.
std::int32_t saturated_add(std::int32_t a, std::int64_t b);

// The side column a condition's duration is read from: the target's, but an ordinary enemy
// reads column 2 on a boss floor when the record asks for it.
std::int32_t duration_column(const unit::unit_t& target, const info::conditioninf_t& condition);
// Steps 1 to 3 of giving: the duration the target gets (the table, adjustment, bonuses,
// doubling and a held valet's lost turn).
std::int32_t condition_duration(const unit::unit_t& giver, const unit::unit_t& target,
                                const info::conditioninf_t& condition, std::int32_t row, std::int32_t duration,
                                std::int32_t adjustment);

struct applied_condition_t {
    std::int32_t hug_direction = -1; // a hug began: the direction the giver faces
    std::vector<std::int32_t> ids_before;
    bool applied = false;
};
// Writes the condition into the target's table and removes its rivals.
applied_condition_t apply_condition(unit::unit_t& giver, unit::unit_t& target, const info::conditioninf_t& condition,
                                    std::int32_t row, std::int32_t duration, std::int32_t adjustment);
// Lets the units and the battle system give conditions through `apply_condition`.
void install_condition_giver();

struct condition_line_t {
    act::text_t line; // empty: nothing to log
    std::int32_t code = 0;
};
// The log line and effect code of one change: the base text when the condition was held
// before, the next one when it is new; the code only when reported or new.
condition_line_t condition_log_line(const info::conditioninf_t& condition, bool report, bool held_now, bool held_before,
                                    const unit::unit_t& unit);

// Where the presentation of a condition change goes: the ids held before and now, and the ids
// the change touched (the condition and the rivals it removes, when it logged a line), whose
// ends need no line of their own.
class condition_sink_t {
public:
    virtual void change(act::action_t& act, unit::unit_t& unit, const condition_ids_t& before,
                        const condition_ids_t& now, const condition_ids_t& touched) = 0;

protected:
    ~condition_sink_t() = default;
};
// Tests watch the changes here. The caller keeps it alive; null puts the use's action sink back.
void set_condition_sink(condition_sink_t* sink);
// Hands one unit's condition change inside a use to the installed sink.
void record_condition_change(act::action_t& act, unit::unit_t& unit, const condition_ids_t& before,
                             const condition_ids_t& now, const condition_ids_t& touched);

// Records the log line, the effect code and the presentation of one target's change.
void show_condition_change(act::action_t& act, act::unit_t& shown, fighter_t& target,
                           const info::conditioninf_t& condition, const std::vector<std::int32_t>& ids_before,
                           bool report);

struct given_condition_t {
    bool handled = true;
    bool applied = false;
};
// How one condition is given: the record's row, the duration and adjustment `apply_condition`
// takes, whether the change is reported, and the log lines shown before it and once it took.
struct condition_gift_t {
    std::int32_t row = 0;
    std::int32_t duration = 0;
    std::int32_t adjustment = 0;
    bool report = false;
    act::text_t pre_line{}, post_line{}; // empty: none
};
// The entry every action uses: gives the condition from the action's user, writes the
// target record's marks, the log lines and the orders.
given_condition_t add_condition_with_orders(action_t& action, act::unit_t& shown, fighter_t& target,
                                            const info::conditioninf_t& condition, const condition_gift_t& gift);
// Row 0 and no lines.
bool give_condition(action_t& action, act::unit_t& shown, fighter_t& target, const info::conditioninf_t& condition,
                    std::int32_t duration, std::int32_t adjustment, bool report);

// Whether the target can hold the condition at all (null: no record, never).
bool can_receive_condition(const action_t& action, const fighter_t& target, const info::conditioninf_t* condition);
// The resistance roll; `forced` leaves it to the action's fixed chance.
bool condition_takes_hold(base_add_condition_t& action, fighter_t& target, const info::conditioninf_t& condition,
                          bool forced);

// The AI's quick test of a kind-4 row: whether giving its condition is worth trying.
bool condition_worth_trying(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row);
// 0 worth trying, 2 not.
std::int32_t condition_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                                std::int32_t extra);

} // namespace halvex::battle::logic
