#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>

#include "base/path.h"

int current_sound_effect_volume = 10000;

namespace halvex::sprite {
namespace {

// Sprite files are resource kind 6 ("sprite\%s", ".spr"), sounds kind 9 ("sound\%s", ".ogg",
// falling back to ".wav").
std::string resource(int kind, const char* name)
{
    const char* path = ResourcePath(resource_path_table, kind, name ? name : "");
    return path ? std::string(path) : std::string();
}

std::string default_sprite_path(const char* name) { return resource(6, name); }
std::string default_sound_path(const char* name) { return resource(9, name); }
bool default_mipmap() { return true; }

int default_volume_to_gain(int level)
{
    if (level <= 0) return 0;
    return std::min(level, 10000);
}

services_t make_defaults()
{
    services_t s;
    s.sprite_path = default_sprite_path;
    s.sound_path = default_sound_path;
    s.mipmap_enabled = default_mipmap;
    s.volume_to_gain = default_volume_to_gain;
    return s;
}

}  // namespace

services_t& services()
{
    static services_t table = make_defaults();
    return table;
}

void reset_services() { services() = make_defaults(); }

}  // namespace halvex::sprite

namespace {
double level_gain(int level)
{
    if (level <= 0) return 0.0;
    return std::min(1.0, std::pow(10.0, (level - 10000) / 3320.0));
}
}  // namespace

int sound_effect_volume(int sound_volume, int master_volume, bool muted)
{
    const double gain = muted ? 0.0 : level_gain(sound_volume) * level_gain(master_volume);
    int level = 0;
    if (gain > 0.0) level = int(std::lround(10000.0 + 3320.0 * std::log10(gain)));
    current_sound_effect_volume = std::clamp(level, 0, 10000);
    return current_sound_effect_volume;
}
