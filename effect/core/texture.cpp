#include "effect/core/texture.h"

#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "effect/core/resource_paths.h"
#include "graphics/device/application.h"
#include "graphics/model/object.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3dx9tex.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// While an effect loads, textures are made smaller by 2 to the power of the player's
// FieldReduce setting; every other load is at full size.
class effect_downscale_t {
public:
    effect_downscale_t()
    {
        // A divisor past 2^30 cannot shrink anything further and would overflow.
        const DWORD level = std::min<DWORD>(halvex::app::shell_settings().FieldReduce, 30);
        texture_downscale = std::max(1, 1 << level);
    }
    ~effect_downscale_t() { texture_downscale = 1; }
    effect_downscale_t(const effect_downscale_t&) = delete;
    effect_downscale_t& operator=(const effect_downscale_t&) = delete;
};

bool is_path_name(const char* name)
{
    return name[0] == '\\' || (name[0] != '\0' && name[1] == ':');
}

bool one_of(D3DFORMAT format, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), int(format)) != list.end();
}

effect_resource_paths_t& picture_paths()
{
    static effect_resource_paths_t paths(resource_kind::effect_picture);
    return paths;
}

D3DFORMAT image_format(const halvex::file_buffer_t& file)
{
    D3DXIMAGE_INFO info{};
    if (!file || FAILED(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info))) return D3DFMT_UNKNOWN;
    return info.Format;
}

} // namespace

bool LoadEffectTexture(D3DTexture** out, const char* name)
{
    if (!out) return false;
    *out = nullptr;
    if (!name || !*name) {
        log_printf("LoadEffectTexture: no texture name");
        return false;
    }
    effect_resource_paths_t::entry_t* made = is_path_name(name) ? nullptr : picture_paths().find_entry(name);
    if (!made && !is_path_name(name)) return false;
    const char* path = made ? made->path.c_str() : name;
    // A texture found by its name before is found again without a search while no texture has
    // joined or left the index since.
    const std::uint64_t revision = TextureIndexRevision();
    if (made && made->texture && made->textureRevision == revision) {
        made->texture->AddRef();
        *out = made->texture;
        return true;
    }
    if (D3DTexture* cached = D3D_FindTexture(path, true)) {
        if (made) made->texture = cached, made->textureRevision = revision;
        cached->AddRef();
        *out = cached;
        return true;
    }
    effect_downscale_t downscale;
    return SUCCEEDED(D3D_LoadTexture(path, out));
}

D3DFORMAT ChooseTextureFormat(const char* file_name)
{
    if (!file_name) return D3DFMT_UNKNOWN;
    // The header is enough for most files; some keep their format further in.
    D3DFORMAT format = image_format(halvex::load_file(file_name, 2048));
    if (format == D3DFMT_UNKNOWN) format = image_format(halvex::load_file(file_name));
    if (format == D3DFMT_UNKNOWN) return D3DFMT_UNKNOWN;

    const D3DApplication* app = d3d_application();
    const D3DFORMAT display = app ? app->display_format : D3DFMT_UNKNOWN;
    if (one_of(display, {20, 21, 22, 32, 33})) {
        if (one_of(format, {31, 35, 36, 40, 41})) return D3DFMT_A8R8G8B8;
        return format;
    }
    if (one_of(display, {23, 24, 25, 26, 30})) {
        if (one_of(format, {20, 22, 33})) return D3DFMT_R5G6B5;
        if (one_of(format, {21, 31, 32, 35, 36, 40})) return D3DFMT_A4R4G4B4;
        if (one_of(format, {41})) return D3DFMT_A1R5G5B5;
        return format;
    }
    if (one_of(format, {40, 41})) return D3DFMT_A8R8G8B8;
    return format;
}

bool LoadObjectMesh(D3DObject** out, const char* name, const char* alias)
{
    if (!out) return false;
    if (alias) {
        if (D3DObject* shared = D3D_FindObject(alias)) {
            shared->AddRef();
            *out = shared;
            return true;
        }
    }
    if (!name || !*name) {
        *out = nullptr;
        log_printf("LoadObjectMesh: no model name");
        return false;
    }
    // Thrown objects live in the object folder; the rest are borrowed from the enemies.
    const char* found = ResourcePath(resource_path_table, resource_kind::object_mesh, name);
    if (!found || !FileExists(found)) found = ResourcePath(resource_path_table, resource_kind::enemy_mesh, name);
    if (!found) {
        *out = nullptr;
        return false;
    }
    // The path buffers rotate: keep a copy over the load.
    const std::string path = found;
    HRESULT hr;
    {
        effect_downscale_t downscale;
        hr = D3D_LoadObject(path.c_str(), out, 1);
    }
    if (FAILED(hr)) return false;
    if (alias) (*out)->SetName(alias);
    return true;
}

void ReleaseMeshRef(D3DObject** place)
{
    if (place && *place) (*place)->Release();
}

void EffectResources::Release()
{
    for (D3DTexture* t : textures)
        if (t) t->Release();
    for (D3DObject*& m : meshes)
        ReleaseMeshRef(&m);
    textures.clear();
    meshes.clear();
}
