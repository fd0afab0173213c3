// The replay of a loaded game over the scenario's own services: the sound is muted while it
// runs and comes back afterwards, and each replayed page ends as a click would end it.
#include "loopback_sound.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/message/message_window.h"
#include "script/stage/back_voice.h"
#include "script/stage/stage_sound.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "testing/wave_bytes.h"

#include <lua.hpp>

namespace {

using namespace halvex::script;

std::vector<int> caps_seen;

// _note_cap(): the sound cap as the script sees it.
int note_cap(lua_State*)
{
    caps_seen.push_back(AllSoundsValue());
    return 0;
}

class ScenarioReplay : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        caps_seen.clear();
        open_loopback_sound();
        if (HasFatalFailure()) return;
        for (const char* file : {"voice/Va_back.wav", "voice/Me_talk.wav", "sound/rain.wav"})
            write(file, 44100 * 4);
    }
    void TearDown() override
    {
        DestroyBackVoices();
        StopAllVoices();
        StopAllLoopingSounds();
        SetAllSoundsValue(0);
        scenario_window_fixture::TearDown();
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
    }
    void write(const std::string& file, std::uint32_t frames)
    {
        std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + file).parent_path());
        testing_env::write_file_bytes(dir_ + "/" + file,
                                      testing_env::pcm_wave(1, 16, 44100, std::vector<std::int16_t>(frames, 0x800)));
    }
    static LONG written_volume(DSSound* s)
    {
        LONG v = 1;
        s->buffer->GetVolume(&v);
        return v;
    }
};

TEST_F(ScenarioReplay, ALoadedGameReplaysMutedAndItsSoundsComeBack)
{
    lua_register(L(), "_note_cap", note_cap);
    std::string no_lines;
    for (int i = 0; i < 9; ++i)
        no_lines += ", '', 0";
    enter("loaded", "_backvoice(1, false, false, 'Va_back', 100" + no_lines +
                        ")\n"
                        "_playsound('rain', 'rain', 80, 1) _note_cap()\n"
                        "_text('one') _page(1, 0, false) wait() _note_cap()\n"
                        "_text('two') _page(2, 0, false) wait()");
    page_counter = 2;
    ASSERT_TRUE(ReplayToSavePoint());
    EXPECT_EQ(caps_seen, (std::vector<int>{-10000, -10000})) << "every sound is muted while the pages replay";
    EXPECT_EQ(AllSoundsValue(), 0) << "and heard again afterwards";

    DSSound* rain = FindSoundByName("rain");
    ASSERT_TRUE(rain) << "the looping sound started during the replay plays on";
    EXPECT_TRUE(rain->GetStatus() & DSBSTATUS_LOOPING);
    EXPECT_EQ(written_volume(rain), 80 * halvex::sound::sound_effect_level() / 100 - 10000);

    EXPECT_TRUE(back_voice_view(1).active) << "the background voices kept quiet by the replay resume";
    for (int i = 0; i < 40; ++i)
        UpdateBackVoices(1.0 / 60.0);
    EXPECT_STREQ(back_voice_view(1).current, "Va_back");
}

TEST_F(ScenarioReplay, APageEndsAsAClickWouldEndIt)
{
    struct {
        const char* name;
        bool two_banks;
        DWORD voice_skip;
    } cases[] = {
        {"one bank", false, 1},
        {"two banks", true, 1},
        {"voices kept", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = scenario();
        s.flags[MultiMsg] = c.two_banks;
        s.flags[MsgUpper] = 0;
        halvex::app::shell_settings().VoiceSkip = c.voice_skip;
        ShowMessageWindowNow();
        message_bank(0).line_count = 3;
        message_bank(1).line_count = 2;
        s.page_click_wait = 1;
        s.strict_deadline = scenario_now() + 5.0;
        s.strict_state = 1;
        ASSERT_TRUE(PlayVoice("Me_talk"));
        ASSERT_TRUE(scenario_services().waiting_on_shown_page());

        scenario_services().end_page_wait();
        EXPECT_EQ(s.page_click_wait, 0);
        EXPECT_EQ(s.strict_state, -1) << "the strict wait counts as cut short";
        EXPECT_EQ(s.strict_deadline, 0.0);
        if (c.two_banks) {
            EXPECT_EQ(message_bank(1).line_count, -1) << "the other bank's page goes";
            EXPECT_EQ(message_bank(0).line_count, 3);
            EXPECT_EQ(current_bank().state, 2) << "the window stays up";
        } else {
            EXPECT_EQ(message_bank(0).line_count, -1);
            EXPECT_EQ(current_bank().state, 0) << "hidden at once";
        }
        EXPECT_EQ(VoicesPlaying(), !c.voice_skip) << "voices stop on a click only when the player asks for it";
        StopAllVoices();
    }
}

} // namespace
