#include "sound/volume_limit.h"

#include "sound/device.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/volume.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace halvex::sound {

namespace {

struct limit_entry_t {
    volume_class_t volume_class;
    double value;
};

struct limit_table_t {
    std::map<std::uint32_t, limit_entry_t> entries;
    std::uint32_t next_id = 1;
    bool changed = false;
    int last_music = 10000;
};

// Guarded by sound_lock.
limit_table_t& limit_table()
{
    static limit_table_t t;
    return t;
}

// The sound effects' level is cached for the sprites: it follows the table.
void limits_changed(limit_table_t& t)
{
    t.changed = true;
    refresh_sound_levels();
}

} // namespace

volume_limit_t::volume_limit_t(volume_class_t volume_class) : class_(volume_class)
{
    critical_section_lock lock(sound_lock);
    auto& t = limit_table();
    id_ = t.next_id++;
    if (id_ == 0) id_ = t.next_id++; // 0 marks no entry
    t.entries[id_] = {class_, value_};
}

volume_limit_t::~volume_limit_t()
{
    critical_section_lock lock(sound_lock);
    auto& t = limit_table();
    if (t.entries.erase(id_)) limits_changed(t);
}

void volume_limit_t::set(double value)
{
    if (value == value_) return;
    value_ = value;
    if (std::isnan(value)) return;
    const double clamped = std::clamp(value, 0.0, 1.0);
    critical_section_lock lock(sound_lock);
    auto& t = limit_table();
    auto found = t.entries.find(id_);
    if (found == t.entries.end() || found->second.value == clamped) return;
    found->second.value = clamped;
    limits_changed(t);
}

double volume_limit(volume_class_t volume_class)
{
    critical_section_lock lock(sound_lock);
    double smallest = 1.0;
    for (const auto& [id, entry] : limit_table().entries)
        if (entry.volume_class == volume_class) smallest = std::min(smallest, entry.value);
    return smallest;
}

bool take_volume_limits_changed()
{
    critical_section_lock lock(sound_lock);
    return std::exchange(limit_table().changed, false);
}

int effective_volume(volume_class_t volume_class)
{
    const auto& s = sound_settings();
    int level = 0;
    if (volume_class == volume_class_t::music)
        level = s.music_mute ? 0 : s.music_volume;
    else
        level = s.sound_mute ? 0 : s.sound_volume;
    return int(std::lround(level * volume_limit(volume_class)));
}

int send_music_volume()
{
    const int level = effective_volume(volume_class_t::music);
    {
        critical_section_lock lock(sound_lock);
        limit_table().last_music = level;
    }
    SendMusicMessage(music_level_message, WPARAM(level), 0);
    return level;
}

int last_music_volume()
{
    critical_section_lock lock(sound_lock);
    return limit_table().last_music;
}

} // namespace halvex::sound
