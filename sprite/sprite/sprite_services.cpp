#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>

int current_sound_effect_volume = 10000;

namespace halvex::sprite {
namespace {

// "<folder>\<name>" with the default extension when the name has none.
std::string resource_name(const char* folder, const char* name, const char* extension)
{
    std::string path = name ? name : "";
    const std::size_t slash = path.find_last_of('\\');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += extension;
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 2 && path[1] == ':'));
    return absolute ? path : std::string(folder) + path;
}

std::string default_sprite_path(const char* name) { return resource_name("sprite\\", name, ".spr"); }
std::string default_sound_path(const char* name) { return resource_name("sound\\", name, ".ogg"); }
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
