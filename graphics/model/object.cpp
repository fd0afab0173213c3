#include "graphics/model/object.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "platform/d3dx/animation.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::recursive_mutex& model_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::vector<D3DObject*>& object_list()
{
    static std::vector<D3DObject*> objects;
    return objects;
}

// Models parsed from files, by the key of their path, kept untouched as the pattern every
// later load of that path copies. Paths resolve below the program folder, so a new folder
// makes them anew. Guarded by the model lock.
struct parsed_models_t {
    std::uint64_t folder_revision = 0;
    std::map<std::string, platform::d3dx::hierarchy> by_path;
};

parsed_models_t& parsed_models()
{
    static parsed_models_t models;
    return models;
}

// The pattern of the path, or null; drops every pattern first when the folder changed.
const platform::d3dx::hierarchy* find_parsed(const std::string& key)
{
    parsed_models_t& models = parsed_models();
    const std::uint64_t revision = halvex::paths::program_folder_revision();
    if (models.folder_revision != revision) {
        models.by_path.clear();
        models.folder_revision = revision;
    }
    const auto found = models.by_path.find(key);
    return found != models.by_path.end() ? &found->second : nullptr;
}

HRESULT list_new_object(platform::d3dx::hierarchy&& h, const char* name, D3DObject** out)
{
    auto object = std::make_unique<D3DObject>();
    object->Attach(std::move(h));
    object->SetName(name);
    object->Update(0);
    std::lock_guard<std::recursive_mutex> hold(model_lock());
    object_list().push_back(object.get());
    *out = object.release();
    return S_OK;
}

D3DXMATRIX identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

} // namespace

D3DObject::D3DObject() : base(identity()), world(identity()) {}

D3DObject::~D3DObject()
{
    std::lock_guard<std::recursive_mutex> hold(model_lock());
    if (release_callback) release_callback(this);
    controller = nullptr;
    root = nullptr;
    hierarchy_ = platform::d3dx::hierarchy();
    std::erase(object_list(), this);
}

void D3DObject::Release()
{
    if (--ref <= 0) delete this;
}

void D3DObject::Attach(platform::d3dx::hierarchy&& h)
{
    hierarchy_ = std::move(h);
    root = hierarchy_.root.get();
    controller = hierarchy_.controller.get();
    current_track_ = 0;
    current_set_ = controller && controller->set_count() > 0 ? 0 : -1;
    current_period_ = current_set_ >= 0 ? controller->set(0)->period : 0;
    since_switch_ = 0;
    flags |= TRANSFORM_CHANGED | FRAMES_CHANGED;
}

int D3DObject::Update(double seconds, bool force)
{
    if (controller && (seconds > 0 || force)) {
        const bool once = (anim_flags >> 28) == 1;
        for (int t = 0; t < platform::d3dx::animation_controller::kTracks; ++t)
            controller->set_track_once(t, once);
        controller->advance(seconds > 0 ? seconds : 0, [this](int track, void* data) {
            // Only the animation being switched to speaks; a fading one is on its way out.
            if (track == current_track_ && event_callback) event_callback(data, event_user);
        });
        since_switch_ += seconds > 0 ? seconds : 0;
        flags |= FRAMES_CHANGED;
    }
    if (flags & TRANSFORM_CHANGED) {
        D3DXMATRIX s, rx, ry, rz, t;
        D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
        D3DXMatrixRotationX(&rx, rotation[0]);
        D3DXMatrixRotationY(&ry, rotation[1]);
        D3DXMatrixRotationZ(&rz, rotation[2]);
        D3DXMatrixTranslation(&t, position.x, position.y, position.z);
        world = base * s * ry * rx * rz * t;
        flags = (flags & ~DWORD(TRANSFORM_CHANGED)) | FRAMES_CHANGED;
    }
    if (flags & FRAMES_CHANGED) {
        platform::d3dx::matrix w;
        std::copy(&world.m[0][0], &world.m[0][0] + 16, &w.m[0][0]);
        platform::d3dx::update_frame_matrices(root, w);
        flags &= ~DWORD(FRAMES_CHANGED);
    }
    return 0;
}

int D3DObject::FindAnimationSet(const char* set_name) const
{
    if (!controller || !set_name) return -1;
    return controller->find_set(set_name);
}

double D3DObject::GetAnimationLength(int index) const
{
    if (!controller) return -1;
    if (index < 0) index = current_set_;
    const platform::d3dx::animation_set* s = controller->set(index);
    return s ? s->period : -1;
}

int D3DObject::SetAnimation(int index, double transition)
{
    const platform::d3dx::animation_set* s = controller ? controller->set(index) : nullptr;
    if (!s) {
        log_printf("%s: %s", "D3DObject::SetAnimation", hresult_text(E_INVALIDARG));
        return -1;
    }
    const double fade = std::clamp(transition, 0.0, s->period);
    const int old_track = current_track_;
    const int track = 1 - old_track;
    const double now = controller->time();
    controller->unkey_track_events(old_track);
    controller->unkey_track_events(track);
    controller->set_track_set(track, index);
    controller->set_track_position(track, 0);
    controller->set_track_speed(track, 1);
    controller->set_track_enable(track, true);
    if (fade > 0) {
        controller->set_track_weight(track, 0);
        controller->key_track_weight(track, 1, now, fade);
        controller->key_track_weight(old_track, 0, now, fade);
        controller->key_track_enable(old_track, false, now + fade);
    } else {
        controller->set_track_weight(track, 1);
        controller->set_track_enable(old_track, false);
    }
    current_track_ = track;
    current_set_ = index;
    current_period_ = s->period;
    since_switch_ = 0;
    controller->apply_pose();
    flags |= FRAMES_CHANGED;
    return 0;
}

int D3DObject::SetAnimation(const char* set_name, double transition)
{
    const int index = FindAnimationSet(set_name);
    if (index < 0) {
        log_printf("%s: %s", "D3DObject::SetAnimation", hresult_text(E_INVALIDARG));
        return -1;
    }
    return SetAnimation(index, transition);
}

void D3DObject::SetName(const char* new_name)
{
    name = new_name ? new_name : "";
}

D3DXFRAME* D3DObject::FindFrame(D3DXFRAME* from, const char* suffix)
{
    return suffix ? platform::d3dx::find_frame_by_suffix(from, suffix) : nullptr;
}

HRESULT D3DMesh::SetVertexColor(D3DXMESHCONTAINER* mesh, int alpha)
{
    return SetVertexTint(mesh, D3DCOLOR(std::clamp(alpha, 0, 255)) << 24 | 0x00FFFFFFu);
}

HRESULT D3DMesh::SetVertexTint(D3DXMESHCONTAINER* mesh, D3DCOLOR tint)
{
    if (!mesh) return E_INVALIDARG;
    if (int64_t(tint) == mesh->applied_tint) return S_OK;
    if (mesh->colors.empty()) {
        // No colour element: give the mesh one in its material's diffuse colour.
        const auto& d = mesh->mat.diffuse;
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const uint32_t c = byte(d[3]) << 24 | byte(d[0]) << 16 | byte(d[1]) << 8 | byte(d[2]);
        mesh->colors.assign(mesh->positions.size(), c);
    }
    if (mesh->base_colors.empty()) mesh->base_colors = mesh->colors;
    for (size_t i = 0; i < mesh->colors.size(); ++i) {
        const uint32_t c = mesh->base_colors[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((c >> shift) & 255u) * ((uint32_t(tint) >> shift) & 255u) / 255u << shift;
        mesh->colors[i] = out;
    }
    mesh->applied_tint = int64_t(tint);
    ++mesh->revision;
    return S_OK;
}

HRESULT D3DObject::SetVertexColor(D3DXFRAME* from, D3DObject*, const int* alpha)
{
    if (!alpha) return E_INVALIDARG;
    HRESULT result = S_OK;
    platform::d3dx::for_each_mesh_container(from, [&](D3DXFRAME&, D3DXMESHCONTAINER& m) {
        if (SUCCEEDED(result)) result = D3DMesh::SetVertexColor(&m, *alpha);
    });
    return result;
}

HRESULT D3DObject::SetVertexTint(D3DXFRAME* from, D3DCOLOR tint)
{
    HRESULT result = S_OK;
    platform::d3dx::for_each_mesh_container(from, [&](D3DXFRAME&, D3DXMESHCONTAINER& m) {
        if (SUCCEEDED(result)) result = D3DMesh::SetVertexTint(&m, tint);
    });
    return result;
}

HRESULT D3D_LoadObjectFromMemory(const void* bytes, size_t size, const char* name, D3DObject** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    platform::d3dx::hierarchy h;
    std::string error;
    if (!platform::d3dx::load_hierarchy_from_memory(bytes, size, h, error)) {
        log_printf("D3D_LoadObject: error: %s \"%s\"", error.c_str(), name ? name : "");
        return E_FAIL;
    }
    return list_new_object(std::move(h), name, out);
}

HRESULT D3D_LoadObject(const char* path, D3DObject** out, int)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const std::string key = path ? halvex::names::key(path) : std::string();
    platform::d3dx::hierarchy h;
    {
        std::lock_guard<std::recursive_mutex> hold(model_lock());
        if (const platform::d3dx::hierarchy* parsed = path ? find_parsed(key) : nullptr)
            h = platform::d3dx::copy_hierarchy(*parsed);
    }
    if (h.root) return list_new_object(std::move(h), path, out);
    // Read and parsed outside the lock: loads of other paths on other threads need not wait.
    const std::uint64_t revision = halvex::paths::program_folder_revision();
    DWORD size = 0;
    void* bytes = path ? LoadFileA(path, &size) : nullptr;
    if (!bytes) {
        log_printf("D3D_LoadObject: error: file not found \"%s\"", path ? path : "");
        return E_FAIL;
    }
    std::unique_ptr<void, decltype(&LocalFree)> hold_bytes(bytes, &LocalFree);
    std::string error;
    if (!platform::d3dx::load_hierarchy_from_memory(bytes, size, h, error)) {
        log_printf("D3D_LoadObject: error: %s \"%s\"", error.c_str(), path);
        return E_FAIL;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(model_lock());
        // A file read from a folder replaced meanwhile is not kept for the new one.
        find_parsed(key);
        if (parsed_models().folder_revision == revision)
            parsed_models().by_path.try_emplace(key, platform::d3dx::copy_hierarchy(h));
    }
    return list_new_object(std::move(h), path, out);
}

void clear_model_cache()
{
    std::lock_guard<std::recursive_mutex> hold(model_lock());
    parsed_models().by_path.clear();
}

std::size_t model_cache_size()
{
    std::lock_guard<std::recursive_mutex> hold(model_lock());
    return parsed_models().by_path.size();
}

D3DObject* D3D_FindObject(const char* name)
{
    if (!name) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(model_lock());
    for (D3DObject* o : object_list())
        if (o->name == name) return o;
    return nullptr;
}

void D3D_RunObjectWorkers() {}

void ComputeBoundingBoxMesh(D3DXFRAME* from, D3DXVECTOR3* min, D3DXVECTOR3* max)
{
    if (!min || !max) return;
    platform::d3dx::for_each_mesh_container(from, [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) {
        std::vector<platform::d3dx::vec3> posed;
        platform::d3dx::skin_positions(m, posed);
        for (const auto& p0 : posed) {
            const auto p = m.bones.empty() ? platform::d3dx::transform_coord(p0, f.combined) : p0;
            min->x = std::min(min->x, p.x);
            min->y = std::min(min->y, p.y);
            min->z = std::min(min->z, p.z);
            max->x = std::max(max->x, p.x);
            max->y = std::max(max->y, p.y);
            max->z = std::max(max->z, p.z);
        }
    });
}
