#pragma once
// What an action does to the units it concerns: struck units take their damage pose at their
// hit time and hold it until the reaction ends, fallen ones keep it, the units of a pile-up
// react one after another as they are hit, answering units counter or are supported, and hidden
// units are faded in shortly before the hit. Everything goes into the side timeline.
#include "battle/act/parts.h"

#include <cstdint>

namespace halvex::battle::act::parts {

class damage_t : public part_t {
public:
    bool has_damage() const override { return true; }
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;

    // Bit 0: damage poses and answers; bit 1: the concerned units turn to their recorded facing.
    std::int32_t mode = 3;
};

part_ptr make_damage(part_args_t& args);

} // namespace halvex::battle::act::parts
