#pragma once
// An effect's slot for a loaded model (an X file with its material description, shared through
// the field map list unless private), with its opacity: one alpha for the whole model, or a
// gradient along an axis written into the vertex colours.
#include "effect/core/curves.h"
#include "platform/d3d9/d3dx9math.h"
#include "platform/d3dx/xfile.h"

#include <cstdint>

class CFieldMap;

struct EffectMesh {
    EffectMesh() = default;
    ~EffectMesh() { Release(); }
    EffectMesh(const EffectMesh&) = delete;
    EffectMesh& operator=(const EffectMesh&) = delete;

    // Drops the slot's reference to its model and empties the slot.
    void Release();

    // The gradient's axis: 0 x, 2 z, anything else y.
    std::int32_t sweepAxis = 1;
    CFieldMap* model = nullptr;
    D3DXVECTOR3 boundsMin{0, 0, 0};
    D3DXVECTOR3 boundsMax{0, 0, 0};
    float alphaTop = 1.0f;
    float alphaBottom = 1.0f;
    // Null: one alpha (alphaTop) for the whole model.
    EaseCurve curve = nullptr;
};

// Loads "<name>" of the resource kind (21 "mesh\", 27 "mesh\effect\") into the slot, sharing a
// model already loaded from that path unless `private_copy`; measures its bounds. False (the
// slot empty) when it cannot be loaded.
bool LoadEffectMesh(EffectMesh& mesh, const char* name, int kind, bool private_copy);
// One alpha (0..1) for the whole model; nothing when it is already the slot's.
void SetEffectMeshAlpha(EffectMesh& mesh, float alpha);
// A linear fade from `bottom` at the model's lowest point to `top` at its highest along y;
// nothing when both are already the slot's.
void SetEffectMeshAlphaGradient(EffectMesh& mesh, float top, float bottom);
// Writes the slot's alpha into one mesh of its model (the callback form of
// ForEachMeshContainer, with the slot as `user`).
void ApplyEffectMeshAlpha(platform::d3dx::frame* frame, platform::d3dx::mesh_container* container, void* user);
// Switches the slot's model to an animation set by name or index with a cross-fade of
// `transition` seconds; negative when there is no model or no such set.
int SetEffectMeshAnimation(EffectMesh& mesh, double transition, const char* set_name);
int SetEffectMeshAnimation(EffectMesh& mesh, double transition, int set_index);
