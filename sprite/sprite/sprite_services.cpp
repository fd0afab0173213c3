#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>

#include "base/path.h"
#include "sound/device.h"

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

// A buffer with volume control in software memory, while there is a sound device.
DSSound* default_load_sound(const char* path)
{
    if (!direct_sound) return nullptr;
    DSSound* sound = nullptr;
    if (FAILED(DirectSound::CreateWaveBuffer(path, &sound, DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE, 0, 1.0f)))
        return nullptr;
    return sound;
}

void default_release_sound(DSSound* sound) { sound->Release(); }

// Once from the current position, not looping; the volume is written only when it changed.
void default_play_sound(DSSound* sound, int attenuation)
{
    sound->SetVolume(attenuation);
    if (sound->buffer) sound->buffer->Play(0, 0, 0);
}

services_t make_defaults()
{
    services_t s;
    s.sprite_path = default_sprite_path;
    s.sound_path = default_sound_path;
    s.mipmap_enabled = default_mipmap;
    s.load_sound = default_load_sound;
    s.release_sound = default_release_sound;
    s.play_sound = default_play_sound;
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

