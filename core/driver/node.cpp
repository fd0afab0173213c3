#include "core/driver/node.h"

#include <algorithm>

namespace halvex::driver {

namespace {

struct join_state_t {
    std::size_t remaining = 0;
    node_ptr target;
};

// Hung below each joined leaf; the last one to start hands the join target on.
class latch_t : public node_t {
public:
    explicit latch_t(std::shared_ptr<join_state_t> state) : state_(std::move(state)) {}
    void begin() override
    {
        if (--state_->remaining == 0) push(state_->target);
        finish();
    }
    // A later join waits for the pending target rather than for the latch.
    void collect_leaves(std::vector<node_t*>& out, std::unordered_set<const node_t*>& seen) override
    {
        if (!state_->target->started()) state_->target->collect_leaves(out, seen);
    }

private:
    std::shared_ptr<join_state_t> state_;
};

std::vector<node_t*> accepted(std::vector<node_t*> leaves, const predicate_t* accept)
{
    if (accept && *accept) std::erase_if(leaves, [accept](node_t* n) { return !(*accept)(*n); });
    return leaves;
}

// A node that starts after every given leaf finished; with no leaves it is started in
// `fallback` at once (and, being a dummy, finishes on the next drive step).
node_ptr join(const std::vector<node_t*>& leaves, detail::container_t* fallback)
{
    node_ptr target = std::make_shared<dummy_t>();
    if (leaves.empty()) {
        if (fallback) node_t::start(target, *fallback);
        return target;
    }
    auto state = std::make_shared<join_state_t>();
    state->remaining = leaves.size();
    state->target = target;
    for (node_t* leaf : leaves)
        leaf->push(std::make_shared<latch_t>(state));
    return target;
}

} // namespace

node_ptr node_t::push(const node_ptr& node)
{
    node_ptr n = node ? node : std::make_shared<dummy_t>();
    if (!finished_) {
        pending_.push_back(n);
    } else if (auto owner = owner_.lock()) {
        start(n, *owner);
    } else {
        pending_.push_back(n); // finished before it ever ran: nowhere to start it
    }
    return n;
}

node_ptr node_t::push(node_ptr&& node)
{
    const node_ptr n = std::move(node);
    return push(n);
}

void node_t::collect_leaves(std::vector<node_t*>& out, std::unordered_set<const node_t*>& seen)
{
    if (finished_ || !seen.insert(this).second) return;
    if (pending_.empty()) {
        out.push_back(this);
        return;
    }
    for (auto& follower : pending_)
        follower->collect_leaves(out, seen);
}

node_ptr node_t::join_leaves_if(const predicate_t& accept)
{
    std::vector<node_t*> leaves;
    std::unordered_set<const node_t*> seen;
    collect_leaves(leaves, seen);
    auto owner = owner_.lock();
    return join(accepted(std::move(leaves), &accept), owner.get());
}

node_ptr node_t::join_leaves()
{
    return join_leaves_if(nullptr);
}

node_ptr has_push_t::push_after_leaves_if(node_ptr node, const predicate_t& accept)
{
    return join_leaves_if(accept)->push(std::move(node));
}

node_ptr has_push_t::push_after_leaves(node_ptr node)
{
    return join_leaves()->push(std::move(node));
}

void node_t::start(const node_ptr& node, detail::container_t& container)
{
    if (!node || node->started_ || node->finished_) return;
    node->started_ = true;
    node->owner_ = container.weak_from_this();
    container.live_.push_back(node);
    container.had_nodes_ = true;
    if (dynamic_cast<has_on_drive_t*>(node.get())) container.watchers_.push_back(node);
    node->begin();
}

void node_t::finish()
{
    if (finished_) return;
    finished_ = true;
    const node_ptr self = weak_from_this().lock(); // alive through end and the followers
    auto owner = owner_.lock();
    if (owner) owner->forget(this);
    end();
    while (!pending_.empty()) {
        auto followers = std::move(pending_);
        pending_.clear();
        if (!owner) break;
        for (auto& follower : followers)
            start(follower, *owner);
    }
}

void dummy_t::begin()
{
    auto owner = this->owner();
    if (owner && owner->driving()) finish();
}

void stopper_t::on_drive(double)
{
    const node_t* self = this;
    while (!watched_.empty()) {
        auto back = watched_.back().lock();
        if (back && back.get() != self) return;
        watched_.pop_back();
    }
    finish();
}

namespace detail {

void container_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) drive(gate.dt);
}

bool container_t::drive(double seconds)
{
    const auto keep = shared_from_this();
    ++walking_;
    // Nodes started during the step get their first drive on the next one.
    const std::size_t count = watchers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        node_ptr node = watchers_[i];
        if (node) dynamic_cast<has_on_drive_t*>(node.get())->on_drive(seconds);
    }
    if (--walking_ == 0) std::erase(watchers_, nullptr);
    const bool now_empty = empty();
    if (now_empty && had_nodes_) {
        had_nodes_ = false;
        if (on_empty) on_empty();
    }
    return !empty();
}

bool container_t::empty()
{
    if (!walking_) std::erase(live_, nullptr);
    return std::none_of(live_.begin(), live_.end(), [](const auto& n) { return n != nullptr; });
}

void container_t::forget(const driver::node_t* node)
{
    for (auto* list : {&live_, &watchers_}) {
        auto it = std::find_if(list->begin(), list->end(), [node](const auto& p) { return p.get() == node; });
        if (it == list->end()) continue;
        if (walking_)
            *it = nullptr;
        else
            list->erase(it);
    }
}

void container_t::collect_leaves(std::vector<driver::node_t*>& out, std::unordered_set<const driver::node_t*>& seen)
{
    const auto live = live_; // a copy: collecting never starts nodes, but keep the walk safe
    for (auto& node : live)
        if (node) node->collect_leaves(out, seen);
}

} // namespace detail

container_t::container_t(std::int32_t order) : detail_(std::make_shared<detail::container_t>(order)) {}

container_t::container_t(advancer::container_t& advancers, std::int32_t order) : container_t(order)
{
    advancers.add(detail_);
}

node_ptr container_t::push(const node_ptr& node)
{
    node_ptr n = node ? node : std::make_shared<dummy_t>();
    node_t::start(n, *detail_);
    return n;
}

node_ptr container_t::push(node_ptr&& node)
{
    const node_ptr n = std::move(node);
    return push(n);
}

node_ptr container_t::join_leaves_if(const predicate_t& accept)
{
    std::vector<node_t*> leaves;
    std::unordered_set<const node_t*> seen;
    detail_->collect_leaves(leaves, seen);
    return join(accepted(std::move(leaves), &accept), detail_.get());
}

node_ptr container_t::join_leaves()
{
    return join_leaves_if(nullptr);
}

} // namespace halvex::driver
