#pragma once
// Drawing X-file meshes on the device: materials (with the model description's changes),
// textures, vertex colours, skinning, and the pass kinds of the field renderer.
#include "graphics/model/object.h"

#include <cstddef>
#include <cstdint>

class CXFileExtend;
class IDirect3DDevice9;
class IDirect3DTexture9;
class state_saver_t;

// Pass kinds handed to models and render callbacks.
enum model_pass_kind_t : int {
    MODEL_PASS_SCENE = 1,       // opaque meshes
    MODEL_PASS_TRANSLUCENT = 2, // blended meshes, after the opaque ones
    MODEL_PASS_REFLECT = 3,     // every mesh mirrored below the ground
    MODEL_PASS_WATER = 4,
    MODEL_PASS_GLARE = 5,
    MODEL_PASS_SHADOW = 6, // meshes flattened onto the ground as shadows
    MODEL_PASS_NORMALMAP = 7,
};

struct model_pass_t {
    int kind = MODEL_PASS_SCENE;
    // MODEL_PASS_SHADOW: the projection onto the ground and the shadow colour.
    D3DXMATRIX shadow;
    D3DCOLOR shadow_colour = 0x80000000;
    // MODEL_PASS_REFLECT: the mirror through the ground plane.
    D3DXMATRIX mirror;
    // The current effect shades: meshes set only their world matrix and vertices, every
    // mesh draws, and the states are the caller's (shadow maps and their receivers).
    bool geometry_only = false;
};

// Gives each mesh its entry of the description (by material name, then by mesh index) and
// notes the folder its textures are read from.
void ApplyModelDescription(D3DObject* object, const CXFileExtend* desc, const char* model_path);
// Draws the meshes of the object that belong to the pass. Failures are logged with
// "D3DObject::Render".
HRESULT DrawObjectMeshes(IDirect3DDevice9* device, D3DObject* object, const model_pass_t& pass);
// True when the mesh is drawn in the translucent pass.
bool MeshIsTranslucent(const D3DXMESHCONTAINER* mesh);

// Whether the mesh has something to draw in the pass (opaque meshes in the scene pass,
// translucent ones in the translucent pass, every mesh in the others).
bool MeshDrawsInPass(const D3DXMESHCONTAINER& mesh, const model_pass_t& pass);
// The vertex format a mesh draws with and its size in bytes: position, normal, the colour
// only when the mesh has colours, one texture coordinate pair.
DWORD MeshVertexFormat(const D3DXMESHCONTAINER& mesh);
UINT MeshVertexStride(DWORD fvf);
// Writes the mesh's vertices in its format from the given positions and normals (a missing
// normal points up), moved by `to_world` when given.
void WriteMeshVertices(const D3DXMESHCONTAINER& mesh, const platform::d3dx::vec3* positions,
                       const platform::d3dx::vec3* normals, size_t normal_count, const D3DXMATRIX* to_world,
                       uint8_t* out);
// The mesh's texture (read once from the shared cache), or null.
IDirect3DTexture9* MeshTexture(D3DXMESHCONTAINER& mesh);
// True when the two meshes draw with the same format, texture, material and states, so that
// their vertices can share one draw.
bool SameMeshLook(D3DXMESHCONTAINER& a, D3DXMESHCONTAINER& b);
// True when `later`, drawn after `earlier` at the same place, covers it wholly at equal
// depth: the same opaque triangles with the same faces drawn.
bool MeshHidesTwin(D3DXMESHCONTAINER& later, D3DXMESHCONTAINER& earlier);
// The states of the whole pass (the flat shadow's), saved in `states`.
void BeginMeshPass(state_saver_t& states, const model_pass_t& pass);
// The mesh's material, texture and states for the pass; those that must be put back are
// saved in `mesh_states`.
void SetMeshStates(IDirect3DDevice9* device, state_saver_t& mesh_states, D3DXMESHCONTAINER& mesh,
                   const model_pass_t& pass);
// A mesh's world matrix in the pass: flattened for the shadow, mirrored for the reflection.
D3DXMATRIX MeshPassWorld(const D3DXMATRIX& world, const model_pass_t& pass);
