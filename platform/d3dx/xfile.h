#pragma once
// X-file frame hierarchies read through Assimp. The data keeps the file's own conventions:
// left-handed coordinates, clockwise front faces, row-vector matrices, texture v running
// down. A frame's `combined` matrix is its transformation times its parents' (p × local ×
// parent × … × world).
#include "platform/d3dx/xmath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::d3dx {

struct frame;

// One material of a mesh as the X file gives it; colours are r, g, b, a.
struct material {
    std::string name;
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
    float power = 0;
    std::string texture; // file name as written in the X file, empty when none
};

// A bone of a skinned mesh: the frame that moves it and the vertices it pulls.
struct bone {
    std::string name;
    matrix offset; // mesh space → bone space
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    frame* target = nullptr;
};

// One mesh of a frame, drawn with a single material. Meshes of one frame are chained.
struct mesh_container {
    std::string name;
    std::vector<vec3> positions;
    std::vector<vec3> normals;     // empty when the file has none
    std::vector<float> uvs;        // two per vertex, empty when none
    std::vector<uint32_t> colors;  // ARGB per vertex; empty when the mesh has no colour element
    std::vector<uint32_t> indices; // triangle list
    material mat;
    std::vector<bone> bones;
    std::unique_ptr<mesh_container> next;
    // The colours as loaded, kept when a colour change first touches them, and the ARGB tint
    // last applied to them (-1: none).
    std::vector<uint32_t> base_colors;
    int64_t applied_tint = -1;
    // Raised whenever vertex data changes, so a renderer knows to upload it again.
    uint32_t revision = 0;
    // Device buffers of the renderer; it owns and frees them through `release_user`.
    void* user = nullptr;
    void (*release_user)(void*) = nullptr;
    ~mesh_container();
};

struct frame {
    std::string name;
    matrix transformation; // relative to the parent frame
    matrix combined;
    std::unique_ptr<mesh_container> mesh;
    std::unique_ptr<frame> sibling;
    std::unique_ptr<frame> first_child;
    ~frame();
};

class animation_set;
class animation_controller;

struct hierarchy {
    std::unique_ptr<frame> root;
    // Null when the file has no animation sets.
    std::unique_ptr<animation_controller> controller;
    hierarchy();
    hierarchy(hierarchy&&) noexcept;
    hierarchy& operator=(hierarchy&&) noexcept;
    ~hierarchy();
};

// Reads an uncompressed X file (text or binary) held in memory. False with a reason in
// `error` when the bytes are not a usable X file; `out` is then empty.
bool load_hierarchy_from_memory(const void* data, size_t size, hierarchy& out, std::string& error);
// A deep copy with its own frames, meshes and animation sets, its bones pointing at its own
// frames and its matrices as a fresh read leaves them. Device buffers are not copied.
hierarchy copy_hierarchy(const hierarchy& from);

// The first frame in depth-first order (the frame, its first child's subtree, then its
// siblings) whose name ends with `suffix`, compared without case.
frame* find_frame_by_suffix(frame* root, const char* suffix);
// Exact name match, the same order.
frame* find_frame(frame* root, const std::string& name);

// combined = transformation × parent for the whole tree below and beside `f`.
void update_frame_matrices(frame* f, const matrix& parent);

// Calls `fn` for every mesh container of the tree, in depth-first order.
template <class Fn> void for_each_mesh_container(frame* f, Fn&& fn)
{
    for (; f; f = f->sibling.get()) {
        for (mesh_container* m = f->mesh.get(); m; m = m->next.get())
            fn(*f, *m);
        for_each_mesh_container(f->first_child.get(), fn);
    }
}

// Positions of a skinned mesh posed by its bones' current combined matrices (the mesh's
// own positions when it has no bones).
void skin_positions(const mesh_container& mesh, std::vector<vec3>& out);
// The same with the normals turned along (when the mesh has them and `normals` is given).
void skin_mesh(const mesh_container& mesh, std::vector<vec3>& positions, std::vector<vec3>* normals);

} // namespace platform::d3dx
