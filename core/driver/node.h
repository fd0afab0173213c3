#pragma once
// The sequenced command tree: nodes run in containers, and a node pushed onto another starts
// when that one finishes. Joins start a node after every current leaf has finished. Each
// container keeps the leaves of its tree up to date as nodes are pushed and finish, so
// joining after them costs the number of leaves, not the size of the queued tree.
#include "core/advancer/node.h"
#include "core/driver/kept_memory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace halvex::driver {

class node_t;
using node_ptr = std::shared_ptr<node_t>;
using predicate_t = std::function<bool(const node_t&)>;

namespace detail {
class container_t;
}

// The six push operations shared by nodes and containers. Each answers the node it pushed
// (a new dummy when given null), so pushes chain.
class has_push_t {
public:
    virtual ~has_push_t() = default;
    virtual node_ptr push(node_ptr&& node) = 0;
    virtual node_ptr push(const node_ptr& node) = 0;
    virtual node_ptr push_after_leaves_if(node_ptr node, const predicate_t& accept);
    // A new node that starts once every accepted current leaf has finished. On a container
    // the predicate picks live nodes, and the join waits for the leaves below each.
    virtual node_ptr join_leaves_if(const predicate_t& accept) = 0;
    virtual node_ptr push_after_leaves(node_ptr node);
    virtual node_ptr join_leaves() = 0;
};

// Started nodes that implement this are called on every drive step of their container.
class has_on_drive_t {
public:
    virtual ~has_on_drive_t() = default;
    virtual void on_drive(double seconds) = 0;
};

class node_t : public has_push_t, public std::enable_shared_from_this<node_t> {
public:
    node_t() = default;
    ~node_t() override;
    node_t(const node_t&) = delete;
    node_t& operator=(const node_t&) = delete;

    node_ptr push(node_ptr&& node) override;
    node_ptr push(const node_ptr& node) override;
    node_ptr join_leaves_if(const predicate_t& accept) override;
    node_ptr join_leaves() override;

    virtual void begin() {}
    virtual void end() {}

    // Once: leaves the container, runs `end`, then starts the pending followers in push order.
    void finish();
    // Once: registers the node in the container and runs `begin`.
    static void start(const node_ptr& node, detail::container_t& container);

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    std::shared_ptr<detail::container_t> owner() const { return owner_.lock(); }

    // Appends the unfinished leaves below `root` (itself when nothing is queued) that `seen`
    // does not hold yet; a walk without recursion, as queues can be thousands of nodes long.
    static void leaves_below(node_t* root, std::unordered_set<const node_t*>& seen, std::vector<node_t*>& out);

protected:
    // The node whose leaves stand in for this one's (a join's target until it starts); such a
    // node is never a leaf itself.
    virtual node_t* stands_for() const { return nullptr; }
    // Hands what hangs below this node to `out`, so that a long queue is freed one node at a
    // time rather than by one nested destructor per node.
    virtual void release_below(std::vector<node_ptr>& out);

private:
    friend class detail::container_t;

    std::weak_ptr<detail::container_t> owner_;
    // In kept memory: most nodes queue a follower or two and end within the turn.
    std::vector<node_ptr, kept_allocator_t<node_ptr>> pending_;
    node_t* queued_below_ = nullptr; // the node whose pending list holds this one
    bool started_ = false;
    bool finished_ = false;
    // The container whose tree holds the node (started there, or queued below a node of it),
    // and the node's place in that container's leaves while it is one.
    std::weak_ptr<detail::container_t> home_;
    std::size_t leaf_slot_ = no_slot;
    static constexpr std::size_t no_slot = ~std::size_t(0);
};

// An empty node that finishes at its container's next drive step; one started while its
// container is being driven (by a node finishing there) finishes at once, so chains of
// joins pass through in one step.
class dummy_t : public node_t, public has_on_drive_t {
public:
    void begin() override;
    void on_drive(double) override { finish(); }
};

// Finishes once every node it watches has gone.
class stopper_t : public node_t, public has_on_drive_t {
public:
    void watch(std::weak_ptr<node_t> node) { watched_.push_back(std::move(node)); }
    void on_drive(double) override;

private:
    std::vector<std::weak_ptr<node_t>, kept_allocator_t<std::weak_ptr<node_t>>> watched_;
};

namespace detail {

// Holds the started nodes of one driver container; advanced once per sub-step.
class container_t : public advancer::node_t, public std::enable_shared_from_this<container_t> {
public:
    explicit container_t(std::int32_t order) : advancer::node_t(order) {}
    void advance(const advancer::input_gate_t& gate) override;
    // Calls the drive watchers, then the on-empty function once the container became empty.
    bool drive(double seconds);
    bool empty();
    bool driving() const { return walking_ > 0; }
    // The unfinished nodes of the tree with nothing queued after them.
    const std::vector<driver::node_t*>& leaves() const { return leaves_; }
    // The started nodes not finished yet (null where one finished during a walk).
    const std::vector<node_ptr>& live() const { return live_; }
    std::function<void()> on_empty;

    // While one lives, finished nodes leave nulls in the lists instead of closing them up, so
    // that a walk by index stays valid; it ends also when a callee throws.
    class walk_t {
    public:
        explicit walk_t(container_t& c) : c_(c) { ++c_.walking_; }
        ~walk_t()
        {
            if (--c_.walking_ == 0) std::erase(c_.watchers_, nullptr);
        }
        walk_t(const walk_t&) = delete;
        walk_t& operator=(const walk_t&) = delete;

    private:
        container_t& c_;
    };

private:
    friend class driver::node_t;
    void forget(const driver::node_t* node);
    // Brings the node and what is queued below it into this tree (from another one, too).
    void adopt(driver::node_t* root);
    // Takes the node and what is queued below it out of this tree.
    void disown(driver::node_t* root);
    void add_leaf(driver::node_t* node);
    void drop_leaf(driver::node_t* node);
    std::vector<driver::node_t*> leaves_; // each one is held by the tree
    std::vector<node_ptr> live_;
    std::vector<node_ptr> watchers_;
    int walking_ = 0;
    bool had_nodes_ = false;
};

} // namespace detail

// A driver container: an ordered slot in a core's advancer container.
class container_t : public has_push_t {
public:
    container_t(advancer::container_t& advancers, std::int32_t order);
    explicit container_t(std::int32_t order);

    node_ptr push(node_ptr&& node) override;
    node_ptr push(const node_ptr& node) override;
    node_ptr join_leaves_if(const predicate_t& accept) override;
    node_ptr join_leaves() override;

    bool drive(double seconds) { return detail_->drive(seconds); }
    bool empty() { return detail_->empty(); }
    void set_on_empty(std::function<void()> f) { detail_->on_empty = std::move(f); }
    const std::shared_ptr<detail::container_t>& detail() const { return detail_; }

private:
    std::shared_ptr<detail::container_t> detail_;
};

} // namespace halvex::driver
