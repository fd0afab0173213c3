// Putting field settings onto the device and the scene camera.
#include "graphics/camera/camera.h"
#include "graphics/field/field_param.h"
#include "platform/d3d9/d3d9.h"

#include <cmath>
#include <cstring>

namespace {

DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

} // namespace

void SFieldParam::SetupView() const
{
    const float yaw = D3DXToRadian(camera.yaw), pitch = D3DXToRadian(camera.pitch);
    const D3DXVECTOR3 at(camera.x, camera.y, camera.z);
    // Yaw 0 looks along +z; pitch lifts the eye above the look-at point.
    const D3DXVECTOR3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
    const D3DXVECTOR3 eye = at + back * camera.distance;
    const D3DXVECTOR3 up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    D3D_SetPerspective(D3DXToRadian(angle), aspect, kNear, kFar);
}

void SFieldParam::ApplyLights(IDirect3DDevice9* device) const
{
    if (!device) return;
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    for (int i = 0; i < kLights; ++i) {
        if (light_enable[i]) device->SetLight(DWORD(i), &lights[i]);
        device->LightEnable(DWORD(i), light_enable[i]);
    }
    device->SetRenderState(D3DRS_SPECULARENABLE, specular);
}

void SFieldParam::ApplyAmbient(IDirect3DDevice9* device) const
{
    if (device) device->SetRenderState(D3DRS_AMBIENT, ambient);
}

void SFieldParam::ApplyFog(IDirect3DDevice9* device) const
{
    if (!device) return;
    device->SetRenderState(D3DRS_FOGENABLE, fog.enable);
    if (!fog.enable) return;
    device->SetRenderState(D3DRS_FOGCOLOR, fog.color);
    device->SetRenderState(D3DRS_FOGTABLEMODE, fog.table ? fog.mode : D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, fog.table ? D3DFOG_NONE : fog.mode);
    device->SetRenderState(D3DRS_FOGSTART, float_bits(fog.start));
    device->SetRenderState(D3DRS_FOGEND, float_bits(fog.end));
    device->SetRenderState(D3DRS_FOGDENSITY, float_bits(fog.density));
    device->SetRenderState(D3DRS_RANGEFOGENABLE, fog.range);
}
