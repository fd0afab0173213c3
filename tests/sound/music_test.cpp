#include "base/path.h"
#include "platform/win32/timer.h"
#include "sound/music.h"
#include "sound_fixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using halvex::sound::music_fade_timer;
using halvex::sound::music_level_message;
using halvex::sound::music_play_message;
using halvex::sound::music_position_message;
using halvex::sound::music_state;
using halvex::sound::music_stop_message;
using halvex::sound::MusicInitialize;
using halvex::sound::SendMusicMessage;
using sound_testing::constant_wave;
using sound_testing::sound_fixture;
using sound_testing::wave_bytes;

std::string ramp_wave(std::uint32_t frames, int base, int period)
{
    std::vector<std::int16_t> s;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v = std::int16_t(base + int(i % std::uint32_t(period)));
        s.push_back(v);
        s.push_back(v);
    }
    return wave_bytes(2, 16, 44100, s);
}

class MusicPlayer : public sound_fixture {
protected:
    void SetUp() override
    {
        sound_fixture::SetUp();
        MusicInitialize(1);
        ASSERT_NE(music_state().window, nullptr) << "the file player window is created";
    }
    // Sends the scenario's play request for piece n and waits until the stream runs.
    void play(int piece, int mode, bool wait = true)
    {
        path_ = ResourcePath(resource_path_table, 2, piece);
        SendMusicMessage(music_play_message, WPARAM(mode), LPARAM(path_.c_str()));
        if (!wait) return;
        for (int i = 0; i < 200 && !music_state().playing; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(music_state().playing) << "the stream of piece " << piece << " started";
        ASSERT_TRUE(halvex::sound::testing::music_poll_now());
    }
    // Renders like the sound card would, letting the stream thread refill after each slice.
    std::vector<float> listen(std::uint32_t frames)
    {
        std::vector<float> out;
        while (frames > 0) {
            const std::uint32_t n = std::min<std::uint32_t>(frames, 4096);
            auto part = render(n);
            out.insert(out.end(), part.begin(), part.end());
            halvex::sound::testing::music_poll_now();
            frames -= n;
        }
        return out;
    }
    static int sample(const std::vector<float>& out, std::size_t frame)
    {
        return int(std::lround(out[2 * frame] * 32768.0f));
    }
    std::string path_;
};

TEST_F(MusicPlayer, IntroPlaysOnceThenTheLoopFileLoopsSeamlessly)
{
    const std::uint32_t intro = 0x50000 / 4, loop = 30000; // the intro is longer than the ring
    write("music\\bgm01a.wav", ramp_wave(intro, 1000, 997));
    write("music\\bgm01b.wav", ramp_wave(loop, 5000, 3001));
    play(1, 2);
    EXPECT_TRUE(music_state().piece.ends_with("bgm01b.wav")) << "mode 2 records the loop file's name";
    const auto out = listen(intro + 3 * loop);
    int wrong = 0;
    std::size_t first_wrong = 0;
    for (std::size_t f = 0; f < intro + 3 * loop; ++f) {
        const int expected = f < intro ? 1000 + int(f % 997) : 5000 + int(((f - intro) % loop) % 3001);
        if (sample(out, f) != expected && wrong++ == 0) first_wrong = f;
    }
    EXPECT_EQ(wrong, 0) << "frame " << first_wrong << " is " << sample(out, first_wrong)
                        << ", not the intro followed by the looping loop file";
}

TEST_F(MusicPlayer, TinyAndShortLoopFilesRestartCorrectly)
{
    const std::uint32_t intro = 8820; // 0.2 s, shorter than the ring
    write("music\\bgm02a.wav", constant_wave(2, 44100, intro, 1500));
    write("music\\bgm02b.wav", ramp_wave(100, 3000, 1000)); // 400 bytes: far below one refill
    play(2, 2);
    auto out = listen(intro + 60000);
    int wrong = 0;
    std::size_t first_wrong = 0;
    for (std::size_t f = 0; f < intro + 60000; ++f) {
        const int expected = f < intro ? 1500 : 3000 + int((f - intro) % 100);
        if (sample(out, f) != expected && wrong++ == 0) first_wrong = f;
    }
    EXPECT_EQ(wrong, 0) << "frame " << first_wrong << " is " << sample(out, first_wrong);

    // A loop file whose header claims more than it holds ends where its bytes end.
    SendMusicMessage(music_stop_message, 0, 0);
    std::string lying = ramp_wave(100, 7000, 1000);
    const std::uint32_t claimed = 40000;
    std::memcpy(&lying[40], &claimed, 4);
    write("music\\bgm03a.wav", constant_wave(2, 44100, intro, 1500));
    write("music\\bgm03b.wav", lying);
    play(3, 2);
    out = listen(intro + 60000);
    wrong = 0;
    for (std::size_t f = intro; f < intro + 60000; ++f)
        if (sample(out, f) != 7000 + int((f - intro) % 100) && wrong++ == 0) first_wrong = f;
    EXPECT_EQ(wrong, 0) << "frame " << first_wrong << " is " << sample(out, first_wrong)
                        << ": stale or missing bytes after a short read";
}

TEST_F(MusicPlayer, PauseAndResumeOnWindowDeactivation)
{
    write("music\\bgm01a.wav", ramp_wave(0x60000 / 4, 1000, 20000));
    play(1, 1);
    listen(10000);
    EXPECT_GT(SendMusicMessage(music_position_message, 0, 0), -1);
    MusicPause(1);
    EXPECT_EQ(SendMusicMessage(music_position_message, 0, 0), 0) << "the position is 0 while paused";
    auto paused = listen(4096);
    EXPECT_EQ(sample(paused, 100), 0) << "a paused piece is silent";
    MusicPause(0);
    auto resumed = listen(4096);
    const int first = sample(resumed, 0);
    EXPECT_GT(first, 1000) << "the piece goes on after the resume";
    EXPECT_EQ(sample(resumed, 1), first + 1) << "from where it stopped";
}

TEST_F(MusicPlayer, FadeTicksReachTheTargetAndStop)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    play(1, 1);
    auto& m = music_state();
    ASSERT_NE(MusicFade(1000, 0), 0u);
    int ticks = 0;
    while (m.fade_step != 0.0f && ticks < 100) {
        SendMusicMessage(WM_TIMER, music_fade_timer, 0);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20) << "the fade reached silence after " << ticks << " ticks, expected 20";
    EXPECT_EQ(m.current_level, 0);
    EXPECT_EQ(KillTimer(m.window->handle(), music_fade_timer), FALSE) << "timer 2 was killed";
    listen(20000);
    auto out = listen(4096);
    EXPECT_EQ(sample(out, 2000), 0) << "the faded piece is silent";

    SendMusicMessage(music_level_message, 10000, 0);
    MusicFade(30, 5000);
    SendMusicMessage(WM_TIMER, music_fade_timer, 0);
    EXPECT_EQ(m.current_level, 5000) << "a 30 ms fade takes one tick";
    EXPECT_EQ(m.fade_step, 0.0f);

    MusicFade(1000, 3333); // steps of -83.35 that never land on 3333 exactly
    ticks = 0;
    while (m.fade_step != 0.0f && ticks < 100) {
        SendMusicMessage(WM_TIMER, music_fade_timer, 0);
        ++ticks;
    }
    EXPECT_EQ(m.current_level, 3333);
    EXPECT_LE(ticks, 20);
}

TEST_F(MusicPlayer, TheSamePieceIsNotRestarted)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    play(1, 1);
    DSSound* stream = direct_sound->buffers.front();
    std::string upper = path_;
    for (auto& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    SendMusicMessage(music_play_message, 1, LPARAM(upper.c_str()));
    ASSERT_EQ(direct_sound->buffers.size(), 1u);
    EXPECT_EQ(direct_sound->buffers.front(), stream) << "the piece plays on";
}

TEST_F(MusicPlayer, SmallPiecesAreNotStreamed)
{
    struct row {
        std::uint32_t bytes;
        std::uint32_t ring;
    } rows[] = {{0x3FFFF, 0x3FFFF}, {0x40000, 0x40000}, {0x50000, 0x40000}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes);
        write("music\\bgm04a.wav", wave_bytes(1, 8, 44100, std::vector<std::int16_t>(r.bytes, 140)));
        play(4, 1);
        double seconds = 0;
        direct_sound->buffers.front()->GetLength(&seconds);
        EXPECT_DOUBLE_EQ(seconds * 44100, double(r.ring));
        MusicStop();
    }
}

TEST_F(MusicPlayer, StopEndsTheStreamAndFreesItsBuffer)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    play(1, 1);
    const auto started = std::chrono::steady_clock::now();
    MusicStop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900))
        << "the stream thread ends at once when asked";
    EXPECT_FALSE(music_state().playing);
    EXPECT_TRUE(direct_sound->buffers.empty());
    // A missing piece leaves the window ready and silent.
    play(9, 1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(music_state().playing);
    EXPECT_TRUE(music_state().ready);
}

TEST_F(MusicPlayer, ReleasingAllBuffersEndsTheStreamCleanly)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    play(1, 1);
    DirectSound::ReleaseAllBuffers();
    for (int i = 0; i < 200 && music_state().playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(music_state().playing) << "the thread saw its buffer go and ended";
}

TEST(MusicWithoutDevice, NoWindowAndNoMusic)
{
    DirectSound::Shutdown();
    MusicInitialize(1);
    EXPECT_EQ(music_state().window, nullptr);
    EXPECT_EQ(SendMusicMessage(music_position_message, 0, 0), 0);
    MusicStop();
    EXPECT_EQ(MusicFade(1000, 0), 0u);
}

} // namespace

namespace {

TEST_F(MusicPlayer, AStreamThatDoesNotAnswerIsLeftToEndByItself)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    play(1, 1);
    // Another thread holds the sound lock past the stop's 4 s wait, so the stream thread
    // cannot finish its round in time.
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        critical_section_lock lock(sound_lock);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(4600));
    });
    while (!holding)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // its next round waits for the lock
    const auto started = std::chrono::steady_clock::now();
    MusicStop();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4000));
    holder.join();
    for (int i = 0; i < 200; ++i) {
        {
            critical_section_lock lock(sound_lock);
            if (direct_sound->buffers.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(direct_sound->buffers.empty()) << "the stream thread ended and released its buffer";
    EXPECT_FALSE(music_state().playing);
    EXPECT_TRUE(TryEnterCriticalSection(&sound_lock)) << "the sound lock is free again";
    LeaveCriticalSection(&sound_lock);
    play(1, 1); // and the next piece plays
}

} // namespace

namespace {

// The scenario's sequence: paused, play, level, resume; the piece starts with the resume.
TEST_F(MusicPlayer, ThePieceStartsWithTheScenariosResume)
{
    write("music\\bgm01a.wav", constant_wave(2, 44100, 0x50000 / 4, 8000));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        MusicPause(1);
        play(1, 1, false);
        SendMusicMessage(music_level_message, 10000, 0);
        MusicPause(0);
        for (int i = 0; i < 200 && !music_state().playing; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(halvex::sound::testing::music_poll_now());
        EXPECT_EQ(sample(listen(2048), 1000), 8000) << "the resumed piece sounds";
        MusicStop();
    }
}

} // namespace

namespace {

TEST_F(MusicPlayer, FadesRunOnTheMainThreadTimerQueue)
{
    auto& m = music_state();
    SendMusicMessage(music_level_message, 10000, 0);
    ASSERT_NE(MusicFade(150, 4000), 0u); // three ticks of 50 ms
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m.fade_step != 0.0f && std::chrono::steady_clock::now() < end) {
        platform::run_due_timers();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m.current_level, 4000) << "the fade ran from the timer queue to its target";
}

} // namespace
