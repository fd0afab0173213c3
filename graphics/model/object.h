#pragma once
// A loaded X-file model: its frame hierarchy, animation controller and placement.
#include "platform/d3d9/d3dx9math.h"
#include "platform/d3dx/xfile.h"

#include <cstring>
#include <memory>
#include <string>

using D3DXFRAME = platform::d3dx::frame;
using D3DXMESHCONTAINER = platform::d3dx::mesh_container;

// A frame's combined matrix as a D3DXMATRIX (same layout, copied rather than aliased).
inline D3DXMATRIX FrameMatrix(const D3DXFRAME* f)
{
    static_assert(sizeof(D3DMATRIX::m) == sizeof(f->combined.m));
    D3DXMATRIX out;
    std::memcpy(out.m, f->combined.m, sizeof(out.m));
    return out;
}

struct D3DObject {
    enum flag_t : DWORD {
        TRANSFORM_CHANGED = 1,
        FRAMES_CHANGED = 2,
    };
    // Track mode in the top four bits of `anim_flags`: 0 loops, 1 plays once.
    static constexpr DWORD ANIM_ONCE = 1u << 28;
    // Called for an animation event key with its data, and with null when a play-once
    // animation has ended.
    using event_callback_t = void (*)(void* event_arg, void* user);

    int ref = 1;
    DWORD flags = TRANSFORM_CHANGED;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
    float rotation[3] = {0, 0, 0}; // about x, y, z; radians
    D3DXMATRIX base;
    D3DXMATRIX world;
    D3DXFRAME* root = nullptr;
    platform::d3dx::animation_controller* controller = nullptr; // null: no animation sets
    DWORD anim_flags = 0;
    event_callback_t event_callback = nullptr;
    void* event_user = nullptr;
    std::string name;
    // Called once before the object is torn down.
    void (*release_callback)(D3DObject*) = nullptr;

    D3DObject();
    ~D3DObject();
    D3DObject(const D3DObject&) = delete;
    D3DObject& operator=(const D3DObject&) = delete;

    void AddRef() { ++ref; }
    // Drops one reference; the last one destroys the object.
    void Release();

    // Takes over a loaded hierarchy.
    void Attach(platform::d3dx::hierarchy&& h);

    // Advances the animation (seconds > 0 or forced), rebuilds the world matrix when the
    // transform changed, and recomputes the frame matrices. Returns 0.
    int Update(double seconds, bool force = false);
    // Draws the frame hierarchy with the current device states.
    HRESULT Render();

    int FindAnimationSet(const char* set_name) const;
    // Period in seconds of a set (-1 = the current one); -1 when there is none.
    double GetAnimationLength(int index = -1) const;
    // Switches to the set on the other track with a cross-fade of at most the set's period.
    // Negative on failure (logged).
    int SetAnimation(int index, double transition);
    int SetAnimation(const char* set_name, double transition);
    int CurrentAnimation() const { return current_set_; }
    double TimeSinceSwitch() const { return since_switch_; }
    void SetName(const char* new_name);

    // The first frame in depth-first order whose name ends with `suffix` (no case).
    static D3DXFRAME* FindFrame(D3DXFRAME* root, const char* suffix);
    // Applies an alpha (0..255) to the vertex colours of every mesh, stopping at the first
    // failure.
    static HRESULT SetVertexColor(D3DXFRAME* root, D3DObject* object, const int* alpha);
    // Tints the vertex colours of every mesh (D3DMesh::SetVertexTint), stopping at the first
    // failure.
    static HRESULT SetVertexTint(D3DXFRAME* root, D3DCOLOR tint);

private:
    platform::d3dx::hierarchy hierarchy_;
    int current_track_ = 0;
    int current_set_ = -1;
    double current_period_ = 0;
    double since_switch_ = 0;
};

// Loads an X file (archives or disk) into a new object with one reference, listed for
// `D3D_FindObject` under its path.
// A path's file is read and parsed once while the program folder stays: later loads copy
// the parsed model.
HRESULT D3D_LoadObject(const char* path, D3DObject** out, int flag = 0);
HRESULT D3D_LoadObjectFromMemory(const void* bytes, size_t size, const char* name, D3DObject** out);
// The parsed models kept for D3D_LoadObject: how many, and a way to drop them (device
// release, tests).
std::size_t model_cache_size();
void clear_model_cache();
// The listed object of that name, no reference taken.
D3DObject* D3D_FindObject(const char* name);
// Runs pending mesh-update work to completion (meshes are updated in place, so none waits).
void D3D_RunObjectWorkers();

namespace D3DMesh {
// Keeps the mesh's own colours on first use, then writes each as that colour with its
// alpha × alpha / 255 (alpha clamped to 0..255); gives the mesh a colour element when it
// has none.
HRESULT SetVertexColor(D3DXMESHCONTAINER* mesh, int alpha);
// The same for every channel: each kept colour's channel × the tint's / 255 (white leaves the
// mesh as loaded).
HRESULT SetVertexTint(D3DXMESHCONTAINER* mesh, D3DCOLOR tint);
} // namespace D3DMesh

// Grows min/max over every mesh of the tree as its frame matrices place it (world space
// once the object has been updated with its world matrix).
void ComputeBoundingBoxMesh(D3DXFRAME* root, D3DXVECTOR3* min, D3DXVECTOR3* max);
// Calls `visit(frame, mesh)` for every mesh of the tree, frames in tree order.
template <class Visit> void ForEachMeshContainer(D3DXFRAME* root, Visit&& visit)
{
    platform::d3dx::for_each_mesh_container(root, [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) { visit(&f, &m); });
}
