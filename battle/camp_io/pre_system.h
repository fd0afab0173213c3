#pragma once
// What the game-state interface needs of the camp system, which is built after this module:
// the camp derives its system from `pre_system_t` and registers it when it makes it, so the
// interface can open nodes in a running camp without knowing the camp.
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <memory>

namespace halvex::driver {
class node_t;
}

namespace halvex::camp {

class pre_system_t {
public:
    virtual ~pre_system_t() = default;
    // Opens the node in the camp under its title; `reset` starts the camp's title stack afresh.
    virtual void open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset) = 0;

    // Not 0 while the system runs.
    std::int32_t running = 0;
};

// The camp registers the system it makes (an empty reference withdraws it).
void register_live_camp_system(std::weak_ptr<pre_system_t> system);
// The running camp system: the cached one while it still runs, else the registered one (which
// becomes the cached one); empty when neither runs.
std::shared_ptr<pre_system_t> live_camp_system();

} // namespace halvex::camp
