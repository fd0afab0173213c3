// Volume limits: each class plays at the smallest value of its live handles, after the
// settings; the music level goes to the music window.
#include "sound/buffer_cache.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/volume_limit.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using halvex::sound::effective_volume;
using halvex::sound::volume_class_t;
using halvex::sound::volume_limit;
using halvex::sound::volume_limit_t;

class VolumeLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::sound::sound_settings() = {};
        halvex::sound::take_volume_limits_changed();
    }
    void TearDown() override
    {
        halvex::sound::sound_settings() = {};
        halvex::sound::refresh_sound_levels();
    }
};

TEST_F(VolumeLimits, AClassPlaysAtItsSmallestLiveLimitAndRecoversWhenItGoes)
{
    EXPECT_EQ(volume_limit(volume_class_t::music), 1.0) << "no handle, no limit";
    auto a = std::make_unique<volume_limit_t>(volume_class_t::music);
    volume_limit_t b(volume_class_t::music);
    volume_limit_t other(volume_class_t::sound);
    a->set(0.25);
    b.set(0.5);
    EXPECT_EQ(volume_limit(volume_class_t::music), 0.25);
    EXPECT_EQ(volume_limit(volume_class_t::sound), 1.0) << "a class does not limit the other";
    EXPECT_TRUE(halvex::sound::take_volume_limits_changed());
    EXPECT_FALSE(halvex::sound::take_volume_limits_changed()) << "the flag is taken once";
    a.reset();
    EXPECT_EQ(volume_limit(volume_class_t::music), 0.5) << "a gone handle no longer limits";
    EXPECT_TRUE(halvex::sound::take_volume_limits_changed());
}

TEST_F(VolumeLimits, ValuesAreClampedAndNotANumberLeavesTheTable)
{
    volume_limit_t limit(volume_class_t::sound);
    struct row {
        double set, held, table;
    };
    const row rows[] = {{-0.5, -0.5, 0.0},
                        {2.0, 2.0, 1.0},
                        {0.3, 0.3, 0.3},
                        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0.3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.set);
        limit.set(r.set);
        if (std::isnan(r.held))
            EXPECT_TRUE(std::isnan(limit.value()));
        else
            EXPECT_EQ(limit.value(), r.held) << "the handle keeps what it was given";
        EXPECT_EQ(volume_limit(volume_class_t::sound), r.table);
    }
    halvex::sound::take_volume_limits_changed();
    limit.set(0.3);
    EXPECT_FALSE(halvex::sound::take_volume_limits_changed()) << "an unchanged table value sets no flag";
}

TEST_F(VolumeLimits, EffectiveVolumeFollowsSettingsAndLimitsAndSilencesSoundEffects)
{
    auto& s = halvex::sound::sound_settings();
    s.music_volume = 8000;
    volume_limit_t music(volume_class_t::music);
    EXPECT_EQ(effective_volume(volume_class_t::music), 8000);
    music.set(0.5);
    EXPECT_EQ(effective_volume(volume_class_t::music), 4000);
    s.music_mute = true;
    EXPECT_EQ(effective_volume(volume_class_t::music), 0);

    volume_limit_t sound(volume_class_t::sound);
    sound.set(0.0);
    EXPECT_EQ(halvex::sound::sound_effect_level(), 0);
    EXPECT_EQ(halvex::sound::voice_level(), 0) << "voices share the sound effects' class";
    EXPECT_EQ(halvex::sound::sound_effect_volume, 0) << "the sprites' cached level follows";
    EXPECT_EQ(play_se("anything"), nullptr) << "no sound effect starts while silenced";
    sound.set(1.0);
    EXPECT_EQ(halvex::sound::sound_effect_volume, 10000);
}

struct recording_window_t : halvex::sound::music_window_t {
    std::vector<std::pair<UINT, WPARAM>> messages;
    LRESULT send(UINT message, WPARAM wparam, LPARAM) override
    {
        messages.emplace_back(message, wparam);
        return 0;
    }
};

TEST_F(VolumeLimits, TheMusicLevelGoesToTheMusicWindowAndIsKept)
{
    volume_limit_t music(volume_class_t::music);
    music.set(0.25);
    EXPECT_EQ(halvex::sound::send_music_volume(), 2500) << "without a window the level is still worked out";
    EXPECT_EQ(halvex::sound::last_music_volume(), 2500);
    recording_window_t window;
    auto& state = halvex::sound::music_state();
    auto* before = std::exchange(state.window, &window);
    music.set(0.75);
    halvex::sound::send_music_volume();
    state.window = before;
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].first, halvex::sound::music_level_message);
    EXPECT_EQ(window.messages[0].second, WPARAM(7500));
    EXPECT_EQ(halvex::sound::last_music_volume(), 7500);
}

} // namespace
