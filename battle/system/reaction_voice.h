#pragma once
// A voice for a list of reaction entries: each entry {speaker kind id, variant, event kind}
// names a voice table key, and one of those found plays.
#include "battle/unit/unit.h"

#include <functional>

namespace halvex::battle {

// Nothing for an empty list.
void play_reaction_voice(const unit::reactions_t& entries, float volume);

// Tests hear the voices here; an empty function plays them again.
using reaction_voice_player_t = std::function<void(const unit::reactions_t&, float volume)>;
void set_reaction_voice_player(reaction_voice_player_t player);

} // namespace halvex::battle
