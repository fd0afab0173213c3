#pragma once
// The least forms of the facility's viewers. The party menus' viewers (the status panel, the
// money counter and the description balloon with its backdrop) derive from these and replace
// them; a camp works without any of them.
#include "camp/node/switch_listener.h"

#include <memory>

namespace halvex::draw {
class node_t;
}

namespace halvex::camp {

class system_t;

class status_viewer_t : public on_switch_player_t {
public:
    explicit status_viewer_t(system_t* system) : system(system) {}
    // Reads the game state again.
    virtual void refresh() {}
    void refresh_after_switch() override { refresh(); }

    system_t* system;
};

class money_viewer_t {
public:
    explicit money_viewer_t(system_t* system) : system(system) {}
    virtual ~money_viewer_t() = default;

    system_t* system;
};

class balloon_viewer_t {
public:
    explicit balloon_viewer_t(system_t* system) : system(system) {}
    virtual ~balloon_viewer_t() = default;
    // The backdrop drawn behind the balloon (kind 0 or 1); none in the least form.
    virtual std::shared_ptr<draw::node_t> make_backdrop(int) { return nullptr; }

    system_t* system;
};

} // namespace halvex::camp
