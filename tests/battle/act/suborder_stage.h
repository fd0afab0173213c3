#pragma once
// A headless stage for one action's suborders: the action's two timelines over the play
// harness's lanes, timing points a whole number of frames apart, and what the suborders showed
// as "command@frame" lines in the order they started.
#include "battle/act/order.h"
#include "battle/act/timeline.h"
#include "play_harness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace suborder_stage {

using namespace play_harness;

// Points 1 to 11 in frames; point 5 is no time.
inline constexpr int point_frames[11] = {2, 6, 10, 14, 0, 18, 22, 26, 30, 34, 38};

inline timing_t frame_timing()
{
    timing_t t;
    for (std::size_t k = 0; k < t.entry.size(); ++k)
        t.entry[k] = point_frames[k] * frame;
    return t;
}

struct stage_t {
    stage_interface_t iface;
    timeline_pair_t timelines{{&iface, iface.primary_lane().push(nullptr)},
                              {&iface, iface.secondary_lane().push(nullptr)}};
    timing_t timing = frame_timing();

    // Plays the suborder, then drives both lanes for two seconds.
    void play(suborder_t& s)
    {
        s.play(iface, timelines, timing);
        iface.run(2.0);
    }
    // What started, without the timelines' own waits (those begin with the action).
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const span_t& s : iface.spans) {
            const long at = std::lround(s.start / frame);
            if (s.name == "wait_time" && at == 0) continue;
            out.push_back(s.name + "@" + std::to_string(at));
        }
        return out;
    }
};

// The frame on which a command pushed at `seconds` of a timeline starts.
inline int frame_at(double seconds)
{
    stage_t stage;
    push_command(stage.iface, stage.timelines.side.node_at(seconds), stage.iface.named("probe"));
    stage.iface.run(seconds + 0.5);
    return stage.iface.frame_of("probe");
}

// "name@frame" for a command that starts `seconds` after the timing point `point` (0: at once).
inline std::string at(const std::string& name, int point, double seconds = 0.0)
{
    const double base = point == 0 ? 0.0 : frame_timing().at(point);
    return name + "@" + std::to_string(frame_at(base + seconds));
}

} // namespace suborder_stage
