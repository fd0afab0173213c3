#pragma once
// What the sprite files and the sprite player need of the graphics and sound layers and of
// the settings, gathered in one replaceable table. The defaults reach the real layers; tests
// put fakes in to run the player without a device.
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

struct services_t {
    // Loads a texture shared through the texture cache with the given mip levels. Negative
    // and no texture on failure (the loader logs its own error).
    HRESULT (*load_texture)(const char* path, int mip_levels, D3DTexture** out) = nullptr;
    void (*release_texture)(D3DTexture* texture) = nullptr;
    // Loads a sound file into a buffer with volume control; null when it cannot be loaded or
    // there is no sound device.
    DSSound* (*load_sound)(const char* path) = nullptr;
    // Drops one reference of the buffer (destroyed at zero).
    void (*release_sound)(DSSound* sound) = nullptr;
    // Plays the buffer once from its position; `attenuation` is in hundredths of a decibel.
    void (*play_sound)(DSSound* sound, int attenuation) = nullptr;
    // The resolved path of a sprite file (resource_kind::sprite) or a sound (resource_kind::sound) for a name.
    std::string (*sprite_path)(const char* name) = nullptr;
    std::string (*sound_path)(const char* name) = nullptr;
    // The "MipMap" setting.
    bool (*mipmap_enabled)() = nullptr;
    // The camera of the 3-D scene; null when there is none.
    const scene_projection_t* (*scene)() = nullptr;
};

// The table in use; starts with the defaults.
services_t& services();
// Puts the defaults back.
void reset_services();

} // namespace halvex::sprite
