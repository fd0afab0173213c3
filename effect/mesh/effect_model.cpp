#include "effect/mesh/effect_model.h"

#include "base/log.h"
#include "effect/core/camera.h"
#include "effect/core/state_guard.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <cmath>

namespace {

// Registered at once: appended in layers 1 and 2, else in the most recently freed entry.
constexpr int register_now = 5;

D3DCOLOR with_alpha(D3DCOLOR c, int alpha)
{
    return (c & 0x00FFFFFFu) | std::uint32_t(alpha) << 24;
}

} // namespace

D3DXQUATERNION* RotationBetween(D3DXQUATERNION* out, const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    D3DXVECTOR3 a, b;
    D3DXVec3Normalize(&a, &from);
    D3DXVec3Normalize(&b, &to);
    const float d = D3DXVec3Dot(&a, &b);
    if (d > 0.99999f) return D3DXQuaternionIdentity(out);
    D3DXVECTOR3 turn;
    if (d < -0.99999f) {
        // Any axis square to `from` turns it onto its opposite.
        const D3DXVECTOR3 other = std::fabs(a.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 0, 1);
        D3DXVec3Cross(&turn, &a, &other);
        return D3DXQuaternionRotationAxis(out, &turn, D3DX_PI);
    }
    D3DXVec3Cross(&turn, &a, &b);
    return D3DXQuaternionRotationAxis(out, &turn, std::acos(d));
}

CEffectModel::CEffectModel(double duration_, const ModelDesc& desc, int layer_)
    : CEffect(layer_, 1, 1, 0.0, register_now), initial(desc), duration(duration_), position(desc.position),
      scale(desc.scale), angle(desc.angle), topColor(desc.topColor), bottomColor(desc.bottomColor), uvRect(desc.uvRect)
{
    mesh.color = desc.topColor;
}

CEffectModel::~CEffectModel()
{
    if (texture) texture->Release();
}

bool CEffectModel::Update(double)
{
    // The last frame runs no channel: the effect ends (or its callback decides).
    if (time >= duration) return endCallback ? endCallback(this) : false;

    channels.position.Run(&position, &initial.position, time, duration);
    channels.scale.Run(&scale, &initial.scale, time, duration);
    channels.angle.Run(&angle, &initial.angle, time, duration);
    channels.uvRect.Run(&uvRect, &initial.uvRect, time, duration);

    if (channels.topColor.animated() || channels.bottomColor.animated()) {
        const D3DXVECTOR4 top_start = UnpackColor(initial.topColor);
        const D3DXVECTOR4 bottom_start = UnpackColor(initial.bottomColor);
        D3DXVECTOR4 top = top_start, bottom = bottom_start;
        channels.topColor.Run(&top, &top_start, time, duration);
        channels.bottomColor.Run(&bottom, &bottom_start, time, duration);
        const D3DCOLOR new_top = PackColor(top), new_bottom = PackColor(bottom);
        if (new_top != topColor || new_bottom != bottomColor) {
            if (new_top == new_bottom)
                mesh.FillColor(new_top);
            else
                mesh.SetColorGradient(top, bottom, colorCurve);
            topColor = new_top;
            bottomColor = new_bottom;
        }
    }

    if (channels.alpha.animated()) {
        const float start = 1.0f;
        float factor = start;
        channels.alpha.Run(&factor, &start, time, duration);
        const int top = AlphaByte(std::trunc(double(initial.topColor >> 24) * factor));
        const int bottom = AlphaByte(std::trunc(double(initial.bottomColor >> 24) * factor));
        if (top != int(topColor >> 24) || bottom != int(bottomColor >> 24)) {
            if (top == bottom)
                mesh.FillAlpha(top);
            else
                mesh.SetAlphaGradient(top, bottom, alphaCurve);
        }
        topColor = with_alpha(topColor, top);
        bottomColor = with_alpha(bottomColor, bottom);
    }
    return true;
}

void CEffectModel::BuildWorldMatrix(D3DXMATRIX& out) const
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQUATERNION q;
    if (alignToAxis) {
        D3DXQUATERNION spin, align;
        D3DXQuaternionRotationAxis(&spin, &up, angle);
        RotationBetween(&align, up, axis);
        D3DXQuaternionMultiply(&q, &spin, &align);
    } else {
        D3DXQuaternionRotationAxis(&q, &axis, angle);
    }
    if (faceCamera) {
        D3DXQUATERNION face, turned;
        RotationBetween(&face, up, -GetEffectCamera().forward);
        D3DXQuaternionMultiply(&turned, &q, &face);
        q = turned;
    }
    D3DXMatrixTransformation(&out, nullptr, nullptr, &scale, nullptr, &q, &position);
}

bool CEffectModel::Draw()
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device) return true;

    D3DXMATRIX world;
    BuildWorldMatrix(world);
    if (auto* app = d3d_application()) app->world = world;
    device->SetTransform(D3DTS_WORLD, &world);

    TextureStageStateGuard texture_transform(device, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    const D3DXVECTOR3 uv_scale(uvRect.z - uvRect.x, uvRect.w - uvRect.y, 0);
    const D3DXVECTOR3 uv_offset(uvRect.x, uvRect.y, 0);
    D3DXMATRIX uv;
    D3DXMatrixTransformation(&uv, nullptr, nullptr, &uv_scale, nullptr, nullptr, &uv_offset);
    // Two-component texture coordinates take their offset from the third row.
    for (int c = 0; c < 4; ++c)
        uv.m[2][c] = uv.m[3][c];
    device->SetTransform(D3DTS_TEXTURE0, &uv);

    const HRESULT set = device->SetTexture(0, texture ? texture->texture : nullptr);
    if (FAILED(set)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(set));

    RenderStateGuard cull(device, D3DRS_CULLMODE, cullCCW ? D3DCULL_CCW : D3DCULL_NONE);
    RenderStateGuard depth(device, D3DRS_ZENABLE, zEnable);
    SamplerStateGuard address_u(device, D3DSAMP_ADDRESSU, addressMode);
    SamplerStateGuard address_v(device, D3DSAMP_ADDRESSV, addressMode);
    if (clipEnable) {
        device->SetClipPlane(0, clipPlane);
        RenderStateGuard clip(device, D3DRS_CLIPPLANEENABLE, 1);
        mesh.Draw();
    } else {
        mesh.Draw();
    }
    // A mesh effect never ends from its draw.
    return true;
}
