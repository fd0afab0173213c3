#include "battle/main/use_queues.h"

#include "battle/logic/core/use.h"
#include "battle/main/main_node.h"
#include "battle/main/player_commands.h"
#include "battle/system/system.h"

#include <algorithm>

namespace halvex::battle {

namespace {

bool lower_priority(const use_request_t& a, const use_request_t& b)
{
    return a.priority < b.priority;
}

use_request_t pop_front(std::deque<use_request_t>& queue)
{
    const use_request_t request = queue.front();
    queue.pop_front();
    return request;
}

// Carries the request out as the player's use; false (the request dropped) without a record
// or a player.
bool carry_out(main_node_t& node, inputter::state_t& state, const use_request_t& request)
{
    const auto player = node.system->player_unit();
    if (!request.record || !player) return false;
    logic::use_t use(request.record);
    use.value = request.first;
    use.value_d = request.second;
    use_as_player(node, *player, state, use);
    return true;
}

// Serves one request of a queue once the node is free; the dropped ones go on to the next.
template <class Queue, class Take> bool serve(main_node_t& node, inputter::state_t& state, Queue& queue, Take take)
{
    if (queue.empty()) return false;
    if (node.is_busy()) return true;
    while (!queue.empty())
        if (carry_out(node, state, take())) return true;
    return false;
}

} // namespace

void use_queues_t::push_by_priority(const use_request_t& request)
{
    by_priority.push_back(request);
    std::push_heap(by_priority.begin(), by_priority.end(), lower_priority);
}

use_request_t use_queues_t::pop_by_priority()
{
    std::pop_heap(by_priority.begin(), by_priority.end(), lower_priority);
    const use_request_t request = by_priority.back();
    by_priority.pop_back();
    return request;
}

bool run_queued_uses(main_node_t& node, inputter::state_t& state)
{
    auto& queues = node.use_queues;
    return serve(node, state, queues.by_priority, [&] { return queues.pop_by_priority(); });
}

bool run_ordered_uses(main_node_t& node, inputter::state_t& state)
{
    auto& queue = node.use_queues.in_order;
    return serve(node, state, queue, [&] { return pop_front(queue); });
}

void run_gated_uses(main_node_t& node, inputter::state_t& state)
{
    auto& queue = node.use_queues.gated;
    if (queue.empty()) return;
    node.check_floor_end(state);
    if (!node.accepts_input(state)) return;
    while (!queue.empty())
        if (carry_out(node, state, pop_front(queue))) {
            node.check_floor_end(state);
            return;
        }
}

} // namespace halvex::battle
