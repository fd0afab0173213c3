#include "core/driver/node.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace halvex::driver {

namespace {

thread_local std::vector<node_t*> walk_scratch;
thread_local bool walk_scratch_busy = false;

// The to-do stack of a walk over a tree of nodes: the thread's kept one, so that the walks of
// a frame allocate nothing once warm, or a list of its own for a walk begun inside another.
class walk_stack_t {
public:
    explicit walk_stack_t(node_t* root) : nested_(walk_scratch_busy), list_(nested_ ? own_ : walk_scratch)
    {
        walk_scratch_busy = true;
        list_.clear();
        list_.push_back(root);
    }
    ~walk_stack_t()
    {
        if (nested_) return;
        walk_scratch.clear();
        walk_scratch_busy = false;
    }
    walk_stack_t(const walk_stack_t&) = delete;
    walk_stack_t& operator=(const walk_stack_t&) = delete;
    std::vector<node_t*>& list() { return list_; }

private:
    bool nested_;
    std::vector<node_t*> own_;
    std::vector<node_t*>& list_;
};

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

private:
    // A later join waits for the pending target rather than for the latch.
    node_t* stands_for() const override { return state_->target.get(); }
    void release_below(std::vector<node_ptr>& out) override
    {
        node_t::release_below(out);
        if (state_.use_count() == 1 && state_->target) out.push_back(std::move(state_->target));
    }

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
    node_ptr target = make_kept<dummy_t>();
    if (leaves.empty()) {
        if (fallback) node_t::start(target, *fallback);
        return target;
    }
    auto state = make_kept<join_state_t>();
    state->remaining = leaves.size();
    state->target = target;
    for (node_t* leaf : leaves)
        leaf->push(make_kept<latch_t>(state));
    return target;
}

} // namespace

node_t::~node_t()
{
    if (leaf_slot_ != no_slot)
        if (auto home = home_.lock()) home->drop_leaf(this);
    std::vector<node_ptr> doomed;
    release_below(doomed);
    while (!doomed.empty()) {
        node_ptr n = std::move(doomed.back());
        doomed.pop_back();
        if (n.use_count() == 1) n->release_below(doomed);
    }
}

void node_t::release_below(std::vector<node_ptr>& out)
{
    for (auto& follower : pending_) {
        if (follower->queued_below_ == this) follower->queued_below_ = nullptr;
        out.push_back(std::move(follower));
    }
    pending_.clear();
}

node_ptr node_t::push(const node_ptr& node)
{
    node_ptr n = node ? node : make_kept<dummy_t>();
    if (!finished_) {
        pending_.push_back(n);
        n->queued_below_ = this;
        if (auto home = home_.lock()) {
            if (leaf_slot_ != no_slot) home->drop_leaf(this);
            home->adopt(n.get());
        }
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

void node_t::leaves_below(node_t* root, std::unordered_set<const node_t*>& seen, std::vector<node_t*>& out)
{
    walk_stack_t walk(root);
    std::vector<node_t*>& todo = walk.list();
    while (!todo.empty()) {
        node_t* n = todo.back();
        todo.pop_back();
        if (n->finished_ || !seen.insert(n).second) continue;
        if (node_t* target = n->stands_for()) {
            if (!target->started_) todo.push_back(target);
        } else if (n->pending_.empty()) {
            out.push_back(n);
        } else {
            for (auto it = n->pending_.rbegin(); it != n->pending_.rend(); ++it)
                todo.push_back(it->get());
        }
    }
}

node_ptr node_t::join_leaves_if(const predicate_t& accept)
{
    std::vector<node_t*> leaves;
    std::unordered_set<const node_t*> seen;
    leaves_below(this, seen, leaves);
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
    if (auto home = node->home_.lock(); home.get() != &container) {
        if (home) home->disown(node.get());
        container.adopt(node.get());
    }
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
    auto home = home_.lock();
    if (home && leaf_slot_ != no_slot) home->drop_leaf(this);
    if (queued_below_) {
        // Finished before it ran: it leaves its place in the queue, and the node it waited
        // for may be a leaf again.
        node_t* parent = std::exchange(queued_below_, nullptr);
        std::erase(parent->pending_, self);
        auto parent_home = parent->home_.lock();
        if (parent_home && parent->pending_.empty() && !parent->finished_ && !parent->stands_for() &&
            parent->leaf_slot_ == no_slot)
            parent_home->add_leaf(parent);
    }
    end();
    while (!pending_.empty()) {
        auto followers = std::move(pending_);
        pending_.clear();
        for (auto& follower : followers)
            follower->queued_below_ = nullptr;
        if (!owner) {
            // Never started, so there is nowhere to start them: they drop out of the tree.
            if (home)
                for (auto& follower : followers)
                    home->disown(follower.get());
            break;
        }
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
    {
        const walk_t walk(*this);
        // Nodes started during the step get their first drive on the next one.
        const std::size_t count = watchers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            node_ptr node = watchers_[i];
            if (node) dynamic_cast<has_on_drive_t*>(node.get())->on_drive(seconds);
        }
    }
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

void container_t::adopt(driver::node_t* root)
{
    const std::weak_ptr<container_t> self = weak_from_this();
    driver::walk_stack_t walk(root);
    std::vector<driver::node_t*>& todo = walk.list();
    while (!todo.empty()) {
        driver::node_t* n = todo.back();
        todo.pop_back();
        if (n->finished_ || !n->home_.expired()) continue;
        n->home_ = self;
        n->leaf_slot_ = driver::node_t::no_slot; // a place in a container that has gone
        if (driver::node_t* target = n->stands_for()) {
            todo.push_back(target);
            continue;
        }
        if (n->pending_.empty()) add_leaf(n);
        for (auto it = n->pending_.rbegin(); it != n->pending_.rend(); ++it)
            todo.push_back(it->get());
    }
}

void container_t::disown(driver::node_t* root)
{
    driver::walk_stack_t walk(root);
    std::vector<driver::node_t*>& todo = walk.list();
    while (!todo.empty()) {
        driver::node_t* n = todo.back();
        todo.pop_back();
        if (n->home_.lock().get() != this) continue;
        if (n->leaf_slot_ != driver::node_t::no_slot) drop_leaf(n);
        n->home_.reset();
        if (driver::node_t* target = n->stands_for()) todo.push_back(target);
        for (auto& follower : n->pending_)
            todo.push_back(follower.get());
    }
}

void container_t::add_leaf(driver::node_t* node)
{
    node->leaf_slot_ = leaves_.size();
    leaves_.push_back(node);
}

void container_t::drop_leaf(driver::node_t* node)
{
    const std::size_t slot = node->leaf_slot_;
    leaves_[slot] = leaves_.back();
    leaves_[slot]->leaf_slot_ = slot;
    leaves_.pop_back();
    node->leaf_slot_ = driver::node_t::no_slot;
}

} // namespace detail

container_t::container_t(std::int32_t order) : detail_(std::make_shared<detail::container_t>(order)) {}

container_t::container_t(advancer::container_t& advancers, std::int32_t order) : container_t(order)
{
    advancers.add(detail_);
}

node_ptr container_t::push(const node_ptr& node)
{
    node_ptr n = node ? node : make_kept<dummy_t>();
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
    // A copy: pushing the latches changes the leaves.
    if (!accept) return join(std::vector<node_t*>(detail_->leaves()), detail_.get());
    std::vector<node_t*> leaves;
    std::unordered_set<const node_t*> seen;
    {
        // Walked in place: a node dropped meanwhile leaves a null behind, one started meanwhile
        // comes after the count, and the node being asked is held until it has answered.
        const detail::container_t::walk_t walk(*detail_);
        const std::vector<node_ptr>& live = detail_->live();
        const std::size_t count = live.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!live[i] || live[i]->finished()) continue;
            const node_ptr n = live[i];
            if (accept(*n)) node_t::leaves_below(n.get(), seen, leaves);
        }
    }
    return join(leaves, detail_.get());
}

node_ptr container_t::join_leaves()
{
    return join_leaves_if(nullptr);
}

} // namespace halvex::driver
