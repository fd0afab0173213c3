#include "graphics/core_render/invert_hook.h"

void invert_colour_draw_hook(bool begin, int pass, const std::weak_ptr<halvex::graphic::inverted_colour_state_t>& state)
{
    const auto inverted = state.lock();
    if (!inverted) return;
    // Restore the saved stages before saving them again, so the scopes never nest.
    inverted->reset();
    if (begin && ((pass >= 1 && pass <= 3) || (pass >= 8 && pass <= 11))) inverted->emplace();
}
