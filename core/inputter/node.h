#pragma once
// Input-chain nodes, the input state handed down the chain and their weak container.
#include "base/ptr_container.h"

#include <cstdint>
#include <functional>
#include <memory>

struct frame_input_record;

namespace halvex::inputter {

class node_t;

// The pointer in screen pixels. When the stamps differ, `refresh` brings x and y up to date.
struct pointer_t {
    float x = 0.0f, y = 0.0f;
    std::uint32_t stamp[2] = {0, 0};
    std::function<void(pointer_t&)> refresh;

    void update()
    {
        if (stamp[0] != stamp[1] && refresh) refresh(*this);
        stamp[1] = stamp[0];
    }
};

// The node that holds the pointer captured (dragging), if any.
struct capture_t {
    std::weak_ptr<node_t> node;
};

struct state_t {
    double real_dt = 0.0;   // the real sub-step time
    double logic_dt = 0.0;  // 0 while paused
    bool foreground = true; // the game window is the foreground window
    bool on_top = true;     // the owning process is on top
    bool active = true;
    bool input_active = true; // on top and active
    const frame_input_record* input = nullptr;
    // Set while the input is still free: a node that uses it clears it, a node that finds it
    // clear does nothing.
    std::uint8_t accepts_input = 1;
    pointer_t* pointer = nullptr;
    capture_t* capture = nullptr;
    std::weak_ptr<node_t> serving; // the node being called, stored into the capture on capture
};

class node_t {
public:
    explicit node_t(std::int32_t order = 0) : order_(order) {}
    virtual ~node_t() = default;
    virtual void input(state_t&) {}
    std::int32_t order() const { return order_; }

private:
    friend class container_t;
    std::int32_t order_;
    std::weak_ptr<node_t> self_;
};

class container_t {
public:
    // Appends a weak reference to the node and stores it in the node. Nodes are served in
    // ascending order value, equal values in the order added.
    void add(const std::shared_ptr<node_t>& node);
    // Calls every live node once; nodes added meanwhile are first called in the next pass.
    void input_all(state_t& state);
    bool dirty() const { return dirty_; }

private:
    ptr_container::container_t<node_t> nodes_;
    bool dirty_ = false;
};

} // namespace halvex::inputter
