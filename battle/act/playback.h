#pragma once
// Plays a turn's order list into the facade's driver tree. Every order pushes the commands that
// show it into a node; the node it is given decides what it waits for and what runs beside
// it. One play context carries what the orders of one list share: the last node of each unit,
// the step bookkeeping of moves and actions, the sync node of the last presented action, a
// pending camera target and the hold on an actor.
#include "battle/act/order.h"
#include "core/driver/kept_memory.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halvex::battle::act {

class line_t;
class move_t;
struct subject_t;

// Hears what a playback shows, a line an order (and, by start time, a line a suborder of an
// action). Nothing is written out without one: tests and debugging tools attach it.
class play_trace_t {
public:
    virtual ~play_trace_t() = default;
    virtual void line(std::string text) = 0;
};

// What the playback carries from one turn to the next.
struct playback_state_t {
    // Steps walked since the last enemy turn ended.
    std::int32_t move_pacing = 0;
    // Whether the player's last step of the turn was diagonal (+1) or straight (-1); 0 before
    // its first step. Other units' steps take as long as the player's.
    std::int32_t player_step_kind = 0;
};

struct play_context_t {
    play_context_t(Interface::interface_t& i, playback_state_t& s, play_trace_t* t = nullptr)
        : iface(&i), state(&s), trace(t)
    {
    }
    play_context_t(const play_context_t&) = delete;
    play_context_t& operator=(const play_context_t&) = delete;

    // Pushes the pending camera target and ends the hold after everything in the primary lane,
    // then lets go of every node.
    void finish();

    // The node a unit's move step plays on, and the one its action plays on (the subjects' units
    // join the wait).
    driver::node_ptr move_node(unit_id_t unit);
    driver::node_ptr action_node(unit_id_t unit, const subjects_t& subjects, std::int32_t value, bool secondary);
    // Pushes the pending camera target into the node; false when none was pending.
    bool flush_camera(const node_ptr& node);
    // Ends the earlier hold at the node, then (with a holder) holds an object on the unit's actor
    // until the next release.
    void hold_on_actor(const node_ptr& node, unit_id_t unit, Interface::interface_t::actor_holder_t holder);
    // Lets the current hold go at the node; false when none was taken.
    bool release_hold(const node_ptr& node);
    // A mirror image resets the step bookkeeping: the next step joins in the primary lane.
    void reset_steps(unit_id_t unit);

    // Hands a line of what the playback showed to the trace.
    void record(std::string line);
    // The same with the line's text made only when a trace hears it.
    void record(const line_t& line);
    // Keeps a suborder's line at its start time within the current action; the lines go to the
    // trace by start time once the action is done.
    void schedule(double start, std::string line);
    void schedule(double start, const line_t& line);
    void flush_schedule();

    Interface::interface_t* iface;
    playback_state_t* state;
    play_trace_t* trace;
    // In kept memory, as the nodes are: a play context lives for one order list.
    std::map<unit_id_t, node_ptr, std::less<unit_id_t>, driver::kept_allocator_t<std::pair<const unit_id_t, node_ptr>>>
        last_nodes;
    driver::node_ptr sync_node, secondary_sync_node;
    bool holding = false;
    unit_id_t last_step_unit = 0;
    std::int32_t last_step_kind = 0; // 0 none, 1 move, 2 action
    std::int32_t last_step_value = 0;
    std::weak_ptr<driver::node_t> last_action_node;
    unit_id_t force_primary = 0;
    std::set<unit_id_t, std::less<unit_id_t>, driver::kept_allocator_t<unit_id_t>> stepped_units;
    std::int32_t previous_kind = 0;
    stratum::grid_rect_t camera_rect;
    unit_id_t camera_unit = 0;
    bool camera_pending = false;
    std::shared_ptr<int> hold_token;

private:
    struct step_t {
        unit_id_t other = 0;
        bool already_stepped = false;
    };
    step_t begin_step(std::int32_t kind, unit_id_t unit, std::int32_t value);
    driver::node_ptr end_step(driver::node_ptr node, unit_id_t unit, bool reused, bool secondary);

    struct scheduled_t {
        double start;
        std::string line;
    };
    std::vector<scheduled_t> scheduled_;
};

// Plays every order of the list in list order, then finishes the context; the trace, when
// given, hears what was shown.
void play_orders(const order_list_t& orders, Interface::interface_t& iface, playback_state_t& state,
                 play_trace_t* trace = nullptr);

// A node that finishes once the watched node has gone.
std::shared_ptr<driver::stopper_t> make_stopper(const driver::node_ptr& node);

// Seconds per cell length of the step's run: the unit's own step time, else the shared pace,
// which keeps a unit's step as long as the player's last one. A player's step records whether
// it was diagonal.
double step_seconds(const move_t& step, playback_state_t& state);

} // namespace halvex::battle::act
