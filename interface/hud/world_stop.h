#pragma once
// The world stop: while some holder lives, the scene's effects stand still but for the
// presentation's own, the field is drawn in inverted colours and every actor with the effect
// option is frozen and inverted, also those made meanwhile. Holders of overlapping stops share
// one stop, which ends with the last of them.
#include "graphics/core_render/invert_hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

namespace halvex::core {
class has_3d_t;
}

namespace halvex::Interface {

class implement_t;
class callback_t;
class actor_t;

// What a world stop's holder keeps alive: the inverted-colour state and the world token.
using world_stop_holder_t = std::tuple<std::shared_ptr<graphic::inverted_colour_state_t>, std::shared_ptr<int>>;

// Starts or joins the world stop and hands its holder to `function`; the stop lasts while the
// holder does. An empty function lets the holder go at once.
std::shared_ptr<callback_t> the_world(implement_t& implement,
                                      std::function<void(std::shared_ptr<void> holder)> function);
// An actor made while a world stop lasts is frozen and inverted like the others.
void join_world_stop(implement_t& implement, actor_t& actor);
// While `owner` lives, the unit's actor (with the effect option) is drawn plainly and moves
// again through a world stop; nothing without an owner, an actor or the option.
std::shared_ptr<callback_t> make_attach_callback(implement_t& implement, std::int32_t unit_id,
                                                 std::shared_ptr<void> owner);

// Makes the render state's pass wrapper invert the chosen passes while its inverted-colour state
// lives.
void install_invert_hook(core::has_3d_t& render_state);

} // namespace halvex::Interface
