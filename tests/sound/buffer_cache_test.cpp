#include "base/log.h"
#include "sound/buffer_cache.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/volume.h"
#include "sound_fixture.h"
#include "testing/temp_env.h"

#include <cmath>
#include <string>

namespace {

using halvex::sound::collector_t;
using sound_testing::constant_wave;
using sound_testing::fixture_bytes;
using sound_testing::sound_fixture;

class SoundEffects : public sound_fixture {
protected:
    void SetUp() override
    {
        sound_fixture::SetUp();
        write("sound\\tone.wav", constant_wave(2, 44100, 4410, 10000));
        write("sound\\sc001.ogg", fixture_bytes("tone_stereo.ogg"));
        write("voice\\talk.wav", constant_wave(1, 44100, 4410, 6000));
    }
    LONG volume_of(const halvex::sound::sound_ptr& s)
    {
        LONG v = 1;
        s->buffer->GetVolume(&v);
        return v;
    }
};

TEST_F(SoundEffects, NamedEffectRendersAtTheRequestedGainAndPan)
{
    auto played = play_se("tone", 0.5f, -0.5f);
    ASSERT_TRUE(played) << "\"tone\" falls back from .ogg to .wav and plays";
    EXPECT_EQ(played->folder, 1);
    auto out = render(1000);
    const double amplitude = 10000 / 32768.0;
    const double gain = std::pow(10.0, gain_to_ds_volume(0.5) / 2000.0);
    const double right = std::pow(10.0, -999 / 2000.0); // pan -0.5 takes 9.99 dB off the right
    EXPECT_NEAR(out[800], amplitude * gain, 2e-3) << "left channel at gain 0.5";
    EXPECT_NEAR(out[801], amplitude * gain * right, 2e-3) << "right channel panned down";
    auto ogg = play_se("sc001");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->format.nChannels, 2);
    auto loud = render(4000);
    float peak = 0;
    for (float v : loud)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f) << "the Ogg effect is audible";
}

TEST_F(SoundEffects, GainAboveOneStartsTwoBuffersAtHalfEach)
{
    collector_t started;
    ASSERT_TRUE(play_se("tone", 1.5f, 0.0f, &started));
    ASSERT_EQ(started.size(), 2u);
    for (auto& s : started) {
        EXPECT_EQ(volume_of(s), gain_to_ds_volume(0.75));
        EXPECT_EQ(s->flags & DSBCAPS_CTRLPAN, 0u) << "a pan of 0 asks for no pan control";
    }
    collector_t panned;
    ASSERT_TRUE(play_se("tone", 1.0f, -0.5f, &panned));
    ASSERT_EQ(panned.size(), 1u);
    LONG pan = 0;
    panned[0]->buffer->GetPan(&pan);
    EXPECT_EQ(pan, -999);
    // The collected buffers play to their end and are kept for the next plays when the
    // collector lets go.
    render(5000);
    for (auto& s : started)
        halvex::sound::testing::fire_buffer_timer(s.get());
    for (auto& s : panned)
        halvex::sound::testing::fire_buffer_timer(s.get());
    EXPECT_EQ(direct_sound->buffers.size(), 3u);
    EXPECT_TRUE(direct_sound->kept.empty()) << "the collector still holds them";
    started.clear();
    panned.clear();
    EXPECT_EQ(direct_sound->kept.size(), 3u);
    // Played again they take the kept buffers, centred or panned afresh.
    ASSERT_TRUE(play_se("tone", 1.0f, 0.5f, &panned));
    panned[0]->buffer->GetPan(&pan);
    EXPECT_EQ(pan, 999);
    ASSERT_TRUE(play_se("tone", 1.5f, 0.0f, &started));
    EXPECT_EQ(direct_sound->buffers.size(), 3u) << "no new buffer";
    EXPECT_TRUE(direct_sound->kept.empty());
    for (auto& s : started)
        EXPECT_EQ(volume_of(s), gain_to_ds_volume(0.75));
}

TEST_F(SoundEffects, SilentSettingsTouchNeitherCacheNorDevice)
{
    halvex::sound::sound_settings().sound_volume = 0;
    EXPECT_FALSE(play_se("tone"));
    halvex::sound::sound_settings().sound_volume = 10000;
    halvex::sound::sound_settings().sound_mute = true;
    EXPECT_FALSE(play_se("tone"));
    EXPECT_EQ(halvex::sound::buffer_cache_size(), 0u);
    EXPECT_TRUE(direct_sound->buffers.empty());
    halvex::sound::sound_settings().sound_mute = false;
    EXPECT_FALSE(play_se("tone", 0.0f));
    EXPECT_FALSE(play_se(""));
    EXPECT_FALSE(play_se("*"));
}

TEST_F(SoundEffects, MissingNamesAreTriedAgainWithoutLogging)
{
    const std::string path = program_dir + "/missing.log";
    set_log_file_path(std::wstring(path.begin(), path.end()));
    log_enabled = true;
    EXPECT_FALSE(play_se("nothing"));
    write("sound\\nothing.wav", constant_wave(2, 44100, 100, 1));
    EXPECT_TRUE(play_se("nothing")) << "the failed name was looked up again";
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(path), "") << "a missing sound writes nothing to the log";
    EXPECT_TRUE(log_enabled) << "the log switch is restored";
}

TEST_F(SoundEffects, TheLeastRecentlyUsedNameLeavesAFullCache)
{
    for (int i = 0; i < 129; ++i)
        write("sound\\n" + std::to_string(i) + ".wav", constant_wave(1, 8000, 4, 1));
    auto first = halvex::sound::get_buffer(1, "n0", 0);
    halvex::sound::buffer_ptr n1;
    for (int i = 1; i < 128; ++i) {
        auto r = halvex::sound::get_buffer(1, ("n" + std::to_string(i)).c_str(), 0);
        if (i == 1) n1 = r;
    }
    EXPECT_EQ(halvex::sound::buffer_cache_size(), 128u);
    EXPECT_EQ(halvex::sound::get_buffer(1, "n0", 0), first) << "a cached name gives the same record";
    halvex::sound::get_buffer(1, "n128", 0); // the 129th name: n1 is now the oldest
    EXPECT_EQ(halvex::sound::buffer_cache_size(), 128u);
    EXPECT_EQ(halvex::sound::get_buffer(1, "n0", 0), first);
    auto again = halvex::sound::get_buffer(1, "n1", 0);
    ASSERT_TRUE(again);
    EXPECT_NE(again, n1) << "n1 had left the cache and was decoded again";
    EXPECT_EQ(halvex::sound::buffer_cache_size(), 128u);
}

TEST_F(SoundEffects, NamesEqualUnderTheNameRuleShareARecordPerFolder)
{
    write("sound\\talk.wav", constant_wave(1, 8000, 4, 1));
    const auto effect = halvex::sound::get_buffer(1, "talk", 0);
    const auto voice = halvex::sound::get_buffer(2, "talk", 0);
    ASSERT_TRUE(effect && voice);
    EXPECT_NE(effect, voice) << "a voice and an effect of one name are two records";
    EXPECT_EQ(halvex::sound::get_buffer(1, "TALK", 0), effect) << "letters compare without their case";
    EXPECT_EQ(halvex::sound::get_buffer(2, "Talk", 0), voice);
    EXPECT_EQ(halvex::sound::buffer_cache_size(), 2u);
    EXPECT_EQ(effect->name.str(), "talk") << "the record keeps the name first asked for";
}

TEST_F(SoundEffects, StarNamesPlayVoicesOnlyWhenTheSpeakerIsAudible)
{
    auto voice = play_se("*talk");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->folder, 2);
    EXPECT_EQ(voice->name.str(), "talk");
    halvex::sound::voice_speakers()[0].percent = 0;
    halvex::sound::clear_buffer_cache();
    EXPECT_FALSE(play_se("*talk")) << "a speaker at volume 0 stays silent";
    halvex::sound::voice_speakers()[0].percent = -1;
}

TEST_F(SoundEffects, VoiceVolumeRules)
{
    EXPECT_EQ(VoiceVolumeFor("", false), 0);
    EXPECT_EQ(VoiceVolumeFor("_any", false), 100);
    EXPECT_EQ(VoiceVolumeFor("*any", false), 0);
    halvex::sound::voice_speaker_t a, b;
    a.prefix = "ALI";
    a.volume_name = "female";
    a.percent = 40;
    b.prefix = "BOB";
    b.volume_name = "male";
    b.percent = 70;
    halvex::sound::set_voice_speakers({a, b});
    EXPECT_EQ(VoiceVolumeFor("alice01", true), 40);
    EXPECT_EQ(VoiceVolumeFor("zed", false), 70) << "a name of no row uses the last row";
    EXPECT_EQ(halvex::sound::voice_speakers()[0].registered.size(), 1u);
    halvex::sound::voice_speakers()[0].muted = true;
    EXPECT_EQ(VoiceVolumeFor("alice01", false), 0);
    halvex::sound::sound_settings().voice_mute = true;
    EXPECT_EQ(VoiceVolumeFor("bob", false), 0);
    halvex::sound::voice_speaker_t all;
    all.volume_name = "female";
    halvex::sound::set_voice_speakers({all});
}

TEST_F(SoundEffects, WithoutADeviceRecordsStayButNeverPlay)
{
    DirectSound::Shutdown();
    auto record = halvex::sound::get_buffer(1, "tone", 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size, E_FAIL);
    EXPECT_FALSE(record->play(1.0f, 0.0f, 10000, nullptr));
    EXPECT_FALSE(play_se("tone"));
}

} // namespace
