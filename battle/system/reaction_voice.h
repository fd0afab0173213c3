#pragma once
// A voice for a list of reaction entries: each entry {speaker kind id, variant, event kind}
// names a voice table key, and one of those found plays.
#include "battle/unit/unit.h"

namespace halvex::battle {

// Nothing for an empty list.
void play_reaction_voice(const unit::reactions_t& entries, float volume);

// Where the chosen voices play: the sound module's voices unless another is installed (tests
// hear them here).
class reaction_voice_player_t {
public:
    virtual void play(const unit::reactions_t& entries, float volume) = 0;

protected:
    ~reaction_voice_player_t() = default;
};
// The caller keeps it alive; null puts the sound module's voices back.
void set_reaction_voice_player(reaction_voice_player_t* player);

} // namespace halvex::battle
