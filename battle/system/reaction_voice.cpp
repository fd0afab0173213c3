#include "battle/system/reaction_voice.h"

#include "base/seams.h"
#include "sound/voice.h"

#include <vector>

namespace halvex::battle {

namespace {

// One of the entries' voices, through the sound module.
class sound_voices_t final : public reaction_voice_player_t {
public:
    void play(const unit::reactions_t& entries, float volume) override
    {
        std::vector<sound::voice_t> candidates;
        candidates.reserve(entries.size());
        for (const unit::reaction_t& e : entries)
            candidates.push_back({e.race_id, e.zero, e.kind});
        sound::play_voice_choice(candidates, volume, 0.0f);
    }
};
sound_voices_t sound_voices;
seams::slot_t<reaction_voice_player_t> installed_player(sound_voices);

} // namespace

void play_reaction_voice(const unit::reactions_t& entries, float volume)
{
    if (entries.empty()) return;
    installed_player->play(entries, volume);
}

void set_reaction_voice_player(reaction_voice_player_t* player)
{
    installed_player.install("set_reaction_voice_player", player);
}

} // namespace halvex::battle
