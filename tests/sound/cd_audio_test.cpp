#include "sound/cd_audio.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using halvex::sound::music_level_message;
using halvex::sound::music_pause_message;
using halvex::sound::music_play_message;
using halvex::sound::music_position_message;
using halvex::sound::music_state;
using halvex::sound::SendMusicMessage;

// A drive back end that records what the player asks of it.
struct fake_cd final : halvex::sound::cd_backend_t {
    std::map<std::string, int> discs; // root → tracks
    std::vector<std::string> plays;   // "root from to"
    int stops = 0;
    bool mixer = true;
    std::vector<DWORD> values{3000, 3000};
    std::vector<DWORD>* mirror = nullptr; // sees every write
    int position_minutes = 0, position_seconds = 0, position_frames = 0;

    std::vector<std::string> drives() override
    {
        std::vector<std::string> roots;
        for (auto& [root, tracks] : discs)
            roots.push_back(root);
        return roots;
    }
    int track_count(const std::string& root) override { return discs.count(root) ? discs[root] : 0; }
    bool play(const std::string& root, int from, int to) override
    {
        plays.push_back(root + " " + std::to_string(from) + " " + std::to_string(to));
        return true;
    }
    void stop() override { ++stops; }
    bool position(int* m, int* s, int* f) override
    {
        *m = position_minutes, *s = position_seconds, *f = position_frames;
        return true;
    }
    bool mixer_values(std::vector<DWORD>* v, DWORD* lo, DWORD* hi) override
    {
        if (!mixer) return false;
        *v = values;
        *lo = 0;
        *hi = 65535;
        return true;
    }
    bool set_mixer_values(const std::vector<DWORD>& v) override
    {
        values = v;
        if (mirror != nullptr) *mirror = v;
        return true;
    }
};

class CdAudio : public ::testing::Test {
protected:
    fake_cd* cd = nullptr;
    void start(std::map<std::string, int> discs)
    {
        backend_ = fake_cd{};
        backend_.discs = std::move(discs);
        cd = &backend_;
        halvex::sound::set_cd_backend(&backend_);
        music_state().paused = false;
        music_state().level_cap = 10000;
        halvex::sound::MusicInitialize(2);
        ASSERT_NE(music_state().window, nullptr);
    }
    void TearDown() override
    {
        halvex::sound::MusicRelease();
        halvex::sound::set_cd_backend(nullptr);
    }

private:
    fake_cd backend_;
};

TEST_F(CdAudio, OnlyDiscsOfSeveralTracksAreUsedAndAtMostFifty)
{
    start({{"d:\\", 1}, {"e:\\", 60}});
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 51), 0) << "track 51 is past the 50 offered";
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 0), 0);
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 50), 1);
    ASSERT_EQ(cd->plays.size(), 1u);
    EXPECT_EQ(cd->plays[0], "e:\\ 50 0") << "the one-track disc is skipped; the last track plays to the end";
}

TEST_F(CdAudio, TracksPlayToTheNextAndRepeatInLoopMode)
{
    start({{"d:\\", 12}});
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 3), 1);
    EXPECT_EQ(cd->plays.back(), "d:\\ 3 4");
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 3), 0) << "the playing track is not restarted";
    SendMusicMessage(halvex::sound::MM_MCINOTIFY, halvex::sound::MCI_NOTIFY_SUCCESSFUL, 0);
    EXPECT_EQ(cd->plays.size(), 2u) << "mode 1 repeats the track when it ends";
    EXPECT_EQ(SendMusicMessage(music_play_message, 0, 5), 1);
    SendMusicMessage(halvex::sound::MM_MCINOTIFY, halvex::sound::MCI_NOTIFY_SUCCESSFUL, 0);
    EXPECT_EQ(cd->plays.size(), 3u) << "mode 0 plays once";
}

TEST_F(CdAudio, PauseAndResumeRestartTheTrack)
{
    start({{"d:\\", 12}});
    SendMusicMessage(music_play_message, 1, 7);
    cd->position_minutes = 1;
    cd->position_seconds = 2;
    EXPECT_GE(SendMusicMessage(music_position_message, 0, 0), 62000) << "the position comes from the disc";
    SendMusicMessage(music_pause_message, 1, 0);
    EXPECT_EQ(cd->stops, 1);
    EXPECT_EQ(SendMusicMessage(music_position_message, 0, 0), 0);
    SendMusicMessage(music_pause_message, 0, 0);
    EXPECT_EQ(cd->plays.back(), "d:\\ 7 8") << "resuming starts the paused track from its beginning";
    EXPECT_TRUE(music_state().playing);
}

TEST_F(CdAudio, LevelsFadesAndTheCap)
{
    start({{"d:\\", 12}});
    EXPECT_EQ(cd->values[0], 65535u) << "the CD line starts at full level";
    music_state().level_cap = 0;
    SendMusicMessage(music_level_message, 8000, 0);
    EXPECT_EQ(cd->values[0], 0u) << "the cap silences the line";
    EXPECT_EQ(music_state().current_level, 8000) << "the requested level is kept";
    music_state().level_cap = 10000;
    SendMusicMessage(music_level_message, 10000, 0);
    MusicFade(950, 5000); // 19 steps of -263.16 pass 5000 without landing on it
    int ticks = 0;
    while (music_state().fade_step != 0.0f && ticks < 100) {
        SendMusicMessage(WM_TIMER, halvex::sound::music_fade_timer, 0);
        ++ticks;
    }
    EXPECT_EQ(music_state().current_level, 5000);
    EXPECT_EQ(KillTimer(music_state().window->handle(), halvex::sound::music_fade_timer), FALSE);
    std::vector<DWORD> last;
    cd->mirror = &last;
    halvex::sound::MusicRelease();
    ASSERT_FALSE(last.empty());
    // 3000 of 65535 is level 457, which maps back to 2994.
    EXPECT_EQ(last[0], DWORD(457u * 65535u / 10000u)) << "the CD level found at start is restored";
}

TEST(CdAudioShipped, NoDriveMeansReadyAndSilent)
{
    halvex::sound::MusicInitialize(2);
    ASSERT_NE(music_state().window, nullptr);
    EXPECT_TRUE(music_state().ready);
    EXPECT_EQ(SendMusicMessage(music_play_message, 1, 1), 0);
    EXPECT_FALSE(music_state().playing);
    halvex::sound::MusicRelease();
}

} // namespace
