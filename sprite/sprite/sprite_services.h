#pragma once
// What the sprite files and the sprite player need of the graphics and sound layers and of
// the settings, behind one seam. The program keeps the real layers; a test installs its own
// through set_sprite_services to run the player without a device.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"
#include "platform/win32/types.h"

#include <string>

struct D3DTexture;
class DSSound;

namespace halvex::sprite {

// What drawing in the 3-D scene reads of the graphics layer's camera.
struct scene_projection_t {
    D3DXMATRIX view_projection_screen; // a world point to screen pixels, with w
    D3DXVECTOR3 eye;
    float near_bound = 0.0f; // cells whose z / w falls outside are skipped
    float far_bound = 1.0f;
    D3DXVECTOR3 depth_offset{0, 0, 0}; // D, subtracted from the anchor scaled by the z scale
    float pixel_scale = 1.0f;          // screen pixels per world unit at w = 1
    const D3DXMATRIX* screen_to_world = nullptr;
};

class services_t {
public:
    // Loads a texture shared through the texture cache with the given mip levels. Negative
    // and no texture on failure (the loader logs its own error).
    virtual HRESULT load_texture(const char* path, int mip_levels, D3DTexture** out) = 0;
    virtual void release_texture(D3DTexture* texture) = 0;
    // Loads a sound file into a buffer with volume control; null when it cannot be loaded or
    // there is no sound device.
    virtual DSSound* load_sound(const char* path) = 0;
    // Drops one reference of the buffer (destroyed at zero).
    virtual void release_sound(DSSound* sound) = 0;
    // Plays the buffer once from its position; `attenuation` is in hundredths of a decibel.
    virtual void play_sound(DSSound* sound, int attenuation) = 0;
    // The resolved path of a sprite file (resource_kind::sprite) or a sound (resource_kind::sound) for a name.
    virtual std::string sprite_path(const char* name) = 0;
    virtual std::string sound_path(const char* name) = 0;
    // The "MipMap" setting.
    virtual bool mipmap_enabled() = 0;
    // The camera of the 3-D scene; null when there is none.
    virtual const scene_projection_t* scene() = 0;

protected:
    ~services_t() = default;
};

// The real layers: the texture cache, the sound device, the resource paths, the settings and
// the scene camera. A test that replaces a few of them derives from these.
class real_services_t : public services_t {
public:
    HRESULT load_texture(const char* path, int mip_levels, D3DTexture** out) override;
    void release_texture(D3DTexture* texture) override;
    DSSound* load_sound(const char* path) override;
    void release_sound(DSSound* sound) override;
    void play_sound(DSSound* sound, int attenuation) override;
    std::string sprite_path(const char* name) override;
    std::string sound_path(const char* name) override;
    bool mipmap_enabled() override;
    const scene_projection_t* scene() override;
};

// The caller keeps them alive; null puts the real services back.
void set_sprite_services(services_t* services);
// The services in use.
services_t& services();
// Puts the real services back.
void reset_services();

} // namespace halvex::sprite
