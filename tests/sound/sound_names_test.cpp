// The sound code compares names by the name rule: the effect cache, the voice table's
// prefixes and the music player's "same piece" test.
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "sound/buffer_cache.h"
#include "sound/music.h"
#include "sound/voice_volume.h"
#include "sound_fixture.h"
#include "testing/name_pairs.h"
#include "testing/temp_env.h"

#include <chrono>
#include <thread>

namespace {

using halvex::sound::music_state;
using testing_names::name_pairs;

class SoundNames : public sound_testing::sound_fixture {
protected:
    // Writes a program file under its CP932 name (stored in UTF-8, as the disk holds names).
    void write_named(const std::string& folder, const std::string& cp932, const std::string& bytes)
    {
        std::string name = platform::utf8_from_wide(to_wide(cp932));
        for (char& c : name)
            if (c == '\\') c = '/';
        testing_env::write_file_bytes(program_dir + "/" + folder + "/" + name, bytes);
    }
    std::string program_path(const std::string& folder, const std::string& cp932)
    {
        return to_multibyte(halvex::paths::program_folder()) + "\\" + folder + "\\" + cp932;
    }
};

TEST_F(SoundNames, EffectsAndVoicePrefixesFollowTheNameRule)
{
    const std::string wave = sound_testing::constant_wave(1, 44100, 441, 8000);
    for (const auto& p : name_pairs()) {
        SCOPED_TRACE(p.why);
        write_named("sound", p.a + ".wav", wave);
        if (!p.same) write_named("sound", p.b + ".wav", wave);
        const auto a = halvex::sound::get_buffer(1, (p.a + ".wav").c_str(), 0);
        const auto b = halvex::sound::get_buffer(1, (p.b + ".wav").c_str(), 0);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(a == b, p.same) << "the effect cache";

        halvex::sound::voice_speaker_t row, rest;
        row.prefix = p.b;
        row.percent = 40;
        rest.percent = 70;
        halvex::sound::set_voice_speakers({row, rest});
        EXPECT_EQ(VoiceVolumeFor(p.a.c_str(), false), p.same ? 40 : 70) << "the voice table's prefix";
    }
    halvex::sound::set_voice_speakers({halvex::sound::voice_speaker_t{}});
    halvex::sound::voice_speakers()[0].volume_name = "female";
}

TEST_F(SoundNames, AnEffectAndAVoiceOfOneNameKeepTheirOwnRecords)
{
    write("sound\\same.wav", sound_testing::constant_wave(2, 44100, 441, 8000));
    write("voice\\same.wav", sound_testing::constant_wave(1, 44100, 441, 8000));
    const auto effect = halvex::sound::get_buffer(1, "same", 0);
    const auto voice = halvex::sound::get_buffer(2, "same", 0);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(voice);
    EXPECT_EQ(effect->format.nChannels, 2) << "the sound folder's file";
    EXPECT_EQ(voice->format.nChannels, 1) << "the voice folder's file, not the cached effect";
    EXPECT_EQ(voice->folder, 2);
    EXPECT_EQ(halvex::sound::get_buffer(1, "SAME", 0), effect);
}

TEST_F(SoundNames, TheSamePieceFollowsTheNameRule)
{
    halvex::sound::MusicInitialize(1);
    ASSERT_NE(music_state().window, nullptr);
    const std::string wave = sound_testing::constant_wave(2, 44100, 0x50000 / 4, 8000);
    for (const auto& p : name_pairs()) {
        SCOPED_TRACE(p.why);
        write_named("music", p.a + ".wav", wave);
        if (!p.same) write_named("music", p.b + ".wav", wave);
        const std::string a = program_path("music", p.a + ".wav"), b = program_path("music", p.b + ".wav");
        halvex::sound::SendMusicMessage(halvex::sound::music_play_message, 1, LPARAM(a.c_str()));
        for (int i = 0; i < 200 && !music_state().playing; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(music_state().playing);
        halvex::sound::SendMusicMessage(halvex::sound::music_play_message, 1, LPARAM(b.c_str()));
        EXPECT_EQ(music_state().piece, p.same ? a : b) << "a piece of the same name plays on";
        halvex::sound::SendMusicMessage(halvex::sound::music_stop_message, 0, 0);
    }
    halvex::sound::MusicRelease();
}

} // namespace
