#include "sound/voice_volume.h"

#include "sound/sound_settings.h"

#include <algorithm>
#include <strings.h>

namespace halvex::sound {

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

int read_voice_percent(const std::string& value_name);

} // namespace halvex::sound

int VoiceVolumeFor(const char* name, bool register_name)
{
    using namespace halvex::sound;
    if (name == nullptr || name[0] == '\0') return 0;
    if (name[0] == '_') return 100;
    if (name[0] == '*' || voice_level() <= 0) return 0;
    auto& rows = voice_speakers();
    if (rows.empty()) return 100;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const voice_speaker_t& r) {
        return HALVEX_UNGUARDED(strncasecmp, "until names share one comparison in base")(name, r.prefix.c_str(),
                                                                                         r.prefix.size()) == 0;
    });
    if (row == rows.end()) row = rows.end() - 1;
    if (register_name && std::find(row->registered.begin(), row->registered.end(), name) == row->registered.end())
        row->registered.emplace_back(name);
    if (row->muted) return 0;
    if (row->percent < 0) row->percent = std::clamp(read_voice_percent(row->volume_name), 0, 100);
    return row->percent;
}
