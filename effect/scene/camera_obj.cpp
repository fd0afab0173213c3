#include "effect/scene/camera_obj.h"

#include "graphics/field/field_param.h"

#include <algorithm>
#include <cmath>

namespace tarquen {
namespace {

CCameraObj::SavedState field_camera_state()
{
    const SFieldParam& f = field_param;
    CCameraObj::SavedState s;
    s.target = D3DXVECTOR3(f.camera.x, f.camera.y, f.camera.z);
    s.yaw = f.camera.yaw;
    s.pitch = f.camera.pitch;
    s.distance = f.camera.distance;
    for (int i = 0; i < 6; ++i)
        s.follow[i] = f.follow[i];
    return s;
}

} // namespace

std::shared_ptr<CCameraObj> CCameraObj::Create()
{
    SObjectDesc desc;
    desc.kind = kind_camera;
    desc.size = 1.0f;
    auto camera = std::make_shared<CCameraObj>(desc);
    SceneObjects().push_back(camera);
    return camera;
}

D3DXVECTOR3 CCameraObj::GetEye() const
{
    D3DXMATRIX back, pitch, yaw, to_target;
    D3DXMatrixTranslation(&back, 0, 0, -GetDistance());
    D3DXMatrixRotationX(&pitch, rotation.x);
    D3DXMatrixRotationY(&yaw, rotation.y);
    D3DXMatrixTranslation(&to_target, pivot.x, pivot.y, pivot.z);
    const D3DXMATRIX m = back * pitch * yaw * to_target;
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 eye;
    D3DXVec3TransformCoord(&eye, &origin, &m);
    return eye;
}

void CCameraObj::SetEye(const D3DXVECTOR3& eye)
{
    const D3DXVECTOR3 d = pivot - eye;
    SetDistance(D3DXVec3Length(&d));
    const float distance = GetDistance();
    const float pitch = distance > 0 ? std::asin(std::clamp(-d.y / distance, -1.0f, 1.0f)) : 0.0f;
    SetRotation(std::atan2(d.x, d.z), pitch, 0.0f);
}

void CCameraObj::Update(double dt)
{
    if (!(flags & flag_update)) return;
    const double t = speed * dt;
    SFieldParam::view_t view;
    const D3DXVECTOR3 at = pivot + lookOffset;
    view.x = at.x;
    view.y = at.y;
    view.z = at.z;
    view.yaw = D3DXToDegree(rotation.y);
    view.pitch = D3DXToDegree(rotation.x);
    view.distance = GetDistance();
    const float follow[6] = {colour.x, colour.x, colour.x, colour.y, colour.z, colour.w};
    for (int i = 0; i < 6; ++i)
        field_param.follow[i] = follow[i];
    field_param.MoveCamera(view, t, 1.0 / 60);
}

void CCameraObj::Apply(const SavedState& s)
{
    SetTarget(s.target);
    SetRotation(D3DXToRadian(s.yaw), D3DXToRadian(s.pitch), 0.0f);
    SetDistance(s.distance);
    SetFollowSpeeds(s.follow[0], s.follow[3], s.follow[4], s.follow[5]);
}

void CCameraObj::SaveState()
{
    saved = field_camera_state();
}

void CCameraObj::RestoreState()
{
    Apply(saved);
}

void CCameraObj::SyncFromFieldCamera()
{
    Apply(field_camera_state());
}

} // namespace tarquen
