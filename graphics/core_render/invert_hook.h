#pragma once
// The draw hook of a 3-D render state that shows chosen passes in inverted colours while the
// render state's inverted-colour state lives.
#include "graphics/state/scopes.h"

#include <memory>
#include <optional>

namespace halvex::graphic {
// Engaged around the passes drawn inverted; the screen is inverted while the object lives.
using inverted_colour_state_t = std::optional<auto_invert_texture01_t>;
} // namespace halvex::graphic

// Called around the drawing of an entry: on a begin of pass 1 to 3 or 8 to 11 it (re)engages
// the inverted-colour stages; on any other call it disengages them. Nothing while `state`
// has expired.
void invert_colour_draw_hook(bool begin, int pass,
                             const std::weak_ptr<halvex::graphic::inverted_colour_state_t>& state);
