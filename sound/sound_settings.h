#pragma once
// The sound settings the shell reads at start-up (subkey "main"). Kept here until the shell
// owns them; it and the settings dialog write the fields and call refresh_sound_levels().

namespace halvex::sound {

struct sound_settings_t {
    bool sound_mute = false;  // "SoundMute"
    bool music_mute = false;  // "MusicMute"
    bool voice_mute = false;  // "VoiceMute"
    bool back_mute = false;   // "BackMute"
    int sound_volume = 10000; // sound-effect level 0..10000
    int voice_volume = 10000; // voice level 0..10000
    int music_volume = 10000; // music level 0..10000
    bool voice_power = false; // "VoicePower": voices loaded with the boost factor
    float voice_boost = 2.0f;
    int music_device = 1; // "MusicDevice": 1 files, 2 CD audio, else none
    bool master_volume_enabled = false;
    double master_gain = 1.0;
};

sound_settings_t& sound_settings();

// Reads the fields from the settings store (missing values keep their defaults).
void load_sound_settings();

// The sound-effect and voice levels after the master volume and the sound class's limit
// (volume_limit.h), 0 when muted.
int sound_effect_level();
int voice_level();

// The effective sound-effect volume (0..10000) that sprites read when they play a sound;
// recomputed by refresh_sound_levels() at start-up and when the settings change.
extern int sound_effect_volume;
void refresh_sound_levels();

} // namespace halvex::sound
