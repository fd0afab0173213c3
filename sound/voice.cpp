#include "sound/voice.h"

#include "base/log.h"
#include "base/random.h"
#include "hvlib/fld/fld.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace halvex::sound {
namespace {

using voice_fld_t = halvex::fld_t<voiceinf_t, voiceinf_t::fld_less, halvex::fld_detail::no_operate>;

struct voice_table_t {
    voice_fld_t records{"btVoice"};
    std::mutex lock;             // over the priority table
    std::vector<int> priorities; // by group; built at the first choice among several
};

voice_table_t& table()
{
    static voice_table_t t;
    return t;
}

// The sound module's one generator, seeded once at start-up from the shared seed source.
xorshift32_t& generator()
{
    static xorshift32_t g = [] {
        xorshift32_t seeded;
        random_state_seed32(seeded.state);
        return seeded;
    }();
    return g;
}

void build_priorities(voice_table_t& t)
{
    int largest = -1;
    for (auto& r : t.records)
        largest = std::max(largest, r.group());
    t.priorities.assign(std::size_t(largest + 1), 0);
    std::vector<bool> seen(t.priorities.size(), false);
    for (auto& r : t.records) {
        const int g = r.group();
        if (r.speaker() != 0 || g < 0 || seen[std::size_t(g)]) continue;
        seen[std::size_t(g)] = true; // the first header in key order wins, as lookups do
        t.priorities[std::size_t(g)] = r.priority;
    }
}

// A name that starts with '*' is played from the sound folder without it.
buffer_ptr play_name(const char* name, const voiceinf_t& record, float gain, float pan, collector_t* collector)
{
    const int folder = name[0] == '*' ? 1 : 2;
    if (folder == 1) ++name;
    return play_voice_file(folder, name, record.flags & 1, gain, pan, collector);
}

bool voices_audible(float gain)
{
    return gain > 0.0f && voice_level() > 0;
}

voice_result_t result_of(const voiceinf_t& record, buffer_ptr played)
{
    return {std::move(played), record.speaker(), record.variant(), record.group()};
}

} // namespace

int sound_random_below(int n)
{
    return int(uniform_below(generator(), std::uint64_t(std::max(n, 1))));
}

void seed_sound_random(std::uint32_t seed)
{
    generator().state = seed != 0 ? seed : 2463534242u;
}

const voiceinf_t* find_voiceinf(std::uint32_t key)
{
    auto& records = table().records;
    records.ensure_loaded();
    voiceinf_t probe{};
    probe.key = key;
    auto it = std::lower_bound(records.begin(), records.end(), probe, voiceinf_t::fld_less());
    return it != records.end() && it->key == key ? &*it : nullptr;
}

const voiceinf_t* find_voiceinf(int speaker, int variant, int group)
{
    return find_voiceinf(voice_t{speaker, variant, group}.key());
}

int group_priority(int group)
{
    auto& t = table();
    std::lock_guard lock(t.lock);
    // A group outside the table (a negative one included) has no header: priority 0.
    if (group < 0 || std::size_t(group) >= t.priorities.size()) return 0;
    return t.priorities[std::size_t(group)];
}

void reset_voice_table()
{
    auto& t = table();
    t.records.unload();
    std::lock_guard lock(t.lock);
    t.priorities.clear();
}

bool voice_record_playable(const voiceinf_t& record, float gain)
{
    const char* name = record.names[0];
    const bool sound_folder = name[0] == '*';
    if (sound_folder) ++name;
    if (!voices_audible(gain) || name[0] == '\0') return false;
    if (sound_folder) return true;
    const int percent = VoiceVolumeFor(name, (record.flags & 1) != 0);
    return percent > 0 && gain * float(percent) / 100.0f > 0.0f;
}

buffer_ptr play_voice_record(const voiceinf_t& record, float gain, float pan, collector_t* collector)
{
    if (!voice_record_playable(record, gain)) return nullptr;
    int count = 0;
    for (int n = 2; n >= 1; --n) {
        if (record.names[n][0] == '\0') continue;
        if (count == 0) count = n + 1;
        if (sound_random_below(count) == 0) continue;
        if (auto played = play_name(record.names[n], record, gain, pan, collector)) return played;
    }
    return play_name(record.names[0], record, gain, pan, collector);
}

buffer_ptr play_voice_request(const voice_t& candidate, float gain, float pan, collector_t* collector)
{
    if ((candidate.speaker & 0xFFFF) == 0 || (candidate.group & 0xFF) == 0 || !voices_audible(gain)) return nullptr;
    const voiceinf_t* record = find_voiceinf(candidate.key());
    return record != nullptr ? play_voice_record(*record, gain, pan, collector) : nullptr;
}

voice_result_t play_voice_choice(const std::vector<voice_t>& candidates, float gain, float pan, collector_t* collector)
{
    if (candidates.empty()) return {};
    if (candidates.size() == 1) {
        const auto& c = candidates.front();
        return {play_voice_request(c, gain, pan, collector), c.speaker, c.variant, c.group};
    }
    if (!voices_audible(gain)) return {};
    std::vector<const voiceinf_t*> found;
    for (const auto& c : candidates)
        if (const voiceinf_t* r = find_voiceinf(c.key())) found.push_back(r);
    if (found.empty()) return {};
    if (found.size() == 1) return result_of(*found[0], play_voice_record(*found[0], gain, pan, collector));
    {
        auto& t = table();
        std::lock_guard lock(t.lock);
        if (t.priorities.empty()) build_priorities(t);
    }
    for (std::size_t i = 1; i < found.size(); ++i) {
        const std::size_t j = std::size_t(sound_random_below(int(i + 1)));
        if (j != i) std::swap(found[i], found[j]);
    }
    std::sort(found.begin(), found.end(), [](const voiceinf_t* a, const voiceinf_t* b) {
        return group_priority(a->group()) < group_priority(b->group());
    });
    for (const voiceinf_t* r : found)
        if (auto played = play_voice_record(*r, gain, pan, collector)) return result_of(*r, std::move(played));
    return {};
}

} // namespace halvex::sound
