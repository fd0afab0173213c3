#pragma once
// logic/movement: steps and standing, the actions that move units, and what follows a move.

// After units moved: which units moved (the move tracker), the bookkeeping their moves leave
// (rooms seen, the radar, histories, room memories, the cell where the player left a room,
// encounters of the player's passives 152 and 153), and the facing a unit turns to before a
// use. The orders the moves are shown with are recorded through the callbacks the callers
// bind.
#include "battle/act/action.h"
#include "battle/act/hiding.h"
#include "battle/act/order.h"
#include "battle/logic/core/geometry.h"
#include "battle/unit/unit.h"
#include "battle/unit/visibility_batch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::battle::logic {

class log_t;

// Which units stood where when it was taken.
struct move_tracker_t {
    struct entry_t {
        std::weak_ptr<unit::unit_t> unit;
        std::int32_t cell = -1;
        // The unit `unit` points at, read while `unit` has not expired: a walk over the
        // entries then takes no reference of the units that stood still.
        const unit::unit_t* at = nullptr;
    };
    std::uint32_t generation = 0;
    // The map the entries were taken from and unit::unit_map_node_changes then: while neither
    // changed, the map holds the same units.
    const unit_map_t* map = nullptr;
    std::uint64_t map_node_changes = 0;
    std::vector<entry_t> entries;
    // The entry of each unit by its address, so that only the units set since `read`
    // (unit::area_changes()) are compared; empty when a unit has two entries, and then every
    // entry is.
    std::vector<std::pair<const unit::unit_t*, std::size_t>> entry_of;
    std::uint64_t read = 0;
    // The floor size the cells were counted on: a new size renumbers every cell.
    std::uint32_t width = 0, height = 0;
};

// Ordered by unit id, so that the moves are presented in the same order on every run.
struct by_unit_id_t {
    bool operator()(const std::shared_ptr<unit::unit_t>& a, const std::shared_ptr<unit::unit_t>& b) const
    {
        return a->id < b->id;
    }
};
// The moved units with the cell they left (a newly registered unit: the cell it is on), and
// whether a newly registered unit was added.
struct unit_moves_t {
    std::map<std::shared_ptr<unit::unit_t>, std::int32_t, by_unit_id_t> cells;
    bool registered = false;
};

// The cell index of the unit's top-left cell, −1 outside the grid.
std::int32_t unit_cell_index(const unit::unit_t& unit);
// Changes whenever a unit joins or leaves the map; never 0.
std::uint32_t unit_map_generation(const unit_map_t& units);

// Empties the list of newly registered units; rebuilds the entries when the map's units
// changed since the tracker was made or last rebuilt (the map is only looked at again after
// a unit map made or freed a node).
void refresh_move_tracker(move_tracker_t& tracker, const unit_map_t& units);
move_tracker_t make_move_tracker(const unit_map_t& units);
// The units whose cell changed since the tracker's entries were taken (a unit that moved
// away and back did not move), and the newly registered units; the entries take the current
// cells and the list of newly registered units is emptied.
unit_moves_t collect_unit_moves(move_tracker_t& tracker);

// The skill a unit uses on a target and the direction it turns to: its own facing when the
// target is in reach, else up to three eighths to either side (never about-face); null when
// no direction reaches or the unit cannot use the skill (`forced` skips the use checks).
struct facing_t {
    const info::skillinf_t* skill = nullptr;
    std::int32_t dir = 0;
};
facing_t choose_facing(const unit::unit_t& unit, const unit::unit_t& target, const info::skillinf_t* skill,
                       bool forced);

// The aura check: calls `changed` with the new state when the unit's aura changes. The
// marker part's `check_aura_change` unless another is installed (tests).
class aura_check_t {
public:
    virtual void check(unit::unit_t& unit, log_t& controller, const std::function<void(bool on)>& changed) = 0;

protected:
    ~aura_check_t() = default;
};
// The caller keeps it alive; null puts the marker part's check back.
void set_aura_check(aura_check_t* check);

// The shared steps of a player's move from `old_cell` to `new_cell`: the aura, the room seen,
// the radar, the history, the room-exit cell, the enemies left behind remembering the room,
// and (when `encounter` is given) whether an enemy and the player first reach each other.
void player_move_core(unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell, const unit::sight_t& sight,
                      const std::function<void(bool on)>& aura,
                      const std::function<void(bool first, bool second)>& encounter);

// The shared steps of a non-player unit's move: (with `visibility`) whether the player sees it
// now, handed to `flush`; its aura, the units it steps over, its history, the cell of the unit
// a valet follows, its room memory and (when `encounter` is given) the player's encounter
// passives.
void npc_move_core(unit::unit_t& unit, std::int32_t new_cell, std::int32_t old_cell, bool visibility,
                   const std::function<void(scoped_t&& scoped)>& flush, const std::function<void(bool on)>& aura,
                   const std::function<void(unit::unit_t& player, bool first, bool second)>& encounter);

// One step of the player's view, as the presentation records it: the scope holders dropped,
// the visibility decisions by room or by range, the scope shown when the view becomes limited,
// and the flush that records what the update decided.
class view_step_t {
public:
    virtual void discard(std::shared_ptr<std::int32_t> holder) = 0;
    virtual void by_room(unit::unit_t& player, std::int32_t range, std::int32_t room) = 0;
    virtual void by_range(unit::unit_t& player, std::int32_t range) = 0;
    virtual void scope(unit::unit_t& player, std::int32_t range, const std::shared_ptr<std::int32_t>& holder,
                       bool flag) = 0;
    virtual void flush() = 0;

protected:
    ~view_step_t() = default;
};
// The player's view after a step to `cell`: inside a room with sight the room is seen and a
// limited view's scope holder is dropped (the room is only looked at again when the holder
// goes or a flag asks); blind or outside rooms the view is limited to the sight range, its
// holder (kept in the controller's cockpit) made once per range.
void player_step_body(unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight, bool flag_a, bool flag_b,
                      view_step_t& view);

// The limited view's scope order: unbound and parallel, or (with `flag`) bound to the player.
void emit_scope(act::order_list_t& list, const unit::unit_t& player, std::int32_t range,
                const std::shared_ptr<std::int32_t>& holder, bool flag);

// How the moves of one action or turn are shown (the turn form records orders, the action
// form suborders).
class move_presenter_t {
public:
    virtual void player_move(unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell) = 0;
    virtual void npc_move(unit::unit_t& unit, std::int32_t new_cell, std::int32_t old_cell) = 0;
    virtual void player_step(unit::unit_t& player, std::int32_t cell) = 0;

protected:
    ~move_presenter_t() = default;
};
// Non-player moves in unit-id order, then the player's move: 1. Without a player move: 0 when
// no other unit moved or there is no player, else the player's view is refreshed with
// `step` (0) or left to the caller (−1). An empty map gives 0.
std::int32_t present_unit_moves(const unit_moves_t& moves, move_presenter_t& presenter, bool step);

// Turn form: orders appended to the turn's list.
// The player's move from `old_cell` to `new_cell`: the shared steps with the aura order
// (not parallel with `flag_a`) and the encounter passives' uses, the hiding units' decisions,
// the bogey put on the player, then the view step.
void present_player_move(act::order_list_t& list, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell,
                         bool flag_a, bool flag_b);
// A non-player unit's move from `old_cell` to where it stands.
void present_npc_move(act::order_list_t& list, unit::unit_t& unit, std::int32_t old_cell, bool visibility);
// The player's view at `cell`: the scope order bound with `flag_a`, the flush chained with
// `flag_a` and forced with `flag_b`.
void player_step(act::order_list_t& list, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                 bool flag_a, bool flag_b);
// `player_step` in which a view by room takes `announced` for the ids it sees whatever their
// place, in the stead of the ids the player's controller holds for its next view (those stay).
void player_step_announced(act::order_list_t& list, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                           bool flag_a, bool flag_b, pending_ids_t announced);
// `present_unit_moves` with the turn form's presenter.
std::int32_t present_unit_moves(const unit_moves_t& moves, act::order_list_t& list, bool step);

// Action form: suborders appended to the action; the enemies are alerted by a player-side move
// and no encounter is looked for.
void present_player_move_b(act::action_t& action, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell);
void player_step_b(act::action_t& action, unit::unit_t& player, std::int32_t cell, const unit::sight_t& sight,
                   bool flag_a, bool flag_b);
std::int32_t present_unit_moves_b(const unit_moves_t& moves, act::action_t& action, bool step);

// The group-2 line announcing an encounter passive's use.
inline constexpr std::int32_t encounter_text = 318;
// The player's first skill of the passive that exists runs as a use announced with
// `encounter_text`, its source the passive's side value.
void run_passive_use(act::order_list_t& list, unit::unit_t& player, std::int32_t passive_id);

// Moves a unit's area for the guard's lifetime.
class position_guard_t {
public:
    position_guard_t(unit::unit_t& unit, const area_t& area) : unit_(unit), saved_(unit.area_) { unit.set_area(area); }
    ~position_guard_t() { unit_.set_area(saved_); }
    position_guard_t(const position_guard_t&) = delete;
    position_guard_t& operator=(const position_guard_t&) = delete;

private:
    unit::unit_t& unit_;
    area_t saved_;
};

} // namespace halvex::battle::logic
