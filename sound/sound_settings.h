#pragma once
// The sound settings the shell reads at start-up (subkey "main"): five volumes in percent with
// a mute each, and the effective levels (0..10000) the sound layer starts new sounds at. The
// settings dialog changes the percentages in place and calls apply_volume_settings().

namespace halvex::sound {

struct sound_settings_t {
    // Percent 0..100; registry values of the same names.
    int master_percent = 100; // "MasterVolume"
    int music_percent = 35;   // "MusicVolume"
    int sound_percent = 95;   // "SoundVolume"
    int voice_percent = 100;  // "VoiceVolume"
    int back_percent = 100;   // "BackVolume"
    // Mute flags 0/1 (ints, as the settings page binds them).
    int master_mute = 0; // "MasterMute"
    int sound_mute = 0;  // "SoundMute"
    int music_mute = 0;  // "MusicMute"
    int voice_mute = 0;  // "VoiceMute"
    int back_mute = 0;   // "BackMute"
    // The effective levels, 0..10000, from the percentages by apply_volume_settings(). They
    // start full so that a program (or test) that never reads the settings is heard.
    int sound_volume = 10000;
    int voice_volume = 10000;
    int music_volume = 10000; // linear: the music window's scale
    int back_volume = 10000;  // back voices
    int voice_power = 0;      // "VoicePower": voices loaded with the boost factor
    float voice_boost = 2.0f;
    int music_device = 1; // "MusicDevice": 1 files, 2 CD audio, else none
};

sound_settings_t& sound_settings();

// Reads the fields from the settings store (missing values keep their defaults; a volume
// above 100 reads as 100, with a log line) and applies them.
void load_sound_settings();

// The effective levels of a share `percent` (the callers pass 100) of the settings: 0 when the
// master or the own mute is set. Music is linear, the others go through gain_to_volume.
int music_percent_level(double percent);
int sound_percent_level(double percent);
int voice_percent_level(double percent);
int back_percent_level(double percent);
// Recomputes the four effective levels from the percentages and mutes.
void apply_volume_settings();

// The sound-effect, voice and back-voice levels after the sound class's limit (volume_limit.h).
int sound_effect_level();
int voice_level();
int back_voice_level();

// The effective sound-effect volume (0..10000) that sprites read when they play a sound;
// recomputed by refresh_sound_levels() at start-up and when the settings change.
extern int sound_effect_volume;
void refresh_sound_levels();

} // namespace halvex::sound
