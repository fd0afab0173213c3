#pragma once
// The iceberg: an ice mesh rises at the target while sparkles stream up from below the ground
// to its top, light rings pulse at its top, and after five seconds a spray of shards and
// streaks bursts toward the viewer and the mesh vanishes.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/camera.h"
#include "effect/mesh/effect_mesh.h"

namespace efEffect {

// Holds a use of the effect camera path for its whole life; on its way out it brings the field
// back to full brightness. Without its mesh it shows nothing and ends on its first update.
class CIceberg final : public CCatalogueEffect {
public:
    // The spell's own mesh is "ice04" of the effect meshes.
    CIceberg(const D3DXVECTOR3& centre, const D3DXVECTOR3& mesh_scale, float size, const char* mesh_name = "ice04");
    ~CIceberg() override;
    bool Update(double dt) override;

    // The turn that brings the upper half-space round toward a viewer looking along
    // `view_direction` (from the eye into the scene).
    static D3DXMATRIX TurnTowardViewer(const D3DXVECTOR3& view_direction);

    EffectMesh mesh;
    D3DXVECTOR3 centre;
    float size;
    // How far the shattering's motes spread: 70 × the mesh's x scale.
    float spread;
    // The top of the iceberg above the centre: 60 × the mesh's y scale.
    float height;

private:
    void BreakTheGround();
    void Rise(double t, double dt);
    void GlowAtTheTop(double t, double dt);
    void Shatter();
    void Motes(double t, double dt);

    EffectCameraPathUse cameraUse;
};

} // namespace efEffect
