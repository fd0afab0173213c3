#include "core/inputter/node.h"

namespace halvex::inputter {

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!nodes_.push_back(node)) return;
    node->self_ = node;
    dirty_ = true;
}

void container_t::input_all(state_t& state)
{
    if (dirty_ && nodes_.sort([](const node_t& a, const node_t& b) { return a.order() < b.order(); })) dirty_ = false;
    nodes_.for_each(
        [&state](const std::shared_ptr<node_t>& node) {
            state.serving = node;
            node->input(state);
        },
        ptr_container::appended_t::skipped);
    state.serving.reset();
}

} // namespace halvex::inputter
