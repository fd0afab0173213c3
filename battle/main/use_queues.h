#pragma once
// Uses the battle asks the player to carry out between commands, in three queues: by
// priority, first come first served, and a gated one served only when the node takes input.
// Each is served by one stage of the main node's input step.
#include <cstdint>
#include <deque>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::inputter {
struct state_t;
}

namespace halvex::battle {

class main_node_t;

struct use_request_t {
    // The skill or item row to use; a request without one is dropped.
    const info::skillinf_t* record = nullptr;
    // Stored into the use as its value and its second value.
    std::int32_t first = 0, second = 0;
    // Only the priority queue reads it: larger first.
    std::int32_t priority = 0;
};

struct use_queues_t {
    // A heap by priority.
    std::vector<use_request_t> by_priority;
    std::deque<use_request_t> in_order, gated;

    void push_by_priority(const use_request_t& request);
    // The request with the highest priority, taken out; ties leave the heap's order.
    use_request_t pop_by_priority();
};

// The priority queue's stage (the input hook `queued_uses`): true while a request waits on a
// busy node or when one was carried out; the input step then goes on at the pop-ups.
bool run_queued_uses(main_node_t& node, inputter::state_t& state);
// The same for the first-come queue, after the walk of several steps.
bool run_ordered_uses(main_node_t& node, inputter::state_t& state);
// The gated queue: one request when the node accepts input, each with the floor-end check.
void run_gated_uses(main_node_t& node, inputter::state_t& state);

} // namespace halvex::battle
