#include "base/log.h"
#include "base/registry.h"
#include "platform/win32/file.h"
#include "sound/buffer_cache.h"
#include "sound/sound_settings.h"
#include "sound/volume.h"
#include "testing/temp_env.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

TEST(SoundVolume, GainToBufferVolumeAndLevel)
{
    struct row {
        double gain;
        int volume;
        int level;
    };
    const row rows[] = {
        {0.5, -999, 9001},   {0.1, -3320, 6680},
        {0.0001, -10000, 0}, {0.0, -10000, 0},
        {-1.0, -10000, 0},   {1.0, 0, 10000},
        {2.0, 0, 10000},     {std::numeric_limits<double>::quiet_NaN(), -10000, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gain);
        EXPECT_EQ(gain_to_ds_volume(r.gain), r.volume);
        EXPECT_EQ(gain_to_volume(r.gain), r.level);
    }
}

TEST(SoundVolume, CentibelScaling)
{
    EXPECT_EQ(apply_volume_centibel(-10000, 1.0), -10000);
    EXPECT_EQ(apply_volume_centibel(0, 0.5), -999);
    EXPECT_EQ(apply_volume_centibel(5, 0.5), -999);
    EXPECT_EQ(apply_volume_centibel(-3320, 1.0), -3320);
    EXPECT_EQ(apply_volume_centibel(-3320, 0.5), gain_to_ds_volume(0.05));
}

TEST(SoundVolume, EffectiveLevelsFollowThePercentagesAndTheMutes)
{
    auto& s = halvex::sound::sound_settings();
    struct row {
        const char* name;
        int master, music, sound, voice, back;
        int master_mute, music_mute, sound_mute;
        int music_level, sound_level, voice_level, back_level;
    };
    const row rows[] = {
        {"the defaults", 100, 35, 95, 100, 100, 0, 0, 0, 3500, 9927, 10000, 10000},
        {"the master scales every row", 50, 100, 100, 35, 0, 0, 0, 0, 5000, 9001, 7487, 0},
        {"music is linear, the others logarithmic", 100, 35, 35, 100, 100, 0, 0, 0, 3500, 8487, 10000, 10000},
        {"the master mute silences all", 100, 35, 95, 100, 100, 1, 0, 0, 0, 0, 0, 0},
        {"an own mute silences its row", 100, 35, 95, 100, 100, 0, 1, 1, 0, 0, 10000, 10000},
        {"above 100 reads as full", 100, 300, 250, 100, 100, 0, 0, 0, 10000, 10000, 10000, 10000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        s = {};
        s.master_percent = r.master;
        s.music_percent = r.music;
        s.sound_percent = r.sound;
        s.voice_percent = r.voice;
        s.back_percent = r.back;
        s.master_mute = r.master_mute;
        s.music_mute = r.music_mute;
        s.sound_mute = r.sound_mute;
        halvex::sound::apply_volume_settings();
        EXPECT_EQ(s.music_volume, r.music_level);
        EXPECT_EQ(s.sound_volume, r.sound_level);
        EXPECT_EQ(s.voice_volume, r.voice_level);
        EXPECT_EQ(s.back_volume, r.back_level);
        EXPECT_EQ(halvex::sound::sound_effect_volume, r.sound_level) << "the sprites' cached level follows";
    }
    s = {};
    halvex::sound::refresh_sound_levels();
}

TEST(SoundVolume, StoredVolumesReadAsPercentagesAndOutOfRangeOnesAsFull)
{
    const std::string log = testing_env::make_temp_dir("volume_log") + "/test.log";
    set_log_file_path(platform::wide_from_utf8(log));
    const char* names[] = {"MasterVolume", "SoundVolume", "BackVolume", "MasterMute"};
    registry_write_dword(80, "main", "MasterVolume");
    registry_write_dword(250, "main", "SoundVolume");
    registry_write_dword(DWORD(-5), "main", "BackVolume");
    registry_write_dword(1, "main", "MasterMute");
    halvex::sound::load_sound_settings();
    const auto& s = halvex::sound::sound_settings();
    EXPECT_EQ(s.master_percent, 80);
    EXPECT_EQ(s.sound_percent, 100) << "250 is clamped";
    EXPECT_EQ(s.back_percent, 100) << "a negative number is as far out as 250";
    EXPECT_EQ(s.music_percent, 35) << "a missing value keeps its default";
    EXPECT_EQ(s.master_mute, 1);
    EXPECT_EQ(s.sound_volume, 0) << "the master mute holds at start-up";
    const std::string text = testing_env::read_file_bytes(log);
    EXPECT_NE(text.find("\"SoundVolume\" 250 is out of range"), std::string::npos) << text;
    EXPECT_NE(text.find("\"BackVolume\" 4294967291 is out of range"), std::string::npos) << text;
    for (const char* name : names)
        registry_delete_value(HKEY_CURRENT_USER, "main", name);
    set_log_file_path(L"");
    halvex::sound::sound_settings() = {};
    halvex::sound::refresh_sound_levels();
}

TEST(SoundVolume, PanToDirectSoundPan)
{
    using halvex::sound::pan_to_ds_pan;
    EXPECT_EQ(pan_to_ds_pan(0.0f), 0);
    EXPECT_EQ(pan_to_ds_pan(-0.5f), -999);
    EXPECT_EQ(pan_to_ds_pan(0.5f), 999);
    EXPECT_EQ(pan_to_ds_pan(-1.0f), -10000);
    EXPECT_EQ(pan_to_ds_pan(3.0f), 10000);
}

} // namespace
