#include "base/path.h"
#include "base/text.h"
#include "effect_core_fixture.h"
#include "sound/recording_wave_player.h"
#include "sound/sound_settings.h"
#include "sound/wave.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The plays that reached the wave player.
struct played_t {
    std::string path;
    int volume;
    DWORD flags;
    float gain;
};
std::vector<played_t> plays;

HRESULT record_play(const char* name, int volume, DWORD flags, float gain)
{
    plays.push_back({name, volume, flags, gain});
    return S_OK;
}

class EffectSoundTest : public effect_core_test {
protected:
    void SetUp() override
    {
        effect_core_test::SetUp();
        program_dir_ = testing_env::make_temp_dir("program");
        halvex::paths::set_program_folder(to_wide(program_dir_));
        write("sound/se001.ogg");
        write("sound/se002.ogg");
        halvex::sound::sound_settings() = {};
        plays.clear();
        static halvex::sound::testing::recording_wave_player_t player(record_play);
        halvex::sound::set_wave_player(&player);
    }
    void TearDown() override
    {
        halvex::sound::set_wave_player(nullptr);
        halvex::sound::sound_settings() = {};
        effect_core_test::TearDown();
    }
    void write(const std::string& name)
    {
        const std::string path = program_dir_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_env::write_file_bytes(path, "sound");
    }
    // The played file's name without its folders.
    static std::string file_of(const played_t& p) { return p.path.substr(p.path.find_last_of("\\/") + 1); }

private:
    std::string program_dir_;
};

TEST_F(EffectSoundTest, AnImmediatePlayCombinesTheSettingThePercentageAndTheEffectVolume)
{
    struct row {
        const char* name;
        int percentage, effect_volume, setting;
        bool muted;
        int attenuation; // 1: nothing plays
    };
    const row rows[] = {
        {"full volume", 100, 100, 10000, false, 0},
        {"half the percentage", 50, 100, 10000, false, -5000},
        {"half the effect volume", 100, 50, 10000, false, -5000},
        {"above full is clamped", 300, 100, 10000, false, 0},
        {"a negative percentage is silence", -20, 100, 10000, false, -10000},
        {"each division truncates", 33, 50, 5000, false, -9200},
        {"a zero effect volume plays nothing", 100, 0, 10000, false, 1},
        {"a zero setting plays nothing", 100, 100, 0, false, 1},
        {"a muted setting plays nothing", 100, 100, 10000, true, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        plays.clear();
        ClearEffectSoundGuard();
        halvex::sound::sound_settings().sound_volume = r.setting;
        halvex::sound::sound_settings().sound_mute = r.muted;
        EffectVolume = r.effect_volume;
        const int result = PlayEffectSound("se001", r.percentage, 0.0);
        if (r.attenuation == 1) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(plays.empty());
            continue;
        }
        EXPECT_EQ(result, 0) << "the play's own result";
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].volume, r.attenuation);
        EXPECT_EQ(plays[0].flags, 192u);
        EXPECT_EQ(plays[0].gain, 1.0f);
        EXPECT_EQ(file_of(plays[0]), "se001.ogg");
    }
}

TEST_F(EffectSoundTest, AMissingOggFallsBackToTheWave)
{
    write("sound/se003.wav");
    PlayEffectSound("se003", 100, 0.0);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(file_of(plays[0]), "se003.wav");
}

TEST_F(EffectSoundTest, APlayedNameFindsItsFileAgainBelowANewProgramFolder)
{
    PlayEffectSound("se001", 100, 0.0);
    const std::string other = testing_env::make_temp_dir("moved");
    std::filesystem::create_directories(other + "/sound");
    testing_env::write_file_bytes(other + "/sound/se001.wav", "sound");
    halvex::paths::set_program_folder(to_wide(other));
    UpdateEffects(0.1); // past the repeat guard
    PlayEffectSound("se001", 100, 0.0);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(file_of(plays[0]), "se001.ogg");
    EXPECT_EQ(file_of(plays[1]), "se001.wav") << "the new folder holds only the wave";
    EXPECT_NE(plays[1].path.find("moved-"), std::string::npos)
        << "played " << plays[1].path << ", not from the new folder";
}

TEST_F(EffectSoundTest, TheRepeatGuardLetsANamePlayOncePerFiftyMilliseconds)
{
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 0);
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 1) << "the same name in the same frame";
    EXPECT_EQ(PlayEffectSound("se002", 100, 0.0), 0) << "another name is not blocked";
    EXPECT_EQ(plays.size(), 2u);

    UpdateEffects(0.0);
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 1) << "frames without time do not count";
    UpdateEffects(0.03);
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 1) << "refused, and the refusal does not renew the guard";
    UpdateEffects(0.03);
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 0) << "0.06 s after the first play";
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.0), 1) << "the new play blocks the name again";
    EXPECT_EQ(plays.size(), 3u);
    EXPECT_EQ(EffectSoundGuard().size(), 2u) << "one entry per name, however often it plays";
}

TEST_F(EffectSoundTest, ADelayedPlayWaitsInTheTableAndPlaysOnce)
{
    EffectVolume = 50;
    EXPECT_EQ(PlayEffectSound("se001", 100, 0.25), 1);
    EffectVolume = 100;
    EXPECT_EQ(LiveEffectCount(), 1u);
    UpdateEffects(0.125);
    EXPECT_TRUE(plays.empty());
    UpdateEffects(0.125);
    ASSERT_EQ(plays.size(), 1u) << "due once 0.25 s of frames have passed";
    EXPECT_EQ(plays[0].volume, -5000) << "at the effect volume of its request";
    EXPECT_EQ(LiveEffectCount(), 0u) << "the sound effect ends after its play";
    UpdateEffects(0.125);
    EXPECT_EQ(plays.size(), 1u);
}

TEST_F(EffectSoundTest, TheGuardCountsWhenADelayedSoundIsDue)
{
    PlayEffectSound("se001", 100, 0.125);
    PlayEffectSound("se001", 100, 0.125);
    PlayEffectSound("se002", 100, 0.125);
    UpdateEffects(0.125);
    ASSERT_EQ(plays.size(), 2u) << "two delayed plays of one name due together sound once";
    EXPECT_EQ(file_of(plays[0]), "se001.ogg");
    EXPECT_EQ(file_of(plays[1]), "se002.ogg");
    EXPECT_EQ(LiveEffectCount(), 0u) << "the refused one ends too";
}

TEST_F(EffectSoundTest, ResetAndSilenceCancelDelayedSounds)
{
    PlayEffectSound("se001", 100, 0.125);
    ResetEffects();
    UpdateEffects(0.25);
    EXPECT_TRUE(plays.empty()) << "a reset before it is due cancels it";

    halvex::sound::sound_settings().sound_volume = 0;
    PlayEffectSound("se001", 100, 0.125);
    UpdateEffects(0.25);
    EXPECT_TRUE(plays.empty());
    EXPECT_EQ(LiveEffectCount(), 0u);

    EXPECT_EQ(PlayEffectSound(nullptr, 100, 0.0), 1);
    EXPECT_EQ(PlayEffectSound(nullptr, 100, 0.5), 1);
    EXPECT_EQ(LiveEffectCount(), 0u);
}

} // namespace
