#pragma once
// The warp the act playback shows when a step of a unit crosses a warp: the cells and
// directions of both ends and the unit it applies to. The presentation makes the executor that
// shows the crossing; the record only keeps it weakly, so a second crossing while it lives
// reuses it.
#include <climits>
#include <cstdint>
#include <memory>

namespace halvex::Interface {

class actor_t;

class warp_t {
public:
    class executor_t;

    // Cells use INT_MIN for an unset coordinate; directions are eighths of a turn, 8 or more for none.
    struct target_t {
        std::int32_t word = 0;
        std::int32_t start_x = INT_MIN, start_z = INT_MIN;
        std::int32_t start_direction = 8;
        std::int32_t destination_x = INT_MIN, destination_z = INT_MIN;
        std::int32_t destination_direction = 8;
    };

    // The live executor for the actor, made when there is none; null for another unit's actor.
    // The presentation defines it.
    std::shared_ptr<executor_t> executor_for(actor_t& actor);

    std::int32_t unit_id = 0;
    std::shared_ptr<target_t> target = std::make_shared<target_t>();
    std::weak_ptr<executor_t> executor;
    // The actor goes back to the start cell once the executor is let go.
    bool return_leg = false;
};

} // namespace halvex::Interface
