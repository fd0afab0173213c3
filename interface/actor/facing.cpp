#include "interface/actor/facing.h"

#include "interface/actor/actor.h"
#include "interface/actor/actor_puppets.h"

#include <cmath>

namespace halvex::Interface {

void turn_actor(actor_t& actor, float angle)
{
    if (std::isnan(angle)) return;
    actor.facing = angle;
    const actorinf_t* record = actor.record();
    if ((record && record->has_flag(actorinf_t::random_facing_bit)) || actor.is_held()) return;
    actor.puppet->impl().holder->yaw = angle + actor.base_facing;
}

std::shared_ptr<actor_callback_t> make_set_facing(implement_t& implement, std::int32_t unit_id, std::uint32_t direction)
{
    const float angle = facing_of_direction(direction);
    return std::make_shared<actor_callback_t>(&implement, unit_id,
                                              [angle](actor_t& actor) { turn_actor(actor, angle); });
}

} // namespace halvex::Interface
