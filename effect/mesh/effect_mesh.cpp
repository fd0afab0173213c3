#include "effect/mesh/effect_mesh.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "effect/core/resource_paths.h"
#include "effect/mesh/model.h"
#include "graphics/field/field_map.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/model.h"
#include "graphics/model/object.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

D3DObject* mesh_object(const EffectMesh& mesh)
{
    return mesh.model && mesh.model->model ? mesh.model->model->object : nullptr;
}

float along(const platform::d3dx::vec3& p, int axis)
{
    return axis == 0 ? p.x : axis == 2 ? p.z : p.y;
}

float along(const D3DXVECTOR3& p, int axis)
{
    return axis == 0 ? p.x : axis == 2 ? p.z : p.y;
}

void apply_to_every_mesh(EffectMesh& mesh)
{
    D3DObject* object = mesh_object(mesh);
    if (!object) return;
    ForEachMeshContainer(object->root, [&](D3DXFRAME* frame, D3DXMESHCONTAINER* container) {
        ApplyEffectMeshAlpha(frame, container, &mesh);
    });
}

// The material descriptions of the models loaded, by the key of the model's path: null for a
// model without one. Every private copy of a model takes its description from here rather than
// asking the folder (a case-blind lookup) and reading the description again. Paths resolve
// below the program folder, so a new folder reads them anew; a description that does not
// parse is not kept (the next load logs it again).
struct kept_descriptions_t {
    std::mutex lock;
    std::uint64_t folder_revision = 0;
    std::map<std::string, std::shared_ptr<CXFileExtend>, std::less<>> by_path;
};

kept_descriptions_t& kept_descriptions()
{
    static kept_descriptions_t kept;
    return kept;
}

// The path a model's name makes for its resource kind, kept by name (effects load on the main
// thread); null when it makes none.
const std::string* model_path(int kind, const char* name)
{
    static std::map<int, effect_resource_paths_t> by_kind;
    return by_kind.try_emplace(kind, kind).first->second.find(name);
}

std::shared_ptr<CXFileExtend> model_description(const std::string& path)
{
    kept_descriptions_t& kept = kept_descriptions();
    std::string key = halvex::names::key(path);
    const std::uint64_t revision = halvex::paths::program_folder_revision();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.folder_revision != revision) {
            kept.by_path.clear();
            kept.folder_revision = revision;
        }
        if (const auto found = kept.by_path.find(key); found != kept.by_path.end()) return found->second;
    }
    const std::string desc_path = ModelDescriptionPath(path.c_str());
    std::shared_ptr<CXFileExtend> desc;
    if (FileExists(desc_path.c_str())) {
        auto loaded = std::make_shared<CXFileExtend>();
        if (!loaded->Load(desc_path.c_str())) return nullptr;
        desc = std::move(loaded);
    }
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.folder_revision == revision) kept.by_path.try_emplace(std::move(key), desc);
    return desc;
}

} // namespace

void EffectMesh::Release()
{
    if (model) model->Release();
    model = nullptr;
}

bool LoadEffectMesh(EffectMesh& mesh, const char* name, int kind, bool private_copy)
{
    mesh.Release();
    if (!name || !*name) {
        log_printf("LoadEffectMesh: error: no model name");
        return false;
    }
    const std::string* built = model_path(kind, name);
    if (!built) {
        log_printf("LoadEffectMesh: error: no path of kind %d for \"%s\"", kind, name);
        return false;
    }
    const std::string& path = *built;
    CFieldMap* map = private_copy ? nullptr : CFieldMap::Find(path.c_str());
    if (map && map->model && map->model->object) {
        map->AddRef();
    } else {
        map = new CFieldMap();
        map->is_private = private_copy;
        const std::shared_ptr<CXFileExtend> desc = model_description(path);
        if (!map->Load(path.c_str(), desc.get())) {
            map->Release();
            return false;
        }
    }
    mesh.model = map;
    mesh.boundsMin = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
    mesh.boundsMax = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    ComputeBoundingBoxMesh(map->model->object->root, &mesh.boundsMin, &mesh.boundsMax);
    return true;
}

void ApplyEffectMeshAlpha(platform::d3dx::frame*, platform::d3dx::mesh_container* container, void* user)
{
    auto* mesh = static_cast<EffectMesh*>(user);
    if (!container || !mesh) return;
    if (!mesh->curve) {
        D3DMesh::SetVertexColor(container, AlphaByte(std::trunc(double(mesh->alphaTop) * 255.0)));
        return;
    }
    // Keeps the loaded colours (giving the mesh colours when it has none) at their own alpha.
    if (container->base_colors.empty()) D3DMesh::SetVertexColor(container, 0x7FFFFFFF);

    // Kept between calls (effects apply on the main thread), so that a fade applied every frame
    // poses its meshes without an allocation once warm.
    thread_local std::vector<platform::d3dx::vec3> posed;
    platform::d3dx::skin_positions(*container, posed);
    const std::size_t count = std::min({posed.size(), container->base_colors.size(), container->colors.size()});
    const int axis = mesh->sweepAxis;
    const float low = along(mesh->boundsMin, axis);
    const float extent = along(mesh->boundsMax, axis) - low;
    for (std::size_t i = 0; i < count; ++i) {
        // A model flat along the axis (or without bounds) takes the bottom alpha throughout.
        const float t = extent > 0.0f ? (along(posed[i], axis) - low) / extent : 0.0f;
        const float a =
            std::clamp(mesh->curve(t) * (mesh->alphaTop - mesh->alphaBottom) + mesh->alphaBottom, 0.0f, 1.0f);
        const std::uint32_t kept = container->base_colors[i];
        const int alpha = AlphaByte(std::trunc(double(kept >> 24) * a));
        container->colors[i] = (kept & 0x00FFFFFFu) | std::uint32_t(alpha) << 24;
    }
    // The colours no longer show one applied tint: the next uniform alpha writes them anew.
    container->applied_tint = -1;
    ++container->revision;
}

void SetEffectMeshAlpha(EffectMesh& mesh, float alpha)
{
    if (alpha == mesh.alphaTop && alpha == mesh.alphaBottom) return;
    mesh.alphaTop = alpha;
    mesh.alphaBottom = alpha;
    mesh.curve = nullptr;
    apply_to_every_mesh(mesh);
}

void SetEffectMeshAlphaGradient(EffectMesh& mesh, float top, float bottom)
{
    if (top == mesh.alphaTop && bottom == mesh.alphaBottom) return;
    mesh.alphaTop = top;
    mesh.alphaBottom = bottom;
    mesh.curve = EaseLinear;
    mesh.sweepAxis = 1;
    apply_to_every_mesh(mesh);
}

int SetEffectMeshAnimation(EffectMesh& mesh, double transition, const char* set_name)
{
    D3DObject* object = mesh_object(mesh);
    return object ? object->SetAnimation(set_name, transition) : -1;
}

int SetEffectMeshAnimation(EffectMesh& mesh, double transition, int set_index)
{
    D3DObject* object = mesh_object(mesh);
    return object ? object->SetAnimation(set_index, transition) : -1;
}
