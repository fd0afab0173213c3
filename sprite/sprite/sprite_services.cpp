#include "sprite/sprite/sprite_services.h"

#include "app/settings.h"
#include "base/path.h"
#include "base/seams.h"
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

} // namespace

// A shared texture, made with the wanted mip levels; the global level count is restored
// afterwards, also on failure.
HRESULT real_services_t::load_texture(const char* path, int mip_levels, D3DTexture** out)
{
    const int saved = texture_mip_levels;
    texture_mip_levels = mip_levels;
    const HRESULT hr = D3D_LoadTexture(path, out, 0, 0, mip_levels);
    texture_mip_levels = saved;
    return hr;
}

void real_services_t::release_texture(D3DTexture* texture)
{
    texture->Release();
}

// The scene camera and the application's depth range, depth offset and pixel scale.
const scene_projection_t* real_services_t::scene()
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

std::string real_services_t::sprite_path(const char* name)
{
    return resource(resource_kind::sprite, name);
}
std::string real_services_t::sound_path(const char* name)
{
    return resource(resource_kind::sound, name);
}
bool real_services_t::mipmap_enabled()
{
    return app::shell_settings().MipMap != 0;
}

// A buffer with volume control in software memory, while there is a sound device.
DSSound* real_services_t::load_sound(const char* path)
{
    if (!direct_sound) return nullptr;
    DSSound* sound = nullptr;
    if (FAILED(DirectSound::CreateWaveBuffer(path, &sound, DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE, 0, 1.0f)))
        return nullptr;
    return sound;
}

void real_services_t::release_sound(DSSound* sound)
{
    sound->Release();
}

// Once from the current position, not looping; the volume is written only when it changed.
void real_services_t::play_sound(DSSound* sound, int attenuation)
{
    sound->SetVolume(attenuation);
    if (sound->buffer) sound->buffer->Play(0, 0, 0);
}

namespace {
real_services_t real_services;
seams::slot_t<services_t> services_slot(real_services);
} // namespace

void set_sprite_services(services_t* services)
{
    services_slot.install("set_sprite_services", services);
}

services_t& services()
{
    return *services_slot;
}

void reset_services()
{
    set_sprite_services(nullptr);
}

} // namespace halvex::sprite
