#include "sound/buffer_cache.h"
#include "sound/sound_settings.h"
#include "sound/volume.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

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

TEST(SoundVolume, MasterVolumeAppliesOnlyWhenSwitchedOn)
{
    auto& s = halvex::sound::sound_settings();
    s = {};
    EXPECT_EQ(volume_to_gain(7000), 7000) << "without the master switch the level is unchanged";
    s.master_volume_enabled = true;
    s.master_gain = 0.5;
    EXPECT_EQ(volume_to_gain(10000), gain_to_volume(0.5));
    EXPECT_EQ(volume_to_gain(0), 0);
    EXPECT_EQ(volume_to_gain(6680), gain_to_volume(0.5 * std::pow(10.0, -3320 / 3320.0)));
    s = {};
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
