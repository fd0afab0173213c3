#pragma once
// A trap the player stops on (or passes, for the kinds that act on passing): whether it goes
// off, its log lines and presentation, its skill, and the question of an exit or a pit, whose
// answer may end the floor.
#include "battle/act/order.h"
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle {
class main_node_t;
class main_t;
class message_list_t;
class system_t;
namespace unit {
class lower_t;
class ltrap_t;
class unit_t;
} // namespace unit

// What handling one floor object asks of the floor-object step.
struct lower_result_t {
    bool stop = false;                 // the step starts over
    std::int32_t inventory_index = -1; // where a picked-up item went
    std::weak_ptr<void> question;      // the box the object opened
    Interface::lane_t* node = nullptr; // null: the secondary container
};

// A floor object's kind (the fourth word of its kind's record), 0 without one.
std::int32_t lower_kind(const unit::lower_t& object);
bool time_stop_active(const system_t& system);

// Trap effects (the sixth word of its kind's record).
enum trap_effect_t : std::int32_t { trap_skill = 1, trap_exit = 2, trap_pit = 3, trap_pit_skill = 4, trap_inert = 5 };
// Bits of the trap flags byte.
inline constexpr std::uint8_t trap_reveals = 0x01, trap_vanishes = 0x02, trap_slow = 0x04;
// The leave values with texts of their own.
inline constexpr std::uint32_t leave_retreat = 0x80000008u, leave_exit = 0x80000003u, leave_exit2 = 0x80000007u;

// What a trap's neighbours do: by default the trap's skill runs through the executor, and the
// player speaks its voices for the event.
class trap_hooks_t {
public:
    // The trap's skill on the player, its orders appended; negative stops the floor-object step.
    virtual std::int32_t run_trap_action(act::order_list_t& orders, unit::ltrap_t& trap, const info::skillinf_t& skill,
                                         bool triggered, unit::unit_t& player) = 0;
    // The player's voice for an event (13 avoided, 14 absorbed).
    virtual void speak(Interface::lane_t& node, unit::unit_t& player, std::int32_t event) = 0;

protected:
    ~trap_hooks_t() = default;
};
// The caller keeps the hooks alive; null puts the defaults back.
void set_trap_hooks(trap_hooks_t* hooks);

// What a yes to a leave question carries.
struct leave_request_t {
    std::weak_ptr<main_t> main;
    std::int32_t leave_value = 0;
    bool pit = false;
    std::int32_t player_key = 0;
};
// The player drops through a pit, the floor gets its result {4, leave value} unless it has one,
// and the main node ends.
void leave_floor(const leave_request_t& request, Interface::lane_t& node);
// While a pit's question is open the player hangs in the fall motion.
void pit_wait(system_t& system, std::int32_t player_key, Interface::lane_t& node, const std::weak_ptr<void>& box);

// Whether a trap of object kind 4 goes off under the player: btConfig 30 is the chance of
// avoiding it, and the passive-13 sums of the player and every party unit shift it.
bool trap_goes_off(system_t& system, unit::unit_t& player);

lower_result_t trigger_trap(main_node_t& main, unit::ltrap_t& trap, unit::unit_t& player, message_list_t& messages,
                            bool passed_over);
// Negative asks the floor-object step to stop; 0 for a trap without a skill record.
std::int32_t run_trap_skill(main_node_t& main, unit::ltrap_t& trap, unit::unit_t& player, message_list_t& messages,
                            bool triggered);
// The exit's or pit's question; an empty reference when no box could be made (the floor is
// then left at once).
std::weak_ptr<void> ask_leave(main_node_t& main, Interface::lane_t& node, unit::ltrap_t& trap, unit::unit_t& player,
                              message_list_t& messages);

} // namespace halvex::battle
