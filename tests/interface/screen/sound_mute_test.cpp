// The sound mute: sound effects stop at once and the music fades out over a second while any
// token lives; a second after the last one goes, everything is back and the mute ends.
#include "interface/screen/screen_effects_fixture.h"
#include "sound/volume_limit.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

using sound_mute_test = screen_effects_fixture;

TEST_F(sound_mute_test, SoundStopsAtOnceMusicFadesAndBothReturnAfterTheLastHolder)
{
    auto first = acquire_sound_mute(core);
    auto second = acquire_sound_mute(core);
    EXPECT_EQ(first, second) << "the running mute's token";
    step();
    EXPECT_EQ(sound::sound_effect_level(), 0);
    EXPECT_EQ(music_window.levels.back(), 10000 - int(std::lround(10000 * core::core_t::sub_step_seconds)));
    steps(59);
    EXPECT_EQ(sound::effective_volume(sound::volume_class_t::music), 0);
    EXPECT_EQ(music_window.levels.back(), 0);
    const auto sent = music_window.levels.size();
    step();
    EXPECT_EQ(music_window.levels.size(), sent) << "nothing more to send once silent";

    first.reset();
    step();
    EXPECT_EQ(sound::sound_effect_level(), 0) << "one holder is left";
    const auto mute = current_sound_mute();
    second.reset();
    step();
    EXPECT_EQ(sound::sound_effect_level(), 10000);
    steps(58);
    EXPECT_TRUE(mute->attached());
    step();
    EXPECT_FALSE(mute->attached()) << "the music is back a second after the last release";
    EXPECT_EQ(music_window.levels.back(), 10000);
}

TEST_F(sound_mute_test, AMuteFadingBackTakesANewTokenAndSilencesAgain)
{
    auto token = acquire_sound_mute(core);
    steps(30);
    token.reset();
    steps(10);
    const auto mute = current_sound_mute();
    token = acquire_sound_mute(core);
    EXPECT_EQ(current_sound_mute(), mute);
    step();
    EXPECT_EQ(sound::sound_effect_level(), 0);
}

TEST_F(sound_mute_test, AMuteGoneEarlyPutsTheMusicBack)
{
    {
        core::core_t own;
        auto token = acquire_sound_mute(own);
        own.update(frame());
        EXPECT_LT(sound::last_music_volume(), 10000);
    }
    EXPECT_EQ(sound::last_music_volume(), 10000);
    EXPECT_EQ(sound::sound_effect_level(), 10000) << "the limits went with the mute";
}

} // namespace
} // namespace halvex::Interface::testing
