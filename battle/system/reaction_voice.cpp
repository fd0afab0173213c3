#include "battle/system/reaction_voice.h"

#include "base/seams.h"
#include "sound/voice.h"

#include <utility>
#include <vector>

namespace halvex::battle {

namespace {

reaction_voice_player_t& installed_player()
{
    static reaction_voice_player_t player;
    return player;
}

} // namespace

void play_reaction_voice(const unit::reactions_t& entries, float volume)
{
    if (entries.empty()) return;
    if (const auto& player = installed_player()) {
        player(entries, volume);
        return;
    }
    std::vector<sound::voice_t> candidates;
    candidates.reserve(entries.size());
    for (const unit::reaction_t& e : entries)
        candidates.push_back({e.race_id, e.zero, e.kind});
    sound::play_voice_choice(candidates, volume, 0.0f);
}

void set_reaction_voice_player(reaction_voice_player_t player)
{
    seams::note("set_reaction_voice_player", player);
    installed_player() = std::move(player);
}

} // namespace halvex::battle
