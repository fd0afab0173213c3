#include "core/advancer/node.h"

namespace halvex::advancer {

std::uint32_t change_counter = 0;

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!nodes_.push_back(node)) return;
    unsorted_ = true;
    ++change_counter;
}

void container_t::advance_all(const input_gate_t& gate)
{
    // A pass started from inside a pass cannot sort; the outer one sorts next time.
    if (unsorted_ && nodes_.sort_appended([](const node_t& a, const node_t& b) { return a.order() < b.order(); }))
        unsorted_ = false;
    nodes_.for_each([&gate](const std::shared_ptr<node_t>& node) { node->advance(gate); });
}

} // namespace halvex::advancer
