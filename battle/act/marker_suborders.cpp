#include "battle/act/marker_suborders.h"

#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvex::battle::act {

using iface_t = Interface::interface_t;

void note_suborder(const timing_t& timing, double start, const line_t& line)
{
    if (timing.context) timing.context->schedule(start, line);
}

void show_on_side(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, double start, const line_t& line,
                  const Interface::node_ptr& command)
{
    note_suborder(timing, start, line);
    push_command(iface, timelines.side.node_at(start), command);
}

void scope_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, timing.at(7), line_t("scope").val("value", value),
                 iface.show_scope2(value, source.lock(), flag));
}

void marker_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, early ? timing.at(2) : timing.at(7), line_t("marker").val("ids", ids.size()),
                 iface.mark_units(ids));
}

void marker_blind_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, timing.at(7), line_t("marker_blind").flag("single", single),
                 iface.set_marker_blind(single));
}

void reset_marker_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    note_suborder(timing, start, line_t("reset_marker").val("value", value));
    node_ptr n = timelines.side.node_at(start);
    if (has_value) n = push_command(iface, n, iface.set_marker_state(value));
    // Forgetting a unit resets its marker watcher; a watcher of marker kind 13 keeps its flag.
    push_command(iface, n, iface.forget_units(ids));
}

void update_marker_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const bool delayed = !std::isnan(delay);
    const double start = delayed ? timing.at(9) : timing.at(2);
    note_suborder(timing, start + (delayed ? delay : 0.0),
                  line_t("update_marker").val("value", value).flag("redraw", show_flag));
    node_ptr n = timelines.side.node_at(start);
    if (delayed) n = push_wait_time(iface, n, delay);
    if (has_value) n = push_command(iface, n, iface.set_marker_state(value));
    push_command(iface, n, iface.update_markers(show_flag));
}

void update_detect_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, timing.just_before(2), line_t("update_detect").val("value", value),
                 iface.set_marker_state(value));
}

void touch_ladar_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, timing.just_before(3), line_t("touch_ladar").val("cells", cells.size()),
                 iface.mark_radar_cells(cells));
}

void hide_marker_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    if (ref.expired()) return;
    show_on_side(iface, timelines, timing, std::max(timing.at(2) - 0.1, 0.0), line_t("hide_marker").id("unit", unit_id),
                 iface.hide_marker(view_id(unit_id), ref));
}

} // namespace halvex::battle::act
