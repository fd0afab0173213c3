#pragma once
// Per-speaker voice volume. The scenario owns the speaker table; until it installs its own,
// one row covers every name.
#include <string>
#include <vector>

namespace halvex::sound {

struct voice_speaker_t {
    std::string prefix;      // matched against the start of a name without case
    std::string volume_name; // value under the settings subkey "voice" ("female", "male")
    bool muted = false;
    int percent = -1; // read once from the settings; -1 = not read yet
    std::vector<std::string> registered;
};

void set_voice_speakers(std::vector<voice_speaker_t> rows);
std::vector<voice_speaker_t>& voice_speakers();

} // namespace halvex::sound

// The voice volume percent (0..100) of the speaker that the name belongs to.
int VoiceVolumeFor(const char* name, bool register_name);
