#include "core/suicider/node.h"

#include <algorithm>

namespace halvex::suicider {

bool node_t::kill()
{
    if (!owner_) return false;
    // Keep the node alive through its own hook even when the container held the last reference.
    std::shared_ptr<node_t> self = owner_->remove(this);
    owner_ = nullptr;
    if (auto* hook = dynamic_cast<has_on_suicide*>(this)) hook->on_suicide(false);
    return true;
}

std::shared_ptr<node_t> node_t::detach()
{
    if (!owner_) return nullptr;
    auto self = owner_->remove(this);
    owner_ = nullptr;
    return self;
}

container_t::~container_t()
{
    for (auto& node : nodes_)
        if (node) node->owner_ = nullptr;
}

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!node || node->owner_ == this) return;
    if (node->owner_) node->detach();
    node->owner_ = this;
    nodes_.push_back(node);
}

std::shared_ptr<node_t> container_t::remove(node_t* node)
{
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [node](const auto& p) { return p.get() == node; });
    if (it == nodes_.end()) return nullptr;
    std::shared_ptr<node_t> held = std::move(*it);
    if (walking_)
        *it = nullptr; // compacted after the walk
    else
        nodes_.erase(it);
    return held;
}

void container_t::compact()
{
    std::erase(nodes_, nullptr);
}

std::size_t container_t::size() const
{
    return std::count_if(nodes_.begin(), nodes_.end(), [](const auto& p) { return p != nullptr; });
}

} // namespace halvex::suicider
