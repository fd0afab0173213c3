#pragma once
// Turning an actor: its facing, and its puppet's unless the kind turns at random or the actor
// is held by another.
#include "interface/command/command.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class implement_t;

// Sets the actor's facing to the angle in radians; a NaN angle leaves it alone.
void turn_actor(actor_t& actor, float angle);

// Turns the unit's actor to the direction in eighths of a turn when the command runs; 8 or
// more keeps its facing. Does nothing for a unit without an actor.
std::shared_ptr<actor_callback_t> make_set_facing(implement_t& implement, std::int32_t unit_id,
                                                  std::uint32_t direction);

} // namespace halvex::Interface
