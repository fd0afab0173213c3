#include "graphics/camera/camera.h"

#include "graphics/device/application.h"
#include "platform/d3d9/d3d9.h"

camera_t scene_camera;
IDirect3DDevice9* scene_device = nullptr;

camera_t::camera_t()
{
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, fov, aspect, near_z, far_z);
    view_projection = view * projection;
    screen = view_projection;
    D3DXMatrixIdentity(&screen_to_world);
}

void RefreshViewData()
{
    camera_t& c = scene_camera;
    const D3DXVECTOR3 d = c.at - c.eye;
    if (D3DXVec3Length(&d) > 0) D3DXVec3Normalize(&c.direction, &d);
    c.view_projection = c.view * c.projection;
    // Clip space to pixels: x from -1..1 to X..X+W, y flipped, z into MinZ..MaxZ.
    const D3DVIEWPORT9& v = c.viewport;
    const float w = float(v.Width) / 2, h = float(v.Height) / 2;
    const D3DXMATRIX to_pixels(w, 0, 0, 0, 0, -h, 0, 0, 0, 0, v.MaxZ - v.MinZ, 0, float(v.X) + w, float(v.Y) + h,
                               v.MinZ, 1);
    c.screen = c.view_projection * to_pixels;
    c.has_inverse = D3DXMatrixInverse(&c.screen_to_world, nullptr, &c.screen) != nullptr;
    ++c.serial;
    if (D3DApplication* app = d3d_application()) app->RefreshSceneProjection();
}

void SetCameraLookAt(const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    camera_t& c = scene_camera;
    if (eye) c.eye = *eye;
    if (at) c.at = *at;
    if (up) c.up = *up;
    D3DXMatrixLookAtLH(&c.view, &c.eye, &c.at, &c.up);
    if (scene_device) scene_device->SetTransform(D3DTS_VIEW, &c.view);
    RefreshViewData();
}

void D3D_SetPerspective(float fov, float aspect, float near_z, float far_z)
{
    camera_t& c = scene_camera;
    c.fov = fov;
    c.aspect = aspect;
    c.near_z = near_z;
    c.far_z = far_z;
    D3DXMatrixPerspectiveFovLH(&c.projection, fov, aspect, near_z, far_z);
    if (scene_device) scene_device->SetTransform(D3DTS_PROJECTION, &c.projection);
    RefreshViewData();
}

void SetCameraViewport(const D3DVIEWPORT9& viewport)
{
    scene_camera.viewport = viewport;
    RefreshViewData();
}
