#pragma once
// The player's command as one step of a turn. The turn driver does not know what the player
// chose: it runs the step it is handed, which notes the command on the player's controller,
// acts and appends the orders that show it. Each step holds only references to its caller's
// values and lives no longer than the turn it was made for.
#include "battle/act/action.h"
#include "battle/act/order.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class use_t;

// The flick value of the player's command: 1 turns the player about after it.
enum class FLICK_WEAPON : std::int32_t { none = 0, turn_about = 1 };

// A step: appends its orders, may set the presentation action of the player's use and the
// flick value; true when the player acted.
using order_step_t = std::function<bool(act::order_list_t&, std::shared_ptr<act::action_t>&, FLICK_WEAPON&)>;

// The command ids the controller keeps; a use of a record keeps the record's own id.
namespace command_id {
inline constexpr std::int32_t use_without_record = 0x10000080;
inline constexpr std::int32_t move = 0x10000081;
inline constexpr std::int32_t stay = 0x10000082;
} // namespace command_id

// Motions of the player's presentation action in a double use.
namespace motion {
inline constexpr std::int32_t plain = 0x23000001;
inline constexpr std::int32_t first_of_two = 0x23020001;
inline constexpr std::int32_t first_of_two_alt = 0x23020000; // the row asks for the other first motion
inline constexpr std::int32_t second_of_two = 0x23020002;
} // namespace motion

// A command without a record: the player does nothing.
struct empty_step_t {
    bool operator()(act::order_list_t&, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) const { return false; }
};

// One run of the use, announced and paid; the executor may ask for the flick.
struct single_use_step_t {
    unit::unit_t& player;
    use_t& use;
    bool operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON& flick) const;
};

// Two runs of the use in one turn, the second only while the player stands and the floor has
// no result. A lone plain action of each run takes the pair's motions. Never flicks.
struct double_use_step_t {
    unit::unit_t& player;
    use_t& use;
    bool operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON& flick) const;
};

// The player stands still; `value` goes with the still order. Never counts as acting.
struct stay_step_t {
    unit::unit_t& player;
    std::int32_t value = -1;
    bool operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON& flick) const;
};

// One step in direction `dir` (0 to 8); any other direction only notes the command. Never
// counts as acting.
struct move_step_t {
    unit::unit_t& player;
    std::int32_t dir = -1;
    bool operator()(act::order_list_t& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON& flick) const;
};

} // namespace halvex::battle::logic
