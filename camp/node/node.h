#pragma once
// Camp nodes: everything the player sees in the camp is one. Nodes nest like menus: each
// keeps the chain of nodes that led to it (its path, itself last) and closes itself or part
// of that chain when a menu says so. The core's container of self-removing nodes owns them.
#include "base/object.h"
#include "core/suicider/node.h"

#include <memory>
#include <vector>

namespace halvex::camp {

struct io_t;
class facilitator_t;
class system_t;
class node_t;

using path_t = std::vector<std::weak_ptr<node_t>>;

namespace detail {
// Counts the live camp nodes.
class node_t {
public:
    node_t() { ++instance_count; }
    virtual ~node_t() { --instance_count; }
    node_t(const node_t&) = delete;
    node_t& operator=(const node_t&) = delete;

    static inline int instance_count = 0;
};
} // namespace detail

class node_t : public detail::node_t, public suicider::node_t {
public:
    // `self` owns the node (make_pre_shared_object); the path is the opener's.
    node_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);
    // The last camp node to go settles the core's input, so that the key that closed it does
    // not act again beneath the camp.
    ~node_t() override;

    // The first activation hands the node to the core, which then owns it.
    virtual void activate(bool first);
    virtual bool can_activate() { return true; }

    std::shared_ptr<node_t> self() const { return self_.lock(); }

    system_t* system;
    path_t path;
    std::uint8_t activated = 0;
    int close_guard = 0;
    io_t* io;
    facilitator_t* facility;

private:
    std::weak_ptr<node_t> self_;
};

// The facility's command menu derives from this: the close walks stop at it.
class command_menu_mark_t {
public:
    virtual ~command_menu_mark_t() = default;
};

} // namespace halvex::camp
