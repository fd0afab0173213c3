#include "sound/sound_settings.h"

#include "base/log.h"
#include "base/registry.h"
#include "sound/volume.h"
#include "sound/volume_limit.h"

#include <algorithm>
#include <cmath>

namespace halvex::sound {

int sound_effect_volume = 10000;

sound_settings_t& sound_settings()
{
    static sound_settings_t settings;
    return settings;
}

namespace {

// The share of full volume, 0..1, or a negative number when muted.
double volume_share(int percent, int mute, double share)
{
    const auto& s = sound_settings();
    if (s.master_mute || mute) return -1.0;
    return std::clamp(double(percent) * s.master_percent * share / 1000000.0, 0.0, 1.0);
}

int logarithmic_level(int percent, int mute, double share)
{
    const double x = volume_share(percent, mute, share);
    return x < 0.0 ? 0 : gain_to_volume(x);
}

int limited(int level)
{
    return int(std::lround(level * volume_limit(volume_class_t::sound)));
}

} // namespace

int music_percent_level(double percent)
{
    const auto& s = sound_settings();
    const double x = volume_share(s.music_percent, s.music_mute, percent);
    return x < 0.0 ? 0 : std::clamp(int(std::trunc(x * 10000.0)), 0, 10000);
}

int sound_percent_level(double percent)
{
    return logarithmic_level(sound_settings().sound_percent, sound_settings().sound_mute, percent);
}

int voice_percent_level(double percent)
{
    return logarithmic_level(sound_settings().voice_percent, sound_settings().voice_mute, percent);
}

int back_percent_level(double percent)
{
    return logarithmic_level(sound_settings().back_percent, sound_settings().back_mute, percent);
}

void apply_volume_settings()
{
    auto& s = sound_settings();
    s.music_volume = music_percent_level(100.0);
    s.sound_volume = sound_percent_level(100.0);
    s.voice_volume = voice_percent_level(100.0);
    s.back_volume = back_percent_level(100.0);
    refresh_sound_levels();
}

int sound_effect_level()
{
    return effective_volume(volume_class_t::sound);
}

int voice_level()
{
    const auto& s = sound_settings();
    // Voices share the sound effects' limit.
    return s.voice_mute ? 0 : limited(s.voice_volume);
}

int back_voice_level()
{
    const auto& s = sound_settings();
    return s.back_mute ? 0 : limited(s.back_volume);
}

void refresh_sound_levels()
{
    sound_effect_volume = sound_effect_level();
}

void load_sound_settings()
{
    auto& s = sound_settings();
    auto flag = [](const char* name, int def) { return main_setting_dword(name, DWORD(def)) != 0 ? 1 : 0; };
    auto percent = [](const char* name, int def) {
        const DWORD stored = main_setting_dword(name, DWORD(def));
        // A negative number stored as a DWORD is as far out of range as 250.
        if (stored <= 100) return int(stored);
        log_printf("Settings: \"%s\" %lu is out of range; 100 is used.", name, static_cast<unsigned long>(stored));
        return 100;
    };
    s.master_mute = flag("MasterMute", s.master_mute);
    s.sound_mute = flag("SoundMute", s.sound_mute);
    s.music_mute = flag("MusicMute", s.music_mute);
    s.voice_mute = flag("VoiceMute", s.voice_mute);
    s.back_mute = flag("BackMute", s.back_mute);
    s.voice_power = flag("VoicePower", s.voice_power);
    s.music_device = int(main_setting_dword("MusicDevice", DWORD(s.music_device)));
    s.master_percent = percent("MasterVolume", s.master_percent);
    s.music_percent = percent("MusicVolume", s.music_percent);
    s.sound_percent = percent("SoundVolume", s.sound_percent);
    s.voice_percent = percent("VoiceVolume", s.voice_percent);
    s.back_percent = percent("BackVolume", s.back_percent);
    apply_volume_settings();
}

} // namespace halvex::sound
