#include "battle/act/timeline.h"

#include "battle/system/interface.h"

#include <cmath>

namespace halvex::battle::act {

namespace {

driver::node_ptr push_wait(Interface::interface_t& iface, const driver::node_ptr& node, double seconds)
{
    return node->push(iface.wait_time(seconds));
}

} // namespace

driver::node_ptr timeline_t::node_at(double seconds)
{
    // NaN would break the map's ordering; a wait of NaN ends at its first tick, as one of 0 does.
    if (std::isnan(seconds)) seconds = 0.0;
    if (seconds > 0.0 && !waits.contains(0.0)) waits[0.0] = push_wait(*iface, base, 0.0);
    driver::node_ptr& entry = waits[seconds];
    if (!entry) entry = push_wait(*iface, base, seconds);
    return entry;
}

void timeline_pair_t::advance(Interface::interface_t& iface, double seconds)
{
    for (timeline_t* timeline : {&side, &main}) {
        timeline->base = push_wait(iface, timeline->base, seconds);
        timeline->waits.clear();
    }
}

} // namespace halvex::battle::act
