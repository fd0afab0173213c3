#pragma once
// The act playback's timelines: pieces of an action scheduled by their start time, each time
// one wait pushed behind a common base node, so that everything at the same time starts
// together and many pieces at one time cost one wait.
#include "core/driver/node.h"

#include <functional>
#include <map>
#include <utility>

namespace halvex::Interface {
class interface_t;
}

namespace halvex::battle::act {

struct timeline_t {
    timeline_t(Interface::interface_t* iface, driver::node_ptr base) : iface(iface), base(std::move(base)) {}

    // The node that starts `seconds` after the base began, made on first request; times are
    // compared exactly, and 0 or less is a time like any other. The base must be set.
    // Waits that end in one sub-step hand over in the order they were made, so the wait for 0
    // is made before the first later one: what starts at 0 then runs ahead of what starts the
    // least time later (a motionless action's outcome after its announcement).
    driver::node_ptr node_at(double seconds);

    // One wait per time asked for; the entries keep their waits after they finished, and a
    // later push behind a finished wait starts at once.
    // In the driver's kept memory, as the waits are: an action's timelines go within its turn.
    std::map<double, driver::node_ptr, std::less<double>,
             driver::kept_allocator_t<std::pair<const double, driver::node_ptr>>>
        waits;
    Interface::interface_t* iface;
    driver::node_ptr base;
};

// Two timelines that run side by side: `main` over the unit's own sequence, `side` over pieces
// that must not hold it up.
struct timeline_pair_t {
    // Both bases move to the end of a wait of `seconds` behind them, side first, and both maps
    // are emptied, so that later times count from there.
    void advance(Interface::interface_t& iface, double seconds);

    timeline_t main;
    timeline_t side;
};

} // namespace halvex::battle::act
