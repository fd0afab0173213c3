#pragma once
// Pictures and models of effects by short name, through the graphics layer's shared caches,
// with the player's texture size reduction; and the holder that releases what an effect
// loaded.
#include "core/driver/kept_memory.h"
#include "platform/d3d9/d3d9.h"

#include <vector>

struct D3DTexture;
struct D3DObject;

// Loads "bmp\effect\<name>.png" (a name that starts with a backslash or has ':' as its second
// character is a path) into `out` with one more reference; false when it failed (`out` null).
bool LoadEffectTexture(D3DTexture** out, const char* name);
// The format a texture of this file is made in on the current display.
D3DFORMAT ChooseTextureFormat(const char* file_name);
// A thrown object's model from the object folder, else the enemy folder; with an alias an
// object already loaded under it is shared.
bool LoadObjectMesh(D3DObject** out, const char* name, const char* alias);
void ReleaseMeshRef(D3DObject** place);

struct EffectResources {
    // In kept memory: the effects that hold them come and go every frame.
    std::vector<D3DTexture*, halvex::driver::kept_allocator_t<D3DTexture*>> textures;
    std::vector<D3DObject*, halvex::driver::kept_allocator_t<D3DObject*>> meshes;

    EffectResources() = default;
    ~EffectResources() { Release(); }
    EffectResources(const EffectResources&) = delete;
    EffectResources& operator=(const EffectResources&) = delete;
    void Release();
};
