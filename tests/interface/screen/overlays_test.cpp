// The overlays: the alert and anacoustic pictures blink while held and finish once released,
// the alert's warning and alarm keep their times, the miasma follows the configured opacity of
// its level, the poison rain runs once, and the voices handed over fade out in a second.
#include "app/main_window.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "core/effect_port.h"
#include "interface/screen/screen_effects_fixture.h"
#include "menu/widget/image_box.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/timer.h"
#include "script/functions/scene_functions.h"
#include "sound/device.h"
#include "testing/wave_bytes.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace halvex::Interface::testing {
namespace {

namespace fs = std::filesystem;
constexpr double dt = core::core_t::sub_step_seconds;

struct played_t {
    std::string name;
    int step;
};
std::vector<played_t> played;
int step_count = 0;

class record_sound_t final : public overlay_sound_t {
public:
    void play(const char* name, sound::collector_t*) override { played.push_back({name, step_count}); }
};
record_sound_t record_sound;

class overlays_test : public screen_effects_fixture {
protected:
    overlays_test()
    {
        played.clear();
        step_count = 0;
        set_overlay_sound(&record_sound);
    }
    ~overlays_test() override { set_overlay_sound(nullptr); }

    void run(double seconds)
    {
        const int n = int(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) {
            ++step_count;
            step();
        }
    }
    std::vector<double> times_of(const std::string& name) const
    {
        std::vector<double> out;
        for (const auto& p : played)
            if (p.name == name) out.push_back(p.step * dt);
        return out;
    }
};

TEST_F(overlays_test, AnAlertReleasedEarlyFinishesItsFadeInThenFadesOutAndEnds)
{
    effects.show_alert(true);
    const auto alert = effects.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->picture->key(), 4);
    run(0.5);
    EXPECT_NEAR(alert->picture->alpha(), 0.5 / 0.75, 0.03);
    effects.show_alert(false);
    run(0.3);
    EXPECT_EQ(alert->state, override_image_t::fading_out) << "full, then straight into the fade-out";
    run(0.75);
    EXPECT_NEAR(alert->picture->alpha(), 0.5, 0.05);
    while (alert->state == override_image_t::fading_out)
        run(dt);
    EXPECT_NEAR(step_count * dt, 0.75 + 1.5, 3 * dt) << "released during the fade-in";
    EXPECT_EQ(alert->picture->alpha(), 0.0);
    EXPECT_TRUE(alert->attached());
    run(dt);
    EXPECT_FALSE(alert->attached()) << "ends after its fade-out";
    EXPECT_EQ(times_of("ef026").size(), 1u) << "the warning sounded at 0.1 s";
    EXPECT_TRUE(times_of("sc700").empty()) << "the alarm was due at 2 s";
}

TEST_F(overlays_test, TheAlarmSoundsWhileHeldEveryTwelveSecondsAfterTheFirstTwo)
{
    struct case_t {
        double held;
        std::vector<double> alarms;
    };
    for (const case_t& c : {case_t{15.0, {2.0, 14.0}}, case_t{12.0, {2.0}}}) {
        SCOPED_TRACE(c.held);
        played.clear();
        step_count = 0;
        effects.show_alert(true);
        run(c.held);
        effects.show_alert(false);
        run(5.0);
        const auto alarms = times_of("sc700");
        ASSERT_EQ(alarms.size(), c.alarms.size());
        for (std::size_t i = 0; i < alarms.size(); ++i)
            EXPECT_NEAR(alarms[i], c.alarms[i], 2 * dt);
        ASSERT_EQ(times_of("ef026").size(), 1u);
        EXPECT_NEAR(times_of("ef026")[0], 0.1, 2 * dt);
        EXPECT_FALSE(effects.alert());
    }
}

TEST_F(overlays_test, ASecondShowWhileHeldChangesNothingAndOneWhileFadingTakesHoldAgain)
{
    effects.show_alert(true);
    const auto alert = effects.alert();
    run(1.0);
    const double countdown = alert->alarm_countdown;
    effects.show_alert(true);
    EXPECT_EQ(effects.alert(), alert);
    EXPECT_EQ(alert->alarm_countdown, countdown);

    effects.show_alert(false);
    run(0.5);
    effects.show_alert(true);
    EXPECT_EQ(effects.alert(), alert) << "the fading one is held again";
    EXPECT_TRUE(alert->hold);
    EXPECT_EQ(alert->alarm_countdown, 2.0) << "its sounds start over";
    run(6.0);
    EXPECT_TRUE(alert->attached()) << "blinking on";
}

TEST_F(overlays_test, TheAnacousticOverlayMutesWhileHeldAndBlinksWithThePeriodOfTheAlert)
{
    effects.show_anacoustic(true);
    const auto overlay = effects.anacoustic();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->picture->key(), 5);
    const auto mute = current_sound_mute();
    ASSERT_TRUE(mute);
    step();
    EXPECT_EQ(sound::sound_effect_level(), 0);
    // 0.75 in, 0.5 shown, 1.5 out, 1.5 absent: shown again from 4.25 + 0.75.
    run(3.0);
    EXPECT_EQ(overlay->state, override_image_t::pausing);
    run(2.2);
    EXPECT_EQ(overlay->state, override_image_t::showing);

    effects.show_anacoustic(false);
    EXPECT_FALSE(overlay->mute_token);
    effects.show_anacoustic(true);
    EXPECT_EQ(current_sound_mute(), mute) << "shown again at once: the running mute is reused";
    step();
    EXPECT_EQ(sound::sound_effect_level(), 0);
}

TEST_F(overlays_test, PoisonRainRunsOnceAndItsSceneParticlesGoWithIt)
{
    static int made = 0;
    made = 0;
    struct particles_port_t final : core::idle_effect_port_t {
        void scene_particles(bool prewarm) override { made += prewarm ? 1 : 100; }
    };
    static particles_port_t port;
    core::set_effect_port(&port);
    show_poison_rain(core, false);
    EXPECT_FALSE(current_poison_rain()) << "off with none running does nothing";
    show_poison_rain(core, true);
    const auto rain = current_poison_rain();
    ASSERT_TRUE(rain);
    EXPECT_EQ(script::scene_settings().type, 4);
    EXPECT_EQ(script::scene_settings().rate, 1.0);
    show_poison_rain(core, true);
    EXPECT_EQ(current_poison_rain(), rain);
    EXPECT_EQ(made, 1) << "one prewarmed particle manager";
    show_poison_rain(core, false);
    EXPECT_FALSE(rain->attached());
    show_poison_rain(core, true);
    EXPECT_NE(current_poison_rain(), rain) << "a new rain after the old one ended";
    EXPECT_EQ(made, 2);
    show_poison_rain(core, false);
    core::reset_effect_port();
}

// The miasma with the sample configuration: 3 levels, opacities 0.3, 0.5 and 0.7.
class miasma_test : public screen_effects_fixture {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("miasma");
        fs::create_directories(dir_ + "/data");
        fs::copy_file(testing_env::binary_dir() + "/data/config/btConfig.dat", dir_ + "/data/btConfig.dat");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        bt_config_unload();
    }
    void TearDown() override
    {
        bt_config_unload();
        paths::set_program_folder(L"");
    }
    std::string dir_;
};

TEST_F(miasma_test, TheLevelPicksItsOpacityAtOnceOrFadesTowardsIt)
{
    effects.show_miasma(0, true);
    const auto miasma = effects.miasma();
    ASSERT_TRUE(miasma);
    EXPECT_EQ(miasma->picture->key(), 3);
    EXPECT_EQ(miasma->opacity.whole(), 76) << "0.3 × 255, truncated";
    EXPECT_DOUBLE_EQ(miasma->picture->alpha(), 76.0 / 255.0);
    EXPECT_FALSE(miasma->dirty);

    effects.show_miasma(7, false);
    EXPECT_EQ(effects.miasma(), miasma) << "one miasma, retargeted";
    EXPECT_EQ(miasma->opacity.target, 178) << "past the last level: the last (0.7)";
    step();
    const int first = miasma->opacity.whole();
    EXPECT_GT(first, 76);
    EXPECT_LE(first - 76, int(3 * dt * std::pow(102.0, 0.75)) + 1) << "at most 3 dt |d|^0.75 a tick";
    for (int i = 0; i < 2000 && miasma->dirty; ++i)
        step();
    EXPECT_EQ(miasma->opacity.whole(), 178);
    EXPECT_DOUBLE_EQ(miasma->picture->alpha(), 178.0 / 255.0);

    effects.show_miasma(-1, true);
    EXPECT_EQ(miasma->opacity.whole(), 178) << "a negative level is the last";
    effects.show_miasma(1, true);
    EXPECT_EQ(miasma->opacity.whole(), 127);
}

// Voices handed to the fade-out on the loopback device: a tenth of the gain less every 100 ms.
class voice_fade_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("voices");
        fs::create_directories(dir_ + "/sound");
        const std::vector<std::int16_t> samples(44100 * 2 * 4, 8000);
        testing_env::write_file_bytes(dir_ + "/sound/long.wav", testing_env::pcm_wave(2, 16, 44100, samples));
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        sound::sound_settings() = {};
        sound::refresh_sound_levels();
        sound::clear_buffer_cache();
        platform::dsound::use_loopback_device(true, 44100);
        ASSERT_EQ(DirectSound::Initialize(), S_OK);
    }
    void TearDown() override
    {
        while (fading_voice_count() != 0)
            fade_voices_tick();
        sound::clear_buffer_cache();
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
        paths::set_program_folder(L"");
    }
    std::string dir_;
};

TEST_F(voice_fade_test, AVoiceAtFullVolumeLosesATenthOfItsGainEachTick)
{
    sound::collector_t voices;
    ASSERT_TRUE(play_se("long", 1.0f, 0.0f, &voices));
    ASSERT_EQ(voices.size(), 1u);
    const auto voice = voices.front();
    fade_out_voices(voices);
    EXPECT_TRUE(voices.empty());
    EXPECT_EQ(fading_voice_count(), 1u);

    fade_voices_tick();
    EXPECT_EQ(voice->volume, int(std::trunc(3320.0000000000005 * std::log10(0.9))));
    // Each truncated volume is a little louder than its gain: the tenth tick leaves -89.89 dB
    // (a gain of 0.002) and the eleventh stops the voice.
    for (int i = 0; i < 9; ++i)
        fade_voices_tick();
    EXPECT_EQ(voice->volume, -8989);
    EXPECT_EQ(fading_voice_count(), 1u);
    fade_voices_tick();
    EXPECT_EQ(fading_voice_count(), 0u) << "silent on the eleventh tick";
    EXPECT_FALSE(voice->GetStatus() & DSBSTATUS_PLAYING);
}

TEST_F(voice_fade_test, TheThreadTimerDrivesTheFadeOnTheMainThread)
{
    sound::collector_t voices;
    ASSERT_TRUE(play_se("long", 1.0f, 0.0f, &voices));
    fade_out_voices(voices);
    const auto start = std::chrono::steady_clock::now();
    while (fading_voice_count() != 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::run_due_timers();
    }
    EXPECT_EQ(fading_voice_count(), 0u) << "gone after eleven ticks of 100 ms";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(voice_fade_test, WhileQuittingTheVoicesAreReleasedAtOnce)
{
    sound::collector_t voices;
    ASSERT_TRUE(play_se("long", 1.0f, 0.0f, &voices));
    app::quit_flag = true;
    fade_out_voices(voices);
    app::quit_flag = false;
    EXPECT_TRUE(voices.empty());
    EXPECT_EQ(fading_voice_count(), 0u);
}

} // namespace
} // namespace halvex::Interface::testing
