#pragma once
// One game turn of the dungeon, from the player's chosen action to the closing turn-end
// order: the player's action and its moves, the first reaction to it, a constant schedule of
// phases in which the bogey, the companions and the enemies act one at a time (re-sorted
// after every action, with extra phases for fast units), the reactions each action caused,
// then the enemy spawn, the zone count-downs, the view and the turn counters. Nothing is
// drawn: every visible effect is an order of the returned list.
#include "battle/act/action.h"
#include "battle/act/order.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/turn/order_steps.h"
#include "battle/main/actor_order.h"
#include "battle/system/system.h"
#include "core/driver/kept_memory.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}

// The global decision serial (kept by the battle logic, whose passive rolls read it).
extern std::uint64_t decision_serial;

// The player's action: one of the order-list steps, chosen by the command (see use_entries.h
// and commits.cpp); true when the player spent the turn.
using flick_weapon_t = logic::FLICK_WEAPON;
using choose_t = logic::order_step_t;

// Groups: 0 the bogey, 1 the companions, 2 their fast extra turn, 3 the enemies, 4 theirs.
// Pass 4 is a speed check; passes 0-3 go to the decision.
struct turn_phase_t {
    std::int32_t pass = 0, group = 0;
};
inline constexpr std::array<turn_phase_t, 12> turn_schedule{
    {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {4, 4}, {1, 4}, {2, 4}}};
inline constexpr turn_phase_t single_companion_pass{0, 1};

class turn_services_t;

// One reaction about to run: its record, and what the reaction choice made of it.
struct reaction_run_t {
    unit::unit_t& actor;
    unit::unit_t& target;
    const info::skillinf_t& skill; // the chosen skill
    const reaction_t& record;      // its `extra` is the use's announcement line
    bool rolls = false;            // the actor's pre-action rolls go with the use
    bool changed = false;          // the actor turned to react
};

// The ids of the units that acted this turn, in kept memory: a turn inserts every actor.
using acted_set_t = std::set<std::int32_t, std::less<std::int32_t>, driver::kept_allocator_t<std::int32_t>>;

// What one unit step shares with the others of the turn.
struct turn_context_t {
    system_t* system = nullptr;
    act::order_list_t* orders = nullptr;
    turn_services_t* services = nullptr;
    std::weak_ptr<unit::unit_t> last_actor;
    std::weak_ptr<unit::unit_t> last_success;
    logic::move_tracker_t tracker; // where the units stood before the step
    std::shared_ptr<act::action_t> player_action;
    std::shared_ptr<unit::unit_t> player;
    acted_set_t acted;
    bool enemy_reacted = false;
    std::int32_t view_refresh = 0; // -1: the player's view must be worked out again
    bool stop = false;             // a trap under the player: the turn ends at once
    // The enemies' order from the last sort of the turn, taken again after every actor.
    kept_enemy_order_t enemy_order;
};

// What the driver asks of the pieces around it: the units' own (own_turn_services_t) unless the
// main node or a test hands others.
class turn_services_t {
public:
    // The decision of a non-player unit: >0 acted, <0 it spent the step on movement, 0
    // nothing, 2 asks for a second step.
    virtual std::int32_t decide(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                                bool step_flag, bool last, bool reacted_side) = 0;
    // Whether the battle main node holds a pending step (then no phase runs).
    virtual bool pending_step(system_t& system) = 0;
    // The item-pop check after the player's own move; true when an item popped.
    virtual bool pop_item(unit::unit_t& player, act::order_list_t& orders) = 0;
    // Takes the run's pending valet call out of the run record and answers it, answering the
    // unit that arrived.
    virtual std::shared_ptr<unit::unit_t> take_arrival(turn_context_t& context) = 0;
    // Presents the moved units (`value` 1 for the player's action, 0 for a unit step) and
    // answers 1 (the player arrived somewhere), -1 (the view must be refreshed) or 0.
    virtual std::int32_t present_moves(turn_context_t& context, const logic::unit_moves_t& moves,
                                       std::int32_t value) = 0;
    // Runs a reaction's use once the actor has turned as the reaction choice says.
    virtual void run_reaction(turn_context_t& context, const reaction_run_t& run) = 0;
    // The cell at which the main node last ran the player's floor-object check; -1 none.
    virtual std::int32_t player_check_cell() = 0;

protected:
    ~turn_services_t() = default;
};

// The units' own: `logic::decide_unit_action`, the main loop's walk of several steps as the
// pending step, no item pop until the floor-object step brings the pick-up,
// `logic::take_valet_call`, the movement presentation (as suborders of the player's action while
// it exists) and the executor's unit-action entry.
class own_turn_services_t : public turn_services_t {
public:
    std::int32_t decide(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                        bool step_flag, bool last, bool reacted_side) override;
    bool pending_step(system_t& system) override;
    bool pop_item(unit::unit_t& player, act::order_list_t& orders) override;
    std::shared_ptr<unit::unit_t> take_arrival(turn_context_t& context) override;
    std::int32_t present_moves(turn_context_t& context, const logic::unit_moves_t& moves, std::int32_t value) override;
    void run_reaction(turn_context_t& context, const reaction_run_t& run) override;
    std::int32_t player_check_cell() override { return -1; }
};
own_turn_services_t& own_turn_services();

// The turn. Callers advance `decision_serial` before calling.
act::order_list_t run_turns(unit::unit_t& player, const choose_t& choose, bool companions_only, bool no_player_turn,
                            turn_services_t& services);

// One step of a non-player unit through its decision, with the moves it caused presented.
std::int32_t run_unit_turn(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                           bool step_flag, bool last);

// Whether one of the unit's passive-127 entries takes up the player's action: an entry whose
// first value is 0 follows any action, otherwise only the skill it names.
inline constexpr std::int32_t follow_up_passive = 127;
bool passive127_accepts(const act::action_t& player_action, const unit::unit_t& unit);

// The speed test of an extra turn: a slow unit (negative state) goes to `slow_list`.
bool may_act_now(std::vector<std::shared_ptr<unit::unit_t>>& slow_list, unit::unit_t& unit);
// Whether a unit takes part in a pass.
struct eligibility_t {
    bool no_player_turn = false;
    const acted_set_t* acted = nullptr;
};
bool is_eligible_actor(const eligibility_t& criteria, unit::unit_t& unit);

// Whether an enemy may spawn at this spawn clock: the period is `spawn_period` × (1 + the
// zones' additions) truncated and at least 1; a fast player halves both clock and period.
bool spawn_due(std::uint32_t clock, std::int32_t spawn_period, double period_add, bool fast_player);

// Whether the floor already has its result (the latest battle result is set).
bool floor_has_result();

// The two upkeep-due flags the battle saves (companions first, then enemies).
bool& companion_upkeep_due(system_t& system);
bool& enemy_upkeep_due(system_t& system);

} // namespace halvex::battle
