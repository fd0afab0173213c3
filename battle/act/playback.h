#pragma once
// Plays a turn's order list. A stand-in until the order playback core (timelines and timing
// suborders, played over the actors on the map) replaces it: every order writes one transcript
// line and applies what it shows at once to the facade's plain view (cells, facing, HP,
// removals, log lines); an action's suborders take effect in the order of their start times.
// The actors already show the steps, turns, placings and removals, each unit's in sequence
// through the facade's unit steps.
#include "battle/act/order.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halvex::battle::act {

class move_t;

// What the playback carries from one turn to the next.
struct playback_state_t {
    // Steps walked since the last enemy turn ended.
    std::int32_t move_pacing = 0;
    // Whether the player's last step of the turn was diagonal (+1) or straight (-1); 0 before
    // its first step. Other units' steps take as long as the player's.
    std::int32_t player_step_kind = 0;
};

struct play_context_t : Interface::act_playback_t {
    explicit play_context_t(Interface::interface_t& i, playback_state_t& s) : iface(&i), state(&s)
    {
        container = &i.primary_container;
    }

    // Appends a transcript line.
    void record(std::string line);
    // Schedules a suborder's line and change at `start` seconds into the current action.
    void schedule(double start, std::string line, std::function<void()> apply = {});
    // Applies what the current action scheduled, by start time (list order among equals).
    void flush_schedule();

    Interface::interface_t* iface;
    playback_state_t* state;
    // The node the last chained order of a unit left, by unit id.
    std::map<unit_id_t, node_ptr> chained;
    bool pending = false;
    std::vector<node_ptr> pending_commands;
    // The unit whose reflection a mirror order shows (0: none).
    unit_id_t reflection = 0;
    std::vector<std::string> transcript;

private:
    struct scheduled_t {
        double start;
        std::string line;
        std::function<void()> apply;
    };
    std::vector<scheduled_t> scheduled_;
};

// Seconds per cell length of the step's run: the unit's own step time, else the shared pace,
// which keeps a unit's step as long as the player's last one. A player's step records whether
// it was diagonal.
double step_seconds(const move_t& step, playback_state_t& state);

// Plays every order of the list in list order; returns the transcript.
std::vector<std::string> play_orders(const order_list_t& orders, Interface::interface_t& iface,
                                     playback_state_t& state);

// The timing record the stand-in gives every action: entry k at k / 10 s.
timing_t standin_timing();

} // namespace halvex::battle::act
