#pragma once
// A mesh effect: one procedural mesh whose position, scale, turn, texture rectangle, two ring
// colours and opacity follow animation channels, drawn with its own world and texture
// transforms. The creator builds the mesh, loads the texture and sets the channels after
// construction.
#include "effect/core/anim_channel.h"
#include "effect/core/effect.h"
#include "effect/mesh/model.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

struct D3DTexture;

// The construction record of a mesh effect: the start values of its channels.
struct ModelDesc {
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
    // Radians.
    float angle = 0;
    D3DCOLOR topColor = 0xFFFFFFFF;
    D3DCOLOR bottomColor = 0xFFFFFFFF;
    // u0, v0, u1, v1.
    D3DXVECTOR4 uvRect{0, 0, 1, 1};
};
static_assert(sizeof(ModelDesc) == 52);

class CEffectModel : public CEffect {
public:
    // Called when the time reaches the duration; its answer becomes `Update`'s.
    using end_callback_t = bool (*)(CEffectModel* effect);

    struct Channels {
        AnimChannel<D3DXVECTOR3> position;
        AnimChannel<D3DXVECTOR3> scale;
        AnimChannel<float> angle;
        AnimChannel<D3DXVECTOR4> uvRect;
        // R, G, B, A in 0..1.
        AnimChannel<D3DXVECTOR4> topColor;
        AnimChannel<D3DXVECTOR4> bottomColor;
        // A factor of the start alphas, from a start of 1.
        AnimChannel<float> alpha;
    };

    // Registered at once (update and draw group 1) in the given layer.
    CEffectModel(double duration, const ModelDesc& desc, int layer);
    ~CEffectModel() override;

    bool Update(double dt) override;
    bool Draw() override;
    // Scale, then the turn (about `axis`, or aligned to it, or faced to the camera), then the
    // position.
    void BuildWorldMatrix(D3DXMATRIX& out) const;

    ModelDesc initial;
    double duration;
    C3DModel mesh;
    // One reference, released with the effect.
    D3DTexture* texture = nullptr;
    D3DXVECTOR3 position;
    D3DXVECTOR3 scale;
    D3DXVECTOR3 axis{0, 1, 0};
    float angle;
    D3DCOLOR topColor;
    D3DCOLOR bottomColor;
    D3DXVECTOR4 uvRect;
    EaseCurve colorCurve = EaseLinear;
    EaseCurve alphaCurve = EaseLinear;
    // The model's Y axis turned toward the camera.
    std::uint8_t faceCamera = 0;
    // The angle turns about the model's own Y axis, which is then turned onto `axis`.
    std::uint8_t alignToAxis = 0;
    // D3DCULL_CCW when set, else no culling.
    std::uint8_t cullCCW = 0;
    std::uint8_t zEnable = 1;
    // User clip plane 0 while drawing.
    std::uint8_t clipEnable = 0;
    float clipPlane[4] = {0, 0, 0, 0};
    DWORD addressMode = D3DTADDRESS_WRAP;
    end_callback_t endCallback = nullptr;
    // A number of the creator's for its end callback (how large a shatter is, say).
    std::int32_t userValue = 0;
    Channels channels;
};

// The rotation that turns direction `from` onto direction `to` (neither needs to be unit
// length); opposite directions turn half a turn about an axis square to `from`.
D3DXQUATERNION* RotationBetween(D3DXQUATERNION* out, const D3DXVECTOR3& from, const D3DXVECTOR3& to);
