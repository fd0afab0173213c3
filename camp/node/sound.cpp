#include "camp/node/sound.h"

#include "base/seams.h"
#include "sound/buffer_cache.h"

namespace halvex::camp {
namespace {
class play_se_sound_t final : public camp_sound_t {
public:
    void play(const char* name) override { play_se(name); }
};
play_se_sound_t play_se_sound;
seams::slot_t<camp_sound_t> camp_sound(play_se_sound);
} // namespace

void set_camp_sound(camp_sound_t* sound)
{
    camp_sound.install("set_camp_sound", sound);
}

void play_sound(const char* name)
{
    camp_sound->play(name);
}

} // namespace halvex::camp
