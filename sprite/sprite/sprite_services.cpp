#include "sprite/sprite/sprite_services.h"

#include "app/settings.h"
#include "base/path.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "sound/device.h"

#include <algorithm>
#include <cmath>

namespace halvex::sprite {
namespace {

std::string resource(int kind, const char* name)
{
    const char* path = ResourcePath(resource_path_table, kind, name ? name : "");
    return path ? std::string(path) : std::string();
}

// A shared texture, made with the wanted mip levels; the global level count is restored
// afterwards, also on failure.
HRESULT default_load_texture(const char* path, int mip_levels, D3DTexture** out)
{
    const int saved = texture_mip_levels;
    texture_mip_levels = mip_levels;
    const HRESULT hr = D3D_LoadTexture(path, out, 0, 0, mip_levels);
    texture_mip_levels = saved;
    return hr;
}

void default_release_texture(D3DTexture* texture)
{
    texture->Release();
}

// The scene camera and the application's depth range, depth offset and pixel scale.
const scene_projection_t* default_scene()
{
    static scene_projection_t projection;
    const D3DApplication* app = d3d_application();
    if (!app) return nullptr;
    projection.view_projection_screen = scene_camera.screen;
    projection.eye = scene_camera.eye;
    projection.near_bound = app->depth_near;
    projection.far_bound = app->depth_far;
    projection.depth_offset = app->depth_offset;
    projection.pixel_scale = app->pixel_scale;
    projection.screen_to_world = scene_camera.has_inverse ? &scene_camera.screen_to_world : nullptr;
    return &projection;
}

std::string default_sprite_path(const char* name)
{
    return resource(resource_kind::sprite, name);
}
std::string default_sound_path(const char* name)
{
    return resource(resource_kind::sound, name);
}
bool default_mipmap()
{
    return app::shell_settings().MipMap != 0;
}

// A buffer with volume control in software memory, while there is a sound device.
DSSound* default_load_sound(const char* path)
{
    if (!direct_sound) return nullptr;
    DSSound* sound = nullptr;
    if (FAILED(DirectSound::CreateWaveBuffer(path, &sound, DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE, 0, 1.0f)))
        return nullptr;
    return sound;
}

void default_release_sound(DSSound* sound)
{
    sound->Release();
}

// Once from the current position, not looping; the volume is written only when it changed.
void default_play_sound(DSSound* sound, int attenuation)
{
    sound->SetVolume(attenuation);
    if (sound->buffer) sound->buffer->Play(0, 0, 0);
}

services_t make_defaults()
{
    services_t s;
    s.load_texture = default_load_texture;
    s.release_texture = default_release_texture;
    s.scene = default_scene;
    s.sprite_path = default_sprite_path;
    s.sound_path = default_sound_path;
    s.mipmap_enabled = default_mipmap;
    s.load_sound = default_load_sound;
    s.release_sound = default_release_sound;
    s.play_sound = default_play_sound;
    return s;
}

} // namespace

services_t& services()
{
    static services_t table = make_defaults();
    return table;
}

void reset_services()
{
    services() = make_defaults();
}

} // namespace halvex::sprite
