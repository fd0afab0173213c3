#pragma once
// Nodes owned by one container that remove themselves when they are done.
#include "base/ptr_container.h"

#include <memory>
#include <utility>

namespace halvex::suicider {

class container_t;

// Implemented by nodes that want to know when they are killed.
class has_on_suicide {
public:
    virtual ~has_on_suicide() = default;
    virtual void on_suicide(bool forced) = 0;
};

class node_t {
public:
    virtual ~node_t() = default;
    // Detaches from the owning container and runs the suicide hook. A second call, or a call
    // on a node that is not attached, does nothing and answers false. A node that kills
    // itself inside its own tick lives until its caller's references drop.
    bool kill();
    // Removes the node without the hook and answers the reference the container held.
    std::shared_ptr<node_t> detach();
    bool attached() const { return owner_ != nullptr; }

private:
    friend class container_t;
    container_t* owner_ = nullptr;
};

class container_t {
public:
    container_t() = default;
    container_t(const container_t&) = delete;
    container_t& operator=(const container_t&) = delete;
    ~container_t();

    // Takes the node over (detaching it from any other container); no duplicates.
    void add(const std::shared_ptr<node_t>& node);
    // Calls f for every attached node; nodes killed meanwhile are skipped and compacted away
    // after the walk.
    template <typename F> void for_each(F&& f) { nodes_.for_each(std::forward<F>(f)); }
    std::size_t size() const { return nodes_.live_count(); }

private:
    friend class node_t;
    std::shared_ptr<node_t> remove(node_t* node) { return nodes_.remove(node); }
    ptr_container::container_t<node_t, std::shared_ptr<node_t>> nodes_;
};

} // namespace halvex::suicider
