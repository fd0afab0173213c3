// The scenario's music, sound effects, voices and background voice channels on the loopback
// sound device, with a recording music window.
#include "base/random.h"
#include "loopback_sound.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/message/message_log.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/back_voice.h"
#include "script/stage/stage_bindings.h"
#include "script/stage/stage_sound.h"
#include "script/variables/script_variables.h"
#include "script_fixture.h"
#include "sound/buffer_cache.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "testing/wave_bytes.h"

#include <map>

namespace {

using namespace halvex::script;

struct recording_music_window_t : halvex::sound::music_window_t {
    std::vector<std::pair<UINT, WPARAM>> messages;
    LRESULT send(UINT message, WPARAM wparam, LPARAM) override
    {
        messages.emplace_back(message, wparam);
        return 0;
    }
    int count(UINT message) const
    {
        int n = 0;
        for (auto& m : messages)
            n += m.first == message;
        return n;
    }
};

// A mono 16-bit wave of `frames` frames at 44100 Hz.
std::string wave(std::uint32_t frames)
{
    return testing_env::pcm_wave(1, 16, 44100, std::vector<std::int16_t>(frames, 0x1010));
}

class StageSound : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        std::filesystem::create_directories(dir_ + "/voice");
        std::filesystem::create_directories(dir_ + "/sound");
        halvex::sound::clear_buffer_cache();
        open_loopback_sound();
        if (HasFatalFailure()) return;
        halvex::sound::music_state().window = &music;
        halvex::sound::music_state().ready = true;
        scenario() = {};
        replay_state() = {};
        script_variables().clear();
    }
    void TearDown() override
    {
        DestroyBackVoices();
        StopAllVoices();
        StopAllLoopingSounds();
        halvex::sound::music_state().window = nullptr;
        halvex::sound::music_state().ready = false;
        halvex::sound::clear_buffer_cache();
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
        halvex::sound::set_voice_speakers({halvex::sound::voice_speaker_t{}});
        halvex::sound::voice_speakers()[0].volume_name = "female";
        replay_state() = {};
        scenario() = {};
        script_fixture::TearDown();
    }
    void voice_file(const std::string& name, std::uint32_t frames = 441)
    {
        testing_env::write_file_bytes(dir_ + "/voice/" + name + ".wav", wave(frames));
    }
    static std::size_t buffer_count() { return direct_sound->buffers.size(); }
    // Plays `seconds` of the loopback device, then runs the channels' frame update.
    static void play(double seconds, double frame = 1.0 / 60.0)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            std::vector<float> out(std::size_t(44100 * frame + 1) * 2);
            platform::dsound::render_loopback(out.data(), DWORD(44100 * frame + 1));
            UpdateBackVoices(frame);
        }
    }
    static std::string current(int channel) { return back_voice_view(channel).current; }
    // The lines one channel plays one after another, each to its end.
    static std::vector<std::string> lines_of(int channel, int count)
    {
        std::vector<std::string> out;
        int picks = back_voice_view(channel).picks;
        for (int frame = 0; int(out.size()) < count && frame < 60 * 60; ++frame) {
            play(1.0 / 60.0);
            if (back_voice_view(channel).picks == picks) continue;
            picks = back_voice_view(channel).picks;
            out.push_back(current(channel));
        }
        return out;
    }
    recording_music_window_t music;
};

TEST_F(StageSound, AReplayDefersMusicAndStartsOnlyLoopingSounds)
{
    testing_env::write_file_bytes(dir_ + "/sound/loop.wav", wave(4410));
    testing_env::write_file_bytes(dir_ + "/sound/once.wav", wave(4410));
    replay_state().active = true;
    PlayMusic(3, 1, 70);
    SetMusicVolume(40, 2.0);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 0) << "no music while replaying";
    EXPECT_EQ(replay_state().music.number, 3);
    EXPECT_EQ(replay_state().music.volume, 40) << "the volume command replaces the deferred volume";
    EXPECT_EQ(get_script_variable("MusicNo"), 3u);

    const std::size_t before = buffer_count();
    PlaySoundEffect("once", "", 100, 0);
    EXPECT_EQ(buffer_count(), before) << "a one-shot sound stays silent";
    PlaySoundEffect("loop", "rain", 100, -1);
    EXPECT_EQ(LoopingSoundCount(), 1) << "a named sound loops and starts";
    EXPECT_TRUE(PlayVoice("Me_01"));
    EXPECT_EQ(PlayedVoices().size(), 0u);
    replay_state() = {};
}

TEST_F(StageSound, MusicOfTheCurrentNumberPlaysAgainOnlyAfterALoad)
{
    PlayMusic(2, 1, 100);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 1);
    PlayMusic(2, 1, 100);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 1) << "the number already playing";
    RequestMusicRestart();
    PlayMusic(2, 1, 100);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 2) << "right after a load";
    PlayMusic(2, 1, 100);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 2) << "the restart is used once";

    // A replay keeps the restart for the request it applies at its end.
    RequestMusicRestart();
    replay_state().active = true;
    PlayMusic(2, 1, 50);
    replay_state().active = false;
    PlayMusic(2, 1, 50);
    EXPECT_EQ(music.count(halvex::sound::music_play_message), 3);

    halvex::sound::sound_settings().music_volume = 8000;
    SetMusicVolume(50, 1.0);
    EXPECT_EQ(halvex::sound::music_state().target_level, 4000) << "half of the music level";
}

TEST_F(StageSound, VoiceTimesAreLengthsOrTheFurthestPosition)
{
    voice_file("Me_long", 44100);
    EXPECT_DOUBLE_EQ(GetVoiceTime("Me_long"), 1.0);
    EXPECT_DOUBLE_EQ(GetVoiceTime("Me_none"), 0.0) << "a voice that does not load";
    EXPECT_DOUBLE_EQ(GetVoiceTime(""), 0.0) << "no voice plays";
    ASSERT_TRUE(PlayVoice("Me_long"));
    play(0.25, 0.05);
    EXPECT_NEAR(GetVoiceTime("*"), 0.25, 0.03);
    EXPECT_NEAR(GetVoiceTime(nullptr), 0.25, 0.03);
}

TEST_F(StageSound, AChannelDucksUnderAVoiceOfItsSpeakerAndFades)
{
    voice_file("Va_back1", 44100 * 4);
    voice_file("Me_back1", 44100 * 4);
    voice_file("Va_talk", 44100);
    voice_file("Me_talk", 44100);
    voice_file("zz_talk", 44100);
    const back_voice_line_t va[] = {{"Va_back1", 100}};
    const back_voice_line_t me[] = {{"Me_back1", 100}};
    ScriptCmdBackVoice(1, va, 1);
    ScriptCmdBackVoice(2, me, 1);
    play(0.55); // the first check comes half a second after the command
    EXPECT_EQ(current(1), "Va_back1");
    EXPECT_EQ(current(2), "Me_back1");

    WakeBackVoices();
    ASSERT_TRUE(PlayVoice("Va_talk"));
    play(1.0 / 60.0);
    EXPECT_EQ(current(1), "") << "a voice of the channel's speaker silences it";
    EXPECT_EQ(back_voice_view(1).fading, 1);
    EXPECT_EQ(current(2), "Me_back1") << "another speaker's channel plays on";
    play(0.5);
    EXPECT_EQ(back_voice_view(1).fading, 0) << "the fade ends within half a second";
    play(0.4);
    EXPECT_EQ(current(1), "") << "nothing new while the speaker talks";
    play(0.7);
    EXPECT_EQ(current(1), "Va_back1") << "back once the voice has ended";

    StopAllVoices();
    WakeBackVoices();
    ASSERT_TRUE(PlayVoice("zz_talk"));
    play(1.0 / 60.0);
    EXPECT_EQ(current(1), "") << "a voice of no speaker silences every channel";
    EXPECT_EQ(current(2), "");
}

TEST_F(StageSound, LinesPlayTwicePerShuffledRoundFromTheChannelsOwnGenerator)
{
    for (const char* name : {"Ke_a", "Ke_b", "Ke_c", "La_x", "La_y"})
        voice_file(name, 2205);
    const back_voice_line_t three[] = {{"Ke_a", 100}, {"", 100}, {"Ke_b", 100}, {"Ke_c", 100}};
    const back_voice_line_t one[] = {{"La_x", 100}};

    set_random_seed_source_seed(77);
    ScriptCmdBackVoice(1, three, 4);
    const auto alone = lines_of(1, 12);
    for (std::size_t round = 0; round < 2; ++round) {
        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < 6; ++i)
            ++seen[alone[round * 6 + i]];
        EXPECT_EQ(seen, (std::map<std::string, int>{{"Ke_a", 2}, {"Ke_b", 2}, {"Ke_c", 2}})) << "round " << round;
    }

    // The same seed gives the same order, whatever another channel draws meanwhile.
    DestroyBackVoices();
    set_random_seed_source_seed(77);
    ScriptCmdBackVoice(1, three, 4);
    const back_voice_line_t two[] = {{"La_x", 100}, {"La_y", 100}};
    ScriptCmdBackVoice(2, two, 2);
    EXPECT_EQ(lines_of(1, 12), alone);
    EXPECT_GT(back_voice_view(2).picks, 6) << "the other channel drew all along";

    ScriptCmdBackVoice(3, one, 1);
    EXPECT_EQ(lines_of(3, 3), (std::vector<std::string>{"La_x", "La_x", "La_x"})) << "one line repeats";

    // During a replay the lines are kept but do not play.
    replay_state().active = true;
    ScriptCmdBackVoice(3, one, 1);
    replay_state().active = false;
    EXPECT_FALSE(back_voice_view(3).active);
    StopBackVoice(0);
    EXPECT_FALSE(back_voice_view(1).active);
    EXPECT_FALSE(back_voice_view(2).active);
}

} // namespace

namespace {

TEST_F(StageSound, FadesTakeTheNamedSoundAndEveryVoiceToOneTarget)
{
    halvex::script::install_script_functions();
    ASSERT_TRUE(EnsureScriptHost());
    testing_env::write_file_bytes(dir_ + "/sound/loop.wav", wave(44100));
    voice_file("Me_a", 44100);
    voice_file("La_b", 44100);
    halvex::sound::sound_settings().sound_volume = 8000;
    halvex::sound::sound_settings().voice_volume = 6000;
    halvex::sound::refresh_sound_levels();
    PlaySoundEffect("loop", "rain", 100, -1);
    DSSound* rain = FindSoundByName("rain");
    ASSERT_TRUE(rain);
    run("_fadesound('rain', 30, 2) _fadesound('nothing', 30, 2)");
    EXPECT_EQ(rain->fade_target, 30 * halvex::sound::sound_effect_level() / 100 - 10000);
    EXPECT_EQ(rain->fade_steps, 100);

    run("_fadevoice(50, 1)"); // no voice plays: nothing to do
    ASSERT_TRUE(PlayVoice("Me_a"));
    ASSERT_TRUE(PlayVoice("La_b"));
    ASSERT_EQ(PlayedVoices().size(), 2u);
    run("_fadevoice(50, 1)");
    for (DSSound* voice : PlayedVoices()) {
        EXPECT_EQ(voice->fade_target, 50 * halvex::sound::voice_level() / 100 - 10000);
        EXPECT_TRUE(halvex::sound::testing::fire_buffer_timer(voice)) << "a timer drives the fade";
    }
    EXPECT_TRUE(truth("_is_onceplayvoice('Va_01') and _is_onceplayvoice('nobody')"));
}

} // namespace

namespace {

std::vector<std::string> voice_names()
{
    std::vector<std::string> out;
    for (DSSound* v : PlayedVoices())
        out.push_back(v->name ? v->name : "");
    return out;
}

TEST_F(StageSound, ATurnedPageStopsItsVoiceWhenTheNextOneStarts)
{
    for (const char* name : {"Me_a", "Me_b", "La_c"})
        voice_file(name, 44100);
    ASSERT_TRUE(PlayVoice("Me_a"));
    ScriptCmdPage(-1, false, 0.0);
    EXPECT_EQ(voice_names(), std::vector<std::string>{"Me_a"}) << "the page alone stops nothing";
    ASSERT_TRUE(PlayVoice("Me_b"));
    ASSERT_TRUE(PlayVoice("La_c"));
    EXPECT_EQ(voice_names(), (std::vector<std::string>{"Me_b", "La_c"}))
        << "the first voice of the next page ends the last page's voice, not its own page's";
}

TEST_F(StageSound, BacklogReplaysTakeThePlaceOfEveryVoiceUnderTheirOwnName)
{
    for (const char* name : {"Me_a", "La_b", "Va_back"})
        voice_file(name, 44100 * 4);
    const back_voice_line_t va[] = {{"Va_back", 100}};
    ScriptCmdBackVoice(1, va, 1);
    play(0.55);
    ASSERT_EQ(current(1), "Va_back");
    ASSERT_TRUE(PlayVoice("Me_a"));
    const std::vector<std::string> entry{"Me_a", "", "La_b"};
    ReplayVoices(entry);
    ReplayVoices(entry);
    EXPECT_EQ(voice_names(), (std::vector<std::string>{"@@Me_a", "@@La_b"}))
        << "a second replay does not stack on the first, and the page's own voice is gone";
    play(0.55);
    EXPECT_EQ(current(1), "") << "a replayed voice is no speaker's: every channel keeps quiet";
}

TEST_F(StageSound, AVoiceCutsARunningStrictWaitShort)
{
    voice_file("Me_a");
    struct {
        const char* name;
        double deadline;
        int state, expected;
    } cases[] = {
        {"cancelable, running", 5.0, 1, -1},
        {"not cancelable, running", 5.0, 0, -1},
        {"none running", 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario().strict_deadline = c.deadline;
        scenario().strict_state = c.state;
        scenario().wait_ms = 300;
        ASSERT_TRUE(PlayVoice("Me_a"));
        EXPECT_EQ(scenario().strict_state, c.expected);
        EXPECT_EQ(scenario().strict_deadline, 0.0);
        EXPECT_EQ(scenario().wait_ms, 0u);
    }
}

TEST_F(StageSound, ANamedSoundCutsOffAOneShotOfItsName)
{
    testing_env::write_file_bytes(dir_ + "/sound/chime.wav", wave(44100));
    PlaySoundEffect("chime", "bell", 100, 0);
    PlaySoundEffect("chime", "", 100, 0);
    PlaySoundEffect("chime", "bell", 100, 0);
    int playing_bells = 0, playing = 0;
    for (DSSound* s : direct_sound->buffers) {
        const bool on = (s->GetStatus() & DSBSTATUS_PLAYING) != 0;
        playing += on;
        playing_bells += on && s->name && std::string(s->name) == "bell";
    }
    EXPECT_EQ(playing_bells, 1) << "the second bell replaced the first";
    EXPECT_EQ(playing, 2) << "the nameless one plays on";
    EXPECT_EQ(LoopingSoundCount(), 0);
}

TEST_F(StageSound, SkippingPassesOverAVoiceThatIsThereButNotOneThatIsMissing)
{
    voice_file("Me_there");
    scenario().flags[MsgSkipFlag] = 1;
    DSSound* voice = nullptr;
    int speaker = 0;
    EXPECT_EQ(LoadVoice("Me_there", &voice, &speaker), S_OK);
    EXPECT_EQ(voice, nullptr) << "not loaded while skipping";
    EXPECT_TRUE(FAILED(LoadVoice("Me_missing", &voice, &speaker))) << "a missing file is a failure all the same";
    EXPECT_FALSE(PlayVoice("Me_missing"));
    EXPECT_EQ(LoadVoice("Me_there", &voice, &speaker, true), S_OK);
    ASSERT_NE(voice, nullptr) << "forced";
    voice->Release();
}

TEST_F(StageSound, PlayvoiceKeepsTheVoiceWithTheMessageUnlessRecordingIsOff)
{
    halvex::script::install_script_functions();
    add_binding_family(stage_binding_family);
    ASSERT_TRUE(EnsureScriptHost());
    voice_file("Me_a");
    auto& log = GetMessageLog();
    log.Clear();
    EXPECT_TRUE(truth("_playvoice('Me_a', false)"));
    replay_state().active = true;
    EXPECT_TRUE(truth("_playvoice('Me_none', false)")) << "nothing plays while replaying";
    replay_state().active = false;
    scenario().flags[DisableRecord] = 1;
    run("_playvoice('Me_a', false)");
    EXPECT_EQ(log.current.voice, (std::vector<std::string>{"Me_a", "Me_none"}));
    log.Clear();
}

} // namespace
