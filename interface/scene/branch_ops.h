#pragma once
// The act playback's reactions, holds and branches on the implement: the miss word over a
// unit, the companions' holds and the newest pairing, the blind map, the side branch behind a
// node, the tokens filed with actors and the restart of a looping passive motion. The valet's
// flash is a singly record at its actor (scene_operations.h).
#include "battle/floor/geometry.h"
#include "battle/system/interface.h"
#include "core/driver/node.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class callback_t;
class implement_t;

// Effect 687 (the miss word) at the rectangle's centre, raised by the unit's height when the
// command runs, with the strength as the request's scale.
std::shared_ptr<callback_t> make_pop_reaction_callback(implement_t& implement, std::int32_t unit_id, float strength,
                                                       const stratum::grid_rect_t& rect);
// The unit's companions hold while the token lives: value bit 0 their follow, bit 1 their
// motion copy. A unit without companions is not held.
driver::node_ptr make_hold_actor_callback(implement_t& implement, std::int32_t unit_id, std::weak_ptr<void> token,
                                          std::int32_t value);
// The newest companion link whose companion is still on the field.
pairing_t latest_pairing();
// Stores the flag in marker_blind and updates every actor's marker.
std::shared_ptr<callback_t> make_marker_blind_callback(implement_t& implement, bool blind);
// A wait in the primary container that finishes once `node` has run: the base of a side branch
// that starts when the node has finished and runs beside its followers. Null without a node.
driver::node_ptr fork_node(implement_t& implement, const driver::node_ptr& node);
// Files the token with the unit's move markers: the actor counts as moving while it lives.
driver::node_ptr make_keep_token_callback(implement_t& implement, std::int32_t unit_id, std::shared_ptr<int> token);
// Restarts the puppet's current passive motion when it is a looping one that restarts (both
// of its state flags set); any other motion, a one-shot included, is left alone.
driver::node_ptr make_motion_reset_callback(implement_t& implement, std::int32_t unit_id);

} // namespace halvex::Interface
