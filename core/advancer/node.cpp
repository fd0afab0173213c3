#include "core/advancer/node.h"

#include <algorithm>

namespace halvex::advancer {

std::uint32_t change_counter = 0;

void container_t::prune()
{
    std::erase_if(nodes_, [](const std::weak_ptr<node_t>& w) { return w.expired(); });
}

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!node) return;
    if (!walking_) prune();
    nodes_.push_back(node);
    unsorted_ = true;
    ++change_counter;
}

void container_t::advance_all(const input_gate_t& gate)
{
    if (unsorted_ && !walking_) {
        prune();
        std::stable_sort(nodes_.begin(), nodes_.end(), [](const auto& a, const auto& b) {
            const auto la = a.lock(), lb = b.lock();
            return (la ? la->order() : 0) < (lb ? lb->order() : 0);
        });
        unsorted_ = false;
    }
    ++walking_;
    // Index walk: entries appended by a node are reached in this same pass.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (auto node = nodes_[i].lock()) node->advance(gate);
    }
    --walking_;
    if (!walking_) prune();
}

std::size_t container_t::live_count() const
{
    return std::count_if(nodes_.begin(), nodes_.end(), [](const auto& w) { return !w.expired(); });
}

} // namespace halvex::advancer
