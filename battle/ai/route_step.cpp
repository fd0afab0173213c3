#include "battle/ai/route_step.h"

#include "battle/floor/floor.h"

namespace halvex::battle::logic {

stratum::grid_no route_step(const stratum::floor_t& floor, stratum::grid_no from, stratum::grid_no to,
                            const std::vector<stratum::grid_no>& blocking)
{
    if (from < 0 || to < 0 || from == to) return -1;
    const std::vector<stratum::grid_no> path = floor.find_path(from, to, blocking);
    if (path.size() < 2 || path.front() != from) return -1;
    const stratum::grid_no waypoint = path[1];
    // Waypoints lie at the ends of passages: a bent passage needs its own cells between them.
    // A span of one cell is left to the greedy step toward the waypoint.
    const stratum::passage_span_t span = floor.passage_span(from, waypoint, blocking);
    if (span.found && span.first < span.last) return span.reversed ? *span.last : *span.first;
    return waypoint;
}

} // namespace halvex::battle::logic
