#include "sound/buffer_cache.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "platform/win32/memory.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/volume.h"
#include "sound/wave.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace halvex::sound {
namespace {

struct entry_t {
    bool voice = false; // a voice and an effect may share a name: each folder keeps its own record
    std::string name;   // as first asked for; equal under the name rule to every later ask
    double last_use = 0.0;
    buffer_ptr record;
};

// What a lookup compares: the folder and the name as asked, so that a hit builds no key.
struct lookup_t {
    bool voice;
    std::string_view name;
};

struct cache_t {
    CRITICAL_SECTION lock;
    std::list<entry_t> entries; // insertion order, for the tie-break of the eviction
    struct name_hash {
        std::size_t operator()(const lookup_t& k) const { return names::hash(k.name) ^ std::size_t(k.voice); }
    };
    struct name_equal {
        bool operator()(const lookup_t& a, const lookup_t& b) const
        {
            return a.voice == b.voice && names::equal(a.name, b.name);
        }
    };
    // Keys view their entry's own name.
    std::unordered_map<lookup_t, std::list<entry_t>::iterator, name_hash, name_equal> index;
};

cache_t& cache()
{
    static cache_t c;
    return c;
}

void evict_oldest(cache_t& c)
{
    auto oldest = c.entries.begin();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->last_use < oldest->last_use) oldest = it;
    c.index.erase(lookup_t{oldest->voice, oldest->name});
    c.entries.erase(oldest);
}

struct log_silencer {
    bool saved = log_enabled;
    log_silencer() { log_enabled = false; }
    ~log_silencer() { log_enabled = saved; }
};

sound_ptr make_buffer(const buffer_t& b, DWORD flags, float pan, int level, float gain)
{
    if (direct_sound == nullptr) return nullptr;
    DSSound* s = nullptr;
    if (FAILED(DirectSound::CreateOneShotBuffer(&s, flags, b.format, b.data, DWORD(b.size)))) return nullptr;
    if (pan != 0.0f && s->buffer != nullptr) s->buffer->SetPan(pan_to_ds_pan(pan));
    s->group = b.folder == 2 ? sound_group_voices : sound_group_effects;
    const int base = level - 10000;
    const int volume = gain != 1.0f ? apply_volume_centibel(base, gain) : base;
    if (volume != s->volume) {
        s->volume = volume;
        s->WriteEffectiveVolume();
    }
    return sound_ptr(s, [](DSSound*) {}); // the creation reference travels with the start
}

} // namespace

int pan_to_ds_pan(float pan)
{
    if (pan <= -1.0f) return -10000;
    if (pan >= 1.0f) return 10000;
    if (pan < 0.0f) return std::clamp(int(std::trunc(3320.0 * std::log10(1.0 + pan))), -10000, 0);
    if (pan > 0.0f) return std::clamp(int(std::trunc(-3320.0 * std::log10(1.0 - pan))), 0, 10000);
    return 0;
}

buffer_t::~buffer_t()
{
    if (data != nullptr) LocalFree(data);
}

bool buffer_t::refresh_gain(float gain)
{
    gain_key = gain;
    effective_gain = 0.0f;
    if (folder == 1) {
        if (gain > 0.0f && sound_effect_level() > 0 && !name.empty()) effective_gain = gain;
    } else if (folder == 2) {
        if (gain > 0.0f && voice_level() > 0 && !name.empty()) {
            const int percent = VoiceVolumeFor(name.c_str(), register_speaker != 0);
            if (percent > 0) effective_gain = float(percent) * gain / 100.0f;
        }
    }
    return effective_gain > 0.0f;
}

bool buffer_t::play(float gain, float pan, int level, collector_t* collector)
{
    if (data == nullptr) return false;
    if (gain != gain_key) effective_gain = std::numeric_limits<float>::quiet_NaN();
    if (std::isnan(effective_gain)) refresh_gain(gain);
    if (!(effective_gain > 0.0f)) return false;
    const DWORD flags = DSBCAPS_CTRLVOLUME | (pan != 0.0f ? DSBCAPS_CTRLPAN : 0);
    const bool doubled = effective_gain > 1.0f;
    const float each = doubled ? effective_gain / 2.0f : effective_gain;
    bool made = false, started = false;
    for (int i = 0; i < (doubled ? 2 : 1); ++i) {
        sound_ptr s = make_buffer(*this, flags, pan, level, each);
        if (!s) continue;
        made = true;
        DSSound* raw = s.get();
        // The start owns the creation reference and drops it when the sound has ended;
        // a collector holds one of its own, so the sound always plays to its end.
        if (collector != nullptr) raw->AddRef();
        const bool ok = SUCCEEDED(raw->PlayAndRelease());
        started |= ok;
        if (collector == nullptr) continue;
        if (ok)
            collector->push_back(sound_ptr(raw, smart_ptr::t_releaser_t<DSSound>()));
        else
            raw->Release();
    }
    if (collector != nullptr && !doubled) return made;
    return started;
}

buffer_ptr get_buffer(int folder, const char* name, BYTE register_speaker)
{
    if (name == nullptr || name[0] == '\0') return nullptr;
    auto& c = cache();
    critical_section_lock lock(c.lock);
    auto found = c.index.find(lookup_t{folder == 2, name});
    if (found == c.index.end()) {
        c.entries.push_back({folder == 2, std::string(name), 0.0, nullptr});
        const entry_t& made = c.entries.back();
        found = c.index.emplace(lookup_t{made.voice, made.name}, std::prev(c.entries.end())).first;
    }
    entry_t& entry = *found->second;
    if (entry.record) {
        entry.last_use = now_seconds();
        return entry.record;
    }
    auto record = std::make_shared<buffer_t>();
    const auto& settings = sound_settings();
    const float load_gain = folder == 2 && settings.voice_power ? settings.voice_boost : 1.0f;
    {
        log_silencer quiet;
        const char* path =
            ResourcePath(resource_path_table, folder == 2 ? resource_kind::voice : resource_kind::sound, name);
        if (direct_sound != nullptr) {
            record->size = path != nullptr
                               ? int(DirectSound::LoadWaveData(path, &record->format, &record->data, 0, load_gain))
                               : 0;
        } else {
            record->size = E_FAIL;
        }
    }
    if (record->size == 0) return nullptr;
    record->name = halvex::string_t(name);
    record->folder = folder;
    record->register_speaker = register_speaker;
    record->length = record->format.nAvgBytesPerSec != 0 ? double(record->size) / record->format.nAvgBytesPerSec
                                                         : std::numeric_limits<double>::min();
    entry.last_use = now_seconds();
    entry.record = record;
    if (c.entries.size() > buffer_cache_limit) evict_oldest(c);
    return record;
}

buffer_ptr play_voice_file(int folder, const char* name, BYTE register_speaker, float gain, float pan,
                           collector_t* collector)
{
    auto record = get_buffer(folder, name, register_speaker);
    if (record && record->play(gain, pan, voice_level(), collector)) return record;
    return nullptr;
}

void set_sound_volume(const collector_t& sounds, float gain)
{
    const int volume = apply_volume_centibel(voice_level() - 10000, gain);
    critical_section_lock lock(sound_lock);
    for (const auto& s : sounds)
        if (s) s->SetVolume(volume);
}

void sound_voice_destroy(sound_ptr& sound)
{
    if (!sound) return;
    {
        critical_section_lock lock(sound_lock);
        sound->Stop();
    }
    sound.reset();
}

std::size_t buffer_cache_size()
{
    auto& c = cache();
    critical_section_lock lock(c.lock);
    return c.entries.size();
}

void clear_buffer_cache()
{
    auto& c = cache();
    critical_section_lock lock(c.lock);
    c.index.clear();
    c.entries.clear();
    clear_wave_cache();
}

} // namespace halvex::sound

halvex::sound::buffer_ptr play_se(const char* name, float gain, float pan, halvex::sound::collector_t* collector)
{
    using namespace halvex::sound;
    if (name == nullptr) return nullptr;
    int folder = 1;
    if (name[0] == '*') {
        folder = 2;
        ++name;
    }
    const int level = sound_effect_level();
    if (gain <= 0.0f || level < 1 || name[0] == '\0') return nullptr;
    auto record = get_buffer(folder, name, 0);
    if (record && record->play(gain, pan, level, collector)) return record;
    return nullptr;
}
