#include "sound/voice_volume.h"

#include "base/name.h"
#include "base/registry.h"
#include "sound/sound_settings.h"

#include <algorithm>

namespace halvex::sound {

namespace {

bool read_switch(const char* name)
{
    return registry_read_default<DWORD>("voice", name, 1) != 0;
}

bool gender_on(const voice_speaker_t& row)
{
    const auto& s = voice_gender_switches();
    return row.female ? s.female : s.male;
}

} // namespace

std::uint32_t voice_speaker_t::word() const
{
    return std::uint32_t(std::clamp(percent, 0, 100)) | (muted ? speaker_off_bit : 0u) |
           (gender_off ? gender_off_bit : 0u);
}

void voice_speaker_t::set_word(std::uint32_t word)
{
    percent = std::min(int(word & 0xFFFF), 100);
    muted = (word & speaker_off_bit) != 0;
    gender_off = (word & gender_off_bit) != 0;
}

std::vector<voice_speaker_t> speaker_table()
{
    struct fixed_t {
        const char* value;
        bool female;
    };
    static const fixed_t fixed[] = {{"MENS", false}, {"VARNE", true}, {"KELMOR", true}, {"LADIES", true}};
    std::vector<voice_speaker_t> rows;
    for (const fixed_t& f : fixed) {
        voice_speaker_t row;
        row.volume_name = f.value;
        row.prefix = {f.value[0], char(f.value[1] - 'A' + 'a')};
        row.female = f.female;
        rows.push_back(std::move(row));
    }
    rows.emplace_back(); // the end row: no prefix, no value, the male switch
    return rows;
}

std::vector<voice_speaker_t>& voice_speakers()
{
    static std::vector<voice_speaker_t> rows = [] {
        voice_speaker_t all;
        all.volume_name = "female";
        return std::vector<voice_speaker_t>{all};
    }();
    return rows;
}

void set_voice_speakers(std::vector<voice_speaker_t> rows)
{
    voice_speakers() = std::move(rows);
}

std::size_t voice_speaker_row(const char* name)
{
    const auto& rows = voice_speakers();
    if (rows.empty()) return 0;
    if (name == nullptr) return rows.size() - 1;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const voice_speaker_t& r) { return halvex::names::starts_with(name, r.prefix); });
    return row == rows.end() ? rows.size() - 1 : std::size_t(row - rows.begin());
}

voice_gender_switches_t& voice_gender_switches()
{
    static voice_gender_switches_t switches;
    return switches;
}

std::map<int, std::string>& voice_sample_names()
{
    static std::map<int, std::string> names = [] {
        std::map<int, std::string> read;
        const auto& rows = voice_speakers();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].volume_name.empty()) continue;
            char text[256] = {};
            DWORD type = 0, size = 0;
            const std::string value = "S_" + rows[i].volume_name;
            if (registry_read_value(HKEY_CURRENT_USER, "voice", value.c_str(), &type, text, sizeof text - 1, &size) &&
                type == REG_SZ)
                read[int(i)] = text;
        }
        return read;
    }();
    return names;
}

} // namespace halvex::sound

int VoiceVolumeFor(const char* name, bool register_name)
{
    using namespace halvex::sound;
    if (name == nullptr || name[0] == '\0') return 0;
    if (name[0] == '_') return 100;
    auto& rows = voice_speakers();
    if (rows.empty()) return name[0] == '*' || voice_level() <= 0 ? 0 : 100;
    const std::size_t index = voice_speaker_row(name);
    voice_speaker_t& row = rows[index];
    if (register_name) {
        if (std::find(row.registered.begin(), row.registered.end(), name) == row.registered.end())
            row.registered.emplace_back(name);
        voice_sample_names()[int(index)] = name;
    }
    if (row.percent < 0) {
        // A row never set by the user: full volume, off only with its gender.
        row.percent = 100;
        row.gender_off = !read_switch(row.female ? "female" : "male");
        if (!row.volume_name.empty()) registry_write_dword(row.word(), "voice", row.volume_name.c_str());
    }
    if (voice_level() <= 0 || name[0] == '*' || row.muted || row.gender_off) return 0;
    return row.percent;
}

void ReadVoiceSettings()
{
    using namespace halvex::sound;
    auto& switches = voice_gender_switches();
    switches.male = read_switch("male");
    switches.female = read_switch("female");
    set_voice_speakers(speaker_table());
    for (voice_speaker_t& row : voice_speakers()) {
        DWORD word = 0;
        if (!row.volume_name.empty() && registry_read_dword("voice", row.volume_name.c_str(), word)) row.set_word(word);
        row.gender_off = !gender_on(row);
    }
}

void SetSpeakerSetting(int row, int volume, bool enabled)
{
    using namespace halvex::sound;
    auto& rows = voice_speakers();
    if (row < 0 || std::size_t(row) >= rows.size()) return;
    voice_speaker_t& r = rows[std::size_t(row)];
    r.percent = std::clamp(volume, 0, 100);
    r.muted = !enabled;
    r.gender_off = !gender_on(r);
}
