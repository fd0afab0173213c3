#pragma once
// The small sprite of a unit kind that screens outside the dungeon show (the facade's
// load_puppet): the kind's sprite standing, bobbing when the kind floats.
#include "battle/system/interface.h"

#include <memory>

namespace halvex::Interface {

// Null when the kind has no record; a sprite that cannot be loaded neither plays nor draws.
std::shared_ptr<puppet_t> load_stand_alone_puppet(core::core_t& core, std::int32_t race_id, const D3DXVECTOR2& position,
                                                  float scale, std::int32_t priority, double alpha);
// Lets the facade's load_puppet load these sprites.
void install_puppet_loader();

} // namespace halvex::Interface
