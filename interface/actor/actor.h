#pragma once
// The on-screen presence of one unit or floor object. Only what the commands read so far; the
// actor's puppet, position and motion state come with the actor itself.
#include "core/has_3d.h"

#include <cstdint>

namespace halvex::Interface {

class actor_t {
public:
    explicit actor_t(std::int32_t unit_id) : unit_id(unit_id) {}
    virtual ~actor_t() = default;

    std::int32_t unit_id;
    // World units (5 a cell): where the actor is, and where its puppet is drawn.
    core::vec3_t position;
    core::vec3_t drawn_position;
    // Seconds by which the last move overshot its end; the next move starts that far in.
    double overrun_carry = 0.0;
};

} // namespace halvex::Interface
