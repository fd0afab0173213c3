#include "effect/billboard/kinds.h"

#include "effect/billboard/vertex_mgr.h"
#include "effect/core/camera.h"
#include "graphics/camera/camera.h"
#include "graphics/model/rotation.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame number from a cell computation; values an int cannot hold (a curve gone astray) are
// cut to a range that still picks some cell instead of undefined behaviour.
int frame_number(double x)
{
    if (!(std::fabs(x) < 1.0e9)) return x > 0 ? 1000000000 : 0;
    return int(x);
}

D3DXVECTOR3 unit(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &v);
    return n;
}

// The turn carrying local Y onto the axis, or identity when they already agree.
D3DXMATRIX y_onto(const D3DXVECTOR3& axis)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    D3DXVECTOR3 turn_axis;
    float angle = 0;
    if (RotationBetween(D3DXVECTOR3(0, 1, 0), unit(axis), &turn_axis, &angle))
        D3DXMatrixRotationAxis(&m, &turn_axis, angle);
    return m;
}

} // namespace

D3DXMATRIX OrientOnAxis(float rotation, bool align_to_axis, const D3DXVECTOR3& axis, const D3DXVECTOR3& position)
{
    D3DXMATRIX q;
    D3DXMatrixIdentity(&q);
    if (rotation != 0.0f) {
        if (align_to_axis) {
            D3DXMatrixRotationY(&q, rotation);
            q = q * y_onto(axis);
        } else {
            D3DXMatrixRotationAxis(&q, &axis, rotation);
        }
    } else if (align_to_axis) {
        q = y_onto(axis);
    }
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    return q * t;
}

D3DXVECTOR4 SpriteSheet::CellRect(double age) const
{
    const double u = age / cycle;
    const double t = curve ? double(curve(u)) : u;
    int frame = 0;
    if (t <= 1) {
        frame = std::min(frameCount - 1, frame_number((frameCount + 1) * t));
    } else if (mode == 1) {
        frame = frame_number((t - std::floor(t)) * (frameCount - 0.5));
        if (frame >= frameCount) frame = 0;
    } else if (mode == 2) {
        frame = frameCount - 1;
    }
    frame += firstFrame;
    // A sheet whose column count was never filled reads as one row.
    const int column = columns ? frame % int(columns) : frame;
    const int row = columns ? frame / int(columns) : 0;
    const float left = float(column) * cellWidth, top = float(row) * cellHeight;
    return D3DXVECTOR4(left, top, left + cellWidth, top + cellHeight);
}

D3DXVECTOR4 SpriteSheet::Frame(const D3DXVECTOR4& r, double age) const
{
    const D3DXVECTOR4 cell = CellRect(age);
    const float w = r.z - r.x, h = r.w - r.y;
    return D3DXVECTOR4(r.x + w * cell.x, r.y + h * cell.y, r.x + w * cell.z, r.y + h * cell.w);
}

bool CBBSprite::Animate(double dt)
{
    current.uv = initial.uv;
    if (!CBillboard::Animate(dt)) return false;
    current.uv = sheet.Frame(current.uv, age);
    return true;
}

bool CPRSprite::Animate(double dt)
{
    current.uv = initial.uv;
    if (!CBillboard::Animate(dt)) return false;
    current.uv = sheet.Frame(current.uv, age);
    return true;
}

CBBAfter::CBBAfter(double duration_, const BillboardDesc& desc, int layer_)
    : CBillboard(duration_, desc, layer_), afterImageDuration(duration_)
{
}

bool CBBAfter::Animate(double dt)
{
    if (!CBillboard::Animate(dt)) return false;
    if (afterImageInterval != 0 && std::trunc(age / afterImageInterval) != std::trunc((age - dt) / afterImageInterval))
        return SpawnAfterImage();
    return true;
}

bool CBBAfter::SpawnAfterImage()
{
    auto* copy = new CBillboard(static_cast<const CBillboard&>(*this));
    copy->duration = afterImageDuration;
    // Not held and not kept; bit 1 stays, so the copy is drawn at once as the source looks now.
    copy->flags &= ~(flag_held | flag_kept);
    if (copy->texture) copy->texture->AddRef();
    copy->continueBits = 0;
    copy->age = 0;
    if (AddBillboard(copy)) {
        copy->current.position = current.position;
        copy->positionChannel.animator = &AnimChannel<D3DXVECTOR3>::NoOp;
    }
    return true;
}

int C2DPlane::BuildVertices(void* out)
{
    float x = current.position.x, y = current.position.y, z = current.position.z;
    if (projectFrom3D) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &current.position, &GetEffectCamera().viewProjection);
        ProjectedPoint p;
        if (!ClipToScreen(clip, &p)) return 0;
        x = p.x, y = p.y, z = p.z;
    }
    const float w = current.halfWidth, h = current.halfHeight;
    const float offsets[4] = {-(1 + current.anchorX) * w, -(1 + current.anchorY) * h, (1 - current.anchorX) * w,
                              (1 - current.anchorY) * h};
    WriteScreenQuad(static_cast<ScreenVertex*>(out), x, y, z, 1.0f, offsets, current.rotation, DrawnColor(), 0,
                    DrawnUv());
    return billboard_quad_vertices;
}

CPrimitive::CPrimitive(double duration_, const BillboardDesc& desc, int layer_, std::uint8_t align_to_axis,
                       const D3DXVECTOR3* axis_)
    : CBillboard(duration_, desc, layer_), axis(*axis_), alignToAxis(align_to_axis)
{
}

int CPrimitive::BuildVertices(void* out)
{
    const float w = current.halfWidth, h = current.halfHeight, ax = current.anchorX, ay = current.anchorY;
    const D3DXVECTOR3 corners[4] = {{-(1 + ax) * w, 0, (1 + ay) * h},
                                    {(1 - ax) * w, 0, (1 + ay) * h},
                                    {-(1 + ax) * w, 0, -(1 - ay) * h},
                                    {(1 - ax) * w, 0, -(1 - ay) * h}};
    D3DXMATRIX m;
    if (faceCamera) {
        // Height along the axis, the face turned about it toward the eye.
        const D3DXVECTOR3 along = unit(axis);
        const D3DXVECTOR3 toward = OrthogonalDirection(along, unit(scene_camera.eye - current.position));
        const D3DXVECTOR3 local_z(0, 0, 1), local_y(0, 1, 0);
        AlignRotation(&m, &local_z, &local_y, &along, &toward);
        D3DXMATRIX t;
        D3DXMatrixTranslation(&t, current.position.x, current.position.y, current.position.z);
        m = m * t;
    } else {
        m = OrientOnAxis(current.rotation, alignToAxis != 0, axis, current.position);
    }
    const D3DXVECTOR4 uv = DrawnUv();
    const float uvs[4][2] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}};
    const std::uint32_t diffuse = DrawnColor();
    auto* v = static_cast<WorldVertex*>(out);
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[i], &m);
        v[i] = WorldVertex{p.x, p.y, p.z, diffuse, 0, uvs[i][0], uvs[i][1]};
    }
    return billboard_quad_vertices;
}

int CTriangle::BuildVertices(void* out)
{
    const EffectCamera& camera = GetEffectCamera();
    const D3DXMATRIX m = OrientOnAxis(current.rotation, alignFlag != 0, axis, current.position) * camera.viewProjection;
    ProjectedPoint p[3];
    for (int k = 0; k < 3; ++k) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &vertices[k], &m);
        // One corner behind the camera hides the whole shard.
        if (!ClipToScreen(clip, &p[k])) return 0;
    }
    const std::uint32_t alpha = current.color >> 24;
    const D3DXVECTOR4 uv = DrawnUv();
    auto* v = static_cast<ScreenVertex*>(out);
    for (int k = 0; k < 3; ++k) {
        std::uint32_t diffuse = (colors[k] & 0x00FFFFFF) | ((colors[k] >> 24) * alpha / 255) << 24;
        if (layer == billboard_premultiplied_layer) diffuse = PremultiplyAlpha(diffuse);
        const std::uint32_t specular = camera.fog.enabled ? FogFactor(camera.fog, p[k].w, 0) : 0;
        v[k] = ScreenVertex{p[k].x, p[k].y, p[k].z, p[k].rhw, diffuse, specular, uv.x + uvs[k].x, uv.y + uvs[k].y};
    }
    v[3] = v[2];
    return billboard_quad_vertices;
}

bool CTriangle::Draw()
{
    alignas(16) std::uint8_t buffer[billboard_quad_vertices * sizeof(ScreenVertex)];
    if (BuildVertices(buffer) == 0) return false;
    return DrawVertices(D3DPT_TRIANGLELIST, 1, buffer);
}
