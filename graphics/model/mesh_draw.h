#pragma once
// Drawing X-file meshes on the device: materials (with the model description's changes),
// textures, vertex colours, skinning, and the pass kinds of the field renderer.
#include "graphics/model/object.h"

class CXFileExtend;
class IDirect3DDevice9;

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
