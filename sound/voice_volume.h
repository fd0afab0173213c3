#pragma once
// Per-speaker voice volume. Until ReadVoiceSettings installs the speaker table at start-up,
// one row covers every name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace halvex::sound {

// A speaker row. Its settings word (kept under the row's value name in the subkey "voice"):
// bits 0-15 the volume 0..100, speaker_off_bit, gender_off_bit.
struct voice_speaker_t {
    std::string prefix;      // matched against the start of a name without case; "" matches all
    std::string volume_name; // value under the settings subkey "voice"
    bool female = false;     // follows the "female" switch, else the "male" one
    bool muted = false;      // switched off by the user
    bool gender_off = false; // its gender's switch is off
    int percent = -1;        // -1 = not read yet (becomes 100 at first use)
    std::vector<std::string> registered;

    std::uint32_t word() const;
    void set_word(std::uint32_t word);
};

constexpr std::uint32_t speaker_off_bit = 0x10000;
constexpr std::uint32_t gender_off_bit = 0x20000;

// The fixed table: "Me", "Va", "Ke", "La" (the first two letters of the value names) and the
// end row that takes every other name.
std::vector<voice_speaker_t> speaker_table();

void set_voice_speakers(std::vector<voice_speaker_t> rows);
std::vector<voice_speaker_t>& voice_speakers();
// The row a name belongs to: the first whose prefix matches, else the last.
std::size_t voice_speaker_row(const char* name);

// The "male" and "female" switches of the subkey "voice" (on by default).
struct voice_gender_switches_t {
    bool male = true;
    bool female = true;
};
voice_gender_switches_t& voice_gender_switches();

// The last name seen for each row, first read from the values "S_<value name>".
std::map<int, std::string>& voice_sample_names();

} // namespace halvex::sound

// The voice volume percent (0..100) of the speaker that the name belongs to.
int VoiceVolumeFor(const char* name, bool register_name);
// Start-up: installs the speaker table and reads the switches and every row's word.
void ReadVoiceSettings();
// From the settings dialog: the row's volume (clamped to 0..100) and its on switch.
void SetSpeakerSetting(int row, int volume, bool enabled);
