// The sample sounds, voices, voice table and music built from data/, played on the loopback device.
#include "base/archive/archive.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "sound/buffer_cache.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "sound_fixture.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

class SampleSounds : public sound_testing::sound_fixture {
protected:
    void SetUp() override
    {
        sound_fixture::SetUp();
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/bin";
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(bin + "/data.pak")));
    }
    void TearDown() override
    {
        sound_fixture::TearDown();
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(L"");
    }
    static float peak(const std::vector<float>& v)
    {
        float p = 0;
        for (float x : v)
            p = std::max(p, std::abs(x));
        return p;
    }
};

TEST_F(SampleSounds, EveryEffectPlays)
{
    for (const char* name : {"sc001", "sc002", "sc003", "sc004", "sc005", "ef001", "ef098", "*v01_01", "sb036", "sc025",
                             "sc113", "sc700", "sc701", "ef026"}) {
        SCOPED_TRACE(name);
        auto played = play_se(name);
        ASSERT_TRUE(played) << name << " plays";
        EXPECT_GT(peak(render(8192)), 0.1f);
        render(20000);
    }
    EXPECT_EQ(halvex::sound::get_buffer(1, "sc004", 0)->format.nChannels, 1) << "the mono MPEG effect";
    EXPECT_EQ(halvex::sound::get_buffer(1, "sc005", 0)->format.nChannels, 2) << "the stereo MPEG effect";
}

// Every sound of the effect list plays, and its path is the one of its kind: a wave-only
// name resolves past the missing .ogg.
TEST_F(SampleSounds, EveryListedEffectSoundPlaysFromItsKind)
{
    std::ifstream list(std::string(HALVEX_SOURCE_DIR) + "/data/sound/src/effect_sounds.txt");
    ASSERT_TRUE(list) << "the effect sound list is readable";
    int listed = 0, waves = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name, kind;
        if (!(fields >> name >> kind)) continue;
        SCOPED_TRACE(name);
        ++listed;
        waves += kind == "wav";
        const char* found = ResourcePath(resource_path_table, resource_kind::sound, name.c_str());
        ASSERT_NE(found, nullptr);
        const std::string path = found;
        EXPECT_TRUE(path.ends_with("sound\\" + name + "." + kind)) << path;
        ASSERT_TRUE(play_se(name.c_str())) << name << " plays";
        EXPECT_GT(peak(render(8192)), 0.1f);
        render(20000);
    }
    EXPECT_GE(listed, 12);
    EXPECT_GE(waves, 1) << "a wave-only sound keeps the fallback to .wav in use";
}

TEST_F(SampleSounds, VoicesAreChosenFromTheSampleTable)
{
    // Speaker 1 in group 1 (priority 5) and speaker 2 in group 2 (priority 1): 2 goes first.
    auto result = halvex::sound::play_voice_choice({{1, 0, 1}, {2, 0, 2}}, 1.0f, 0.0f);
    ASSERT_TRUE(result.played);
    EXPECT_EQ(result.speaker, 2);
    EXPECT_EQ(result.group, 2);
    EXPECT_TRUE(result.played->name.view().starts_with("v02_")) << result.played->name.str();
    auto sound_folder = halvex::sound::play_voice_request({2, 1, 2}, 1.0f, 0.0f);
    ASSERT_TRUE(sound_folder);
    EXPECT_EQ(sound_folder->name.str(), "sc001") << "a '*' name plays from the sound folder";

    // Kind 33 (priority 3) goes before kind 1 (priority 5); its playing buffers are collected.
    halvex::sound::collector_t playing;
    auto kind33 = halvex::sound::play_voice_choice({{1, 0, 1}, {2, 0, 33}}, 1.0f, 0.0f, &playing);
    ASSERT_TRUE(kind33.played);
    EXPECT_EQ(kind33.speaker, 2);
    EXPECT_EQ(kind33.played->name.str(), "v02_03");
    ASSERT_EQ(playing.size(), 1u);
    halvex::sound::set_sound_volume(playing, 0.5f);
    EXPECT_LT(playing[0]->volume, 0);
    halvex::sound::sound_voice_destroy(playing[0]);
    EXPECT_FALSE(playing[0]);
}

TEST_F(SampleSounds, TheFirstPieceStreamsItsIntroThenLoops)
{
    halvex::sound::MusicInitialize(1);
    const std::string path = ResourcePath(resource_path_table, 2, 1);
    halvex::sound::SendMusicMessage(halvex::sound::music_play_message, 2, LPARAM(path.c_str()));
    for (int i = 0; i < 200 && !halvex::sound::music_state().playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(halvex::sound::music_state().playing);
    // 3 s of intro and 2 s of loop, twice: no stretch of silence longer than a note's fades.
    std::size_t longest_quiet = 0, quiet = 0;
    for (int slice = 0; slice < 7 * 44100 / 4096; ++slice) {
        ASSERT_TRUE(halvex::sound::testing::music_poll_now());
        for (std::size_t f = 0; f < 4096; ++f) {
            const auto v = render(1);
            quiet = std::abs(v[0]) < 1e-4f ? quiet + 1 : 0;
            longest_quiet = std::max(longest_quiet, quiet);
        }
    }
    EXPECT_LT(longest_quiet, 600u) << "the music fell silent for " << longest_quiet << " frames";
}

} // namespace
