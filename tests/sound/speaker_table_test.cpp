// The speaker table: rows by name prefix, their settings words and the gender switches.
#include "base/registry.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"

#include <gtest/gtest.h>

namespace {

using halvex::sound::voice_speakers;

class SpeakerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
        halvex::sound::sound_settings() = {};
    }
    void TearDown() override
    {
        clear();
        halvex::sound::voice_gender_switches() = {};
        halvex::sound::set_voice_speakers({halvex::sound::voice_speaker_t{}});
        voice_speakers()[0].volume_name = "female";
    }
    static void clear()
    {
        for (const char* name : {"male", "female", "MENS", "VARNE", "KELMOR", "LADIES", "S_VARNE"})
            registry_delete_value(HKEY_CURRENT_USER, "voice", name);
    }
};

TEST_F(SpeakerTable, NamesFindTheirRowsByPrefixWithoutCase)
{
    ReadVoiceSettings();
    ASSERT_EQ(voice_speakers().size(), 5u);
    EXPECT_EQ(voice_speakers()[0].prefix, "Me");
    struct row_t {
        const char* name;
        std::size_t row;
    };
    for (const row_t& r : {row_t{"Me_001", 0}, {"VA_12", 1}, {"ke01", 2}, {"Lady", 3}, {"zz01", 4}, {"M", 4}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(halvex::sound::voice_speaker_row(r.name), r.row);
    }
}

TEST_F(SpeakerTable, TheGenderSwitchesSilenceTheirRows)
{
    struct case_t {
        const char* why;
        DWORD male;
        DWORD female;
        int expected[5]; // rows 0..4
    };
    const char* voices[5] = {"Me01", "Va01", "Ke01", "La01", "xx01"};
    const case_t cases[] = {
        {"both on", 1, 1, {100, 100, 100, 100, 100}},
        {"female off: rows 1 to 3", 1, 0, {100, 0, 0, 0, 100}},
        {"male off: row 0 and the end row", 0, 1, {0, 100, 100, 100, 0}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.why);
        registry_write_dword(c.male, "voice", "male");
        registry_write_dword(c.female, "voice", "female");
        ReadVoiceSettings();
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(VoiceVolumeFor(voices[row], false), c.expected[row]) << voices[row];
        // Rows that were never stored read the switch again at their first use.
        clear();
        registry_write_dword(c.male, "voice", "male");
        registry_write_dword(c.female, "voice", "female");
        halvex::sound::set_voice_speakers(halvex::sound::speaker_table());
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(VoiceVolumeFor(voices[row], false), c.expected[row]) << voices[row] << " at first use";
        clear();
    }
}

TEST_F(SpeakerTable, RowWordsVolumesAndNameMarks)
{
    registry_write_dword(40, "voice", "VARNE");
    registry_write_dword(70 | halvex::sound::speaker_off_bit, "voice", "KELMOR");
    ReadVoiceSettings();
    EXPECT_EQ(VoiceVolumeFor("Va01", false), 40);
    EXPECT_EQ(VoiceVolumeFor("Ke01", false), 0) << "a speaker switched off";
    EXPECT_EQ(VoiceVolumeFor("_Va01", false), 100) << "'_' plays at full volume";
    EXPECT_EQ(VoiceVolumeFor("*Va01", false), 0) << "'*' is silent";
    EXPECT_EQ(VoiceVolumeFor("", false), 0);

    // A row without a stored word plays at 100 and stores that word.
    EXPECT_FALSE(registry_value_exists("voice", "MENS"));
    EXPECT_EQ(VoiceVolumeFor("Me01", false), 100);
    EXPECT_EQ(registry_read_dword("voice", "MENS"), 100u);

    halvex::sound::sound_settings().voice_mute = true;
    EXPECT_EQ(VoiceVolumeFor("Va01", false), 0) << "the voice level gives no gain";
    halvex::sound::sound_settings().voice_mute = false;

    SetSpeakerSetting(1, 250, true);
    EXPECT_EQ(VoiceVolumeFor("Va01", false), 100) << "clamped to 100";
    SetSpeakerSetting(1, 30, false);
    EXPECT_EQ(VoiceVolumeFor("Va01", false), 0);
    SetSpeakerSetting(2, 30, true);
    EXPECT_EQ(VoiceVolumeFor("Ke01", false), 30) << "switched on again";
    SetSpeakerSetting(9, 30, true); // no such row: nothing changes
}

TEST_F(SpeakerTable, RememberedNamesAreTheSampleOfTheirRow)
{
    ReadVoiceSettings();
    auto& names = halvex::sound::voice_sample_names();
    VoiceVolumeFor("Ke_07", true);
    VoiceVolumeFor("Ke_08", false);
    EXPECT_EQ(names[2], "Ke_07");
    VoiceVolumeFor("Va_02", true);
    EXPECT_EQ(names[1], "Va_02");
}

} // namespace
