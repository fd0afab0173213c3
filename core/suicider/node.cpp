#include "core/suicider/node.h"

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
    nodes_.for_each([](const std::shared_ptr<node_t>& node) { node->owner_ = nullptr; });
}

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!node || node->owner_ == this) return;
    if (node->owner_) node->detach();
    node->owner_ = this;
    nodes_.push_back(node);
}

} // namespace halvex::suicider
