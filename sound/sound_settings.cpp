#include "sound/sound_settings.h"

#include "sound/volume.h"
#include "sound/volume_limit.h"

#include <cmath>

namespace halvex::sound {

int sound_effect_volume = 10000;

sound_settings_t& sound_settings()
{
    static sound_settings_t settings;
    return settings;
}

int sound_effect_level()
{
    return effective_volume(volume_class_t::sound);
}

int voice_level()
{
    const auto& s = sound_settings();
    // Voices share the sound effects' limit.
    return s.voice_mute ? 0 : int(std::lround(volume_to_gain(s.voice_volume) * volume_limit(volume_class_t::sound)));
}

void refresh_sound_levels()
{
    sound_effect_volume = sound_effect_level();
}

} // namespace halvex::sound

#include "base/registry.h"

#include <algorithm>

namespace halvex::sound {

void load_sound_settings()
{
    auto& s = sound_settings();
    auto flag = [](const char* name, bool def) { return main_setting_dword(name, def ? 1 : 0) != 0; };
    auto level = [](const char* name, int def) {
        return std::clamp(int(main_setting_dword(name, DWORD(def))), 0, 10000);
    };
    s.sound_mute = flag("SoundMute", s.sound_mute);
    s.music_mute = flag("MusicMute", s.music_mute);
    s.voice_mute = flag("VoiceMute", s.voice_mute);
    s.back_mute = flag("BackMute", s.back_mute);
    s.voice_power = flag("VoicePower", s.voice_power);
    s.music_device = int(main_setting_dword("MusicDevice", DWORD(s.music_device)));
    s.sound_volume = level("SoundVolume", s.sound_volume);
    s.voice_volume = level("VoiceVolume", s.voice_volume);
    s.music_volume = level("MusicVolume", s.music_volume);
    if (registry_value_exists("main", "MasterVolume")) {
        s.master_volume_enabled = true;
        s.master_gain = level("MasterVolume", 10000) / 10000.0;
    }
    refresh_sound_levels();
}

} // namespace halvex::sound
