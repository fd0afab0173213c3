#pragma once
// The tests' ear on the playback: every line it shows, in order.
#include "battle/act/playback.h"

#include <string>
#include <utility>
#include <vector>

namespace halvex::battle::act {

class recording_trace_t : public play_trace_t {
public:
    void line(std::string text) override { lines.push_back(std::move(text)); }
    std::vector<std::string> lines;
};

// Plays the orders as the program does and answers what the playback showed.
inline std::vector<std::string> recorded_play(const order_list_t& orders, Interface::interface_t& iface,
                                              playback_state_t& state)
{
    recording_trace_t trace;
    play_orders(orders, iface, state, &trace);
    return std::move(trace.lines);
}

} // namespace halvex::battle::act
