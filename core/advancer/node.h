#pragma once
// Per-sub-step advance nodes and the weak container that drives them in key order.
#include "base/ptr_container.h"

#include <cstdint>
#include <memory>

namespace halvex::advancer {

// What every node learns about the current sub-step.
struct input_gate_t {
    double dt = 0.0;           // this sub-step's share of the frame, 0 while game time is held
    bool window_active = true; // the main window is the active one
    bool top_process = true;   // the owning process is on top of the process stack
    bool advancing = true;     // clear while suspended: nodes then do nothing
    bool playing = true;       // advancing, not held, and on top
};

class node_t {
public:
    explicit node_t(std::int32_t order = 0) : order_(order) {}
    virtual ~node_t() = default;
    virtual void advance(const input_gate_t& gate) = 0;
    std::int32_t order() const { return order_; }

private:
    std::int32_t order_;
};

// Rises on every add to any container, so callers can tell that the set of nodes changed.
extern std::uint32_t change_counter;

class container_t {
public:
    // Appends a weak reference to the node.
    void add(const std::shared_ptr<node_t>& node);
    // Drops the node's entry (by identity); safe during a pass.
    void remove(const node_t* node) { nodes_.remove(node); }
    // Visits every live node in ascending key order, equal keys in the order added; nodes
    // added during the pass are visited in the same pass.
    void advance_all(const input_gate_t& gate);
    std::size_t live_count() const { return nodes_.live_count(); }

private:
    ptr_container::container_t<node_t> nodes_;
    bool unsorted_ = false;
};

} // namespace halvex::advancer
