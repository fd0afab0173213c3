#include "effect/core/sound.h"

#include "base/log.h"
#include "base/path.h"
#include "effect/core/resource_paths.h"
#include "sound/sound_settings.h"
#include "sound/wave.h"

#include <algorithm>
#include <iterator>

namespace {

// A burst of identical effects made in one frame sounds once.
constexpr double guard_seconds = 0.05;
// The buffer takes the effect's volume (and a pan, though none is given).
constexpr DWORD effect_sound_flags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// The user's sound-effect level on the mixer scale, 0..10000 (0 when muted).
int effect_sound_gain()
{
    return halvex::sound::sound_effect_level();
}

// Effect sounds play again and again: their files are looked for once per name.
effect_resource_paths_t& sound_paths()
{
    static effect_resource_paths_t paths(resource_kind::sound);
    return paths;
}

// Plays the name once at g × (percentage × effect volume / 100) / 100, clamped to 0..10000.
int play(const char* name, int gain, int percentage)
{
    // 64 bits: a wild percentage must not overflow.
    const long long share = (static_cast<long long>(percentage) * EffectVolume) / 100;
    const long long v = std::clamp(gain * share / 100, 0LL, 10000LL);
    const std::string* path = sound_paths().find(name);
    if (!path) return 1;
    return int(DS_PlayWave(path->c_str(), int(v) - 10000, effect_sound_flags, 1.0f));
}

} // namespace

std::map<std::string, double>& EffectSoundGuard()
{
    static std::map<std::string, double> guard;
    return guard;
}

bool CanPlayEffectSound(const char* name)
{
    if (!name) return false;
    auto& guard = EffectSoundGuard();
    // A block that ran out stays in the guard, so that the name's next play takes its entry
    // back rather than a new one: the guard allocates once per name, not once per play.
    const auto [at, added] = guard.try_emplace(name, guard_seconds);
    if (added) return true;
    if (at->second > 0.0) return false;
    at->second = guard_seconds;
    return true;
}

void TickEffectSoundGuard(double dt)
{
    for (auto& [name, seconds] : EffectSoundGuard())
        if (seconds > 0.0) seconds -= dt;
}

void ClearEffectSoundGuard()
{
    EffectSoundGuard().clear();
}

int PlayEffectSound(const char* name, int volume, double delay)
{
    if (!name) {
        log_printf("PlayEffectSound: no sound name");
        return 1;
    }
    if (delay > 0.0) {
        // The table owns it from here on.
        new CSoundEffect(name, volume, delay);
        return 1;
    }
    if (!CanPlayEffectSound(name)) return 1;
    const int gain = effect_sound_gain();
    if (gain == 0 || EffectVolume == 0) return 1;
    return play(name, gain, volume);
}

CSoundEffect::CSoundEffect(const char* name_, int volume_, double delay)
    : CEffect(effect_layer_none, halvex::core::effect_group_ordinary, 1, -delay, 1), name(name_ ? name_ : ""),
      volume(volume_)
{
}

bool CSoundEffect::Update(double)
{
    // The guard counts when the sound is due, not when it was asked for.
    if (!CanPlayEffectSound(name.c_str())) return false;
    const int gain = effect_sound_gain();
    if (gain == 0) return false;
    play(name.c_str(), gain, volume);
    return false;
}
