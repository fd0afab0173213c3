#include "camp/node/sound.h"

#include "sound/buffer_cache.h"

namespace halvex::camp {

std::function<void(const char*)>& sound_player()
{
    static std::function<void(const char*)> player = [](const char* name) { play_se(name); };
    return player;
}

void play_sound(const char* name)
{
    if (auto& player = sound_player()) player(name);
}

} // namespace halvex::camp
