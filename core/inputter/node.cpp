#include "core/inputter/node.h"

#include <algorithm>

namespace halvex::inputter {

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!node) return;
    if (!walking_) {
        auto first_live = std::find_if(nodes_.begin(), nodes_.end(), [](const auto& w) { return !w.expired(); });
        nodes_.erase(nodes_.begin(), first_live);
    }
    nodes_.push_back(node);
    node->self_ = node;
    dirty_ = true;
}

void container_t::input_all(state_t& state)
{
    if (dirty_ && !walking_) {
        std::erase_if(nodes_, [](const auto& w) { return w.expired(); });
        std::stable_sort(nodes_.begin(), nodes_.end(),
                         [](const auto& a, const auto& b) { return a.lock()->order() < b.lock()->order(); });
        dirty_ = false;
    }
    ++walking_;
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count && i < nodes_.size(); ++i) {
        if (auto node = nodes_[i].lock()) {
            state.serving = node;
            node->input(state);
        }
    }
    state.serving.reset();
    --walking_;
}

} // namespace halvex::inputter
