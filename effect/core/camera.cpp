#include "effect/core/camera.h"

#include "effect/core/state_guard.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// e rounded to a float, as the fog factors are computed with it.
constexpr double fog_e = 2.7182819843292236;

// The camera vectors, the size scale and the view-projection from the scene camera.
void compute_camera_vectors(EffectCamera& cam)
{
    const camera_t& c = scene_camera;
    const D3DXVECTOR3 d = c.at - c.eye;
    cam.distance = D3DXVec3Length(&d);
    cam.lookAt = c.at;
    cam.yaw = std::atan2(d.x, d.z);
    cam.pitch = std::asin(-d.y / cam.distance);
    cam.roll = 0;
    cam.forward = d / cam.distance;
    D3DXVec3Cross(&cam.right, &c.up, &cam.forward);

    // The view-space point (1, 1, 1 / P34) projects with w = P14 + P24 + 1 + P44: its x over w
    // is the half-width share of one world unit at depth 1.
    const D3DXMATRIX& p = c.projection;
    cam.sizeScale = (p._11 + p._21 + p._31 / p._34 + p._41) / (p._14 + p._24 + 1 + p._44) * cam.halfWidth;
    cam.viewProjection = c.view * c.projection;
}

bool read_state(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD& value)
{
    return device && SUCCEEDED(device->GetRenderState(state, &value));
}

} // namespace

EffectCamera& GetEffectCamera()
{
    static EffectCamera camera;
    return camera;
}

bool SetupEffectCamera()
{
    EffectCamera& cam = GetEffectCamera();
    CaptureFogState(cam.fog);
    const D3DVIEWPORT9& v = scene_camera.viewport;
    cam.halfWidth = float(v.Width) / 2;
    cam.halfHeight = float(v.Height) / 2;
    cam.offsetX = float(v.X) / cam.halfWidth + 1;
    cam.offsetY = float(v.Y) / cam.halfHeight + 1;
    compute_camera_vectors(cam);
    cam.valid = 1;
    return true;
}

bool CaptureFogState(EffectFogState& fog)
{
    fog.enabled = 0;
    fog.mode = 0;
    IDirect3DDevice9* device = EffectDevice();
    DWORD value = 0;
    if (!read_state(device, D3DRS_FOGENABLE, value) || !value) return false;
    if (!read_state(device, D3DRS_RANGEFOGENABLE, value)) return false;
    fog.modeState = value == 1 ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
    if (!read_state(device, D3DRENDERSTATETYPE(fog.modeState), value)) return false;
    fog.mode = value;
    if (fog.mode == D3DFOG_EXP || fog.mode == D3DFOG_EXP2) {
        if (!read_state(device, D3DRS_FOGDENSITY, value)) return false;
        fog.densityOrStart = std::bit_cast<float>(value);
    } else if (fog.mode == D3DFOG_LINEAR) {
        if (!read_state(device, D3DRS_FOGSTART, value)) return false;
        fog.densityOrStart = std::bit_cast<float>(value);
        if (!read_state(device, D3DRS_FOGEND, value)) return false;
        fog.end = std::bit_cast<float>(value);
    }
    if (!read_state(device, D3DRS_FOGCOLOR, value)) return false;
    fog.enabled = 1;
    return true;
}

std::uint32_t FogFactor(const EffectFogState& fog, float depth, std::uint32_t color)
{
    float f;
    switch (fog.mode) {
    case D3DFOG_EXP: f = float(1.0 / std::pow(fog_e, double(depth * fog.densityOrStart))); break;
    case D3DFOG_EXP2: {
        const float zd = depth * fog.densityOrStart;
        f = float(1.0 / std::pow(fog_e, double(zd * zd)));
        break;
    }
    case D3DFOG_LINEAR: f = (fog.end - depth) / (fog.end - fog.densityOrStart); break;
    default: return color;
    }
    // Also catches a linear fog whose start equals its end (not a number).
    if (!(f >= 0.0f)) f = 0.0f;
    f = std::min(f, 1.0f);
    return (color & 0x00FFFFFFu) | (std::uint32_t(f * 255.0f) << 24);
}

void ReleaseEffectCameraTexture()
{
    EffectCamera& cam = GetEffectCamera();
    if (cam.texture) cam.texture->Release();
    cam.texture = nullptr;
}

void InvalidateEffectCamera()
{
    GetEffectCamera().valid = 0;
}

void ResetEffectCamera()
{
    ReleaseEffectCameraTexture();
    EffectCamera& cam = GetEffectCamera();
    cam = EffectCamera{};
    std::memset(&cam.viewProjection, 0, sizeof cam.viewProjection);
}

// Camera keys blend component by component over all 13 floats.
CameraKey CameraKey::operator+(const CameraKey& o) const
{
    CameraKey k;
    k.target = target + o.target;
    k.second = second + o.second;
    k.up = up + o.up;
    k.yaw = yaw + o.yaw;
    k.pitch = pitch + o.pitch;
    k.third = third + o.third;
    k.distance = distance + o.distance;
    return k;
}

CameraKey CameraKey::operator-(const CameraKey& o) const
{
    return *this + o * -1.0f;
}

CameraKey CameraKey::operator*(float s) const
{
    CameraKey k;
    k.target = target * s;
    k.second = second * s;
    k.up = up * s;
    k.yaw = yaw * s;
    k.pitch = pitch * s;
    k.third = third * s;
    k.distance = distance * s;
    return k;
}

void EffectCameraPath::Evaluate(double u)
{
    if (keys.empty()) return;
    if (u >= 1.0 || span == 0.0) {
        current = keys.back();
        return;
    }
    if (u <= 0.0 || keys.size() == 1) {
        current = keys.front();
        return;
    }
    if (keys.size() == 2) {
        current = keys[0] + (keys[1] - keys[0]) * float(u);
        return;
    }
    const std::size_t n = std::min(keys.size(), times.size());
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (times[i] <= u && u < times[i + 1]) {
            const double s = (u - times[i]) / (times[i + 1] - times[i]);
            current = keys[i] + (keys[i + 1] - keys[i]) * float(s);
            return;
        }
    }
    current = keys.back();
}

EffectCameraPath& GetEffectCameraPath()
{
    static EffectCameraPath path;
    return path;
}

void AdvanceEffectCameraPath(double dt)
{
    EffectCameraPath& path = GetEffectCameraPath();
    if (path.duration == 0.0) return;
    path.elapsed += dt;
    double u = path.elapsed / path.duration;
    if (path.curve) u = path.curve(u);
    path.Evaluate(u);
    if (u >= 1.0) path.duration = 0.0;
}

void ApplyEffectCameraPath(EffectCameraPath& path)
{
    if (path.useCount <= 0 || path.keys.empty()) return;
    const CameraKey& k = path.current;
    D3DXMATRIX back, pitch, yaw, to_target;
    D3DXMatrixTranslation(&back, 0, 0, -k.distance);
    D3DXMatrixRotationX(&pitch, k.pitch);
    D3DXMatrixRotationY(&yaw, k.yaw);
    D3DXMatrixTranslation(&to_target, k.target.x, k.target.y, k.target.z);
    const D3DXMATRIX m = back * pitch * yaw * to_target;
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 eye;
    D3DXVec3TransformCoord(&eye, &origin, &m);
    SetCameraLookAt(&eye, &k.target, &k.up);
    compute_camera_vectors(GetEffectCamera());
}

void EffectCameraPath::Empty()
{
    keys.clear();
    keyWords.clear();
    times.clear();
    span = 0.0;
}

void ResetEffectCameraPath()
{
    EffectCameraPath& path = GetEffectCameraPath();
    path.Empty();
    path.useCount = 0;
    path.duration = 0.0;
}

void HoldEffectCameraPath()
{
    ++GetEffectCameraPath().useCount;
}

void ReleaseEffectCameraPath()
{
    EffectCameraPath& path = GetEffectCameraPath();
    // A holder that outlives a reset finds the count already at 0.
    if (path.useCount <= 0) return;
    if (--path.useCount == 0) path.Empty();
}

std::vector<efEffect::CLight*>& EffectLights()
{
    static std::vector<efEffect::CLight*> lights;
    return lights;
}

namespace efEffect {

CLight::CLight() : CEffect(effect_layer_none, halvex::core::effect_group_ordinary, 1, 0.0, 1)
{
    light.Type = D3DLIGHT_POINT;
    light.Falloff = 1.0f;
    light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = FLT_MAX;
}

CLight::~CLight()
{
    std::erase(EffectLights(), this);
    DisableEffectLight(this);
}

bool CLight::Update(double)
{
    intensity = 0;
    double k;
    if (fadeOut != 0.0) {
        // Past its fade-out the light keeps its last range.
        if (time > fadeOut) return endWhenFaded == 0;
        k = 1.0 - std::min(1.0, time / fadeOut);
    } else {
        if (fadeIn == 0.0) return true;
        k = std::min(1.0, time / fadeIn);
    }
    intensity = float(k);
    const float e = curve ? curve(k) : float(k);
    if (light.Type == D3DLIGHT_DIRECTIONAL) return true;

    const float r = e * baseRange;
    if (r == 0.0f) {
        // A dark light adds nothing.
        light.Range = 0;
        light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = FLT_MAX;
    } else {
        light.Attenuation0 = 1.0f;
        light.Range = r * 9.869605f;
        light.Attenuation1 = 6.2831855f / (r * r);
        light.Attenuation2 = light.Attenuation1 * attenuationFactor;
    }
    return true;
}

} // namespace efEffect

namespace {

// The first device light from 1 upward that no one has enabled; -1 when none is below the
// device's limit. Index 0 is the scene's.
int find_free_light(IDirect3DDevice9* device)
{
    const D3DApplication* app = d3d_application();
    const DWORD limit = app ? app->caps.MaxActiveLights : 0;
    for (DWORD i = 1; i < limit; ++i) {
        BOOL enabled = FALSE;
        const HRESULT hr = device->GetLightEnable(i, &enabled);
        if (hr == D3DERR_INVALIDCALL || (SUCCEEDED(hr) && !enabled)) return int(i);
    }
    return -1;
}

} // namespace

void BindEffectLights()
{
    IDirect3DDevice9* device = EffectDevice();
    for (efEffect::CLight* l : EffectLights()) {
        if (!device) {
            l->lightIndex = -1;
            continue;
        }
        if (l->lightIndex == -1) l->lightIndex = find_free_light(device);
        if (l->lightIndex == -1) continue;
        const DWORD index = DWORD(l->lightIndex);
        if (FAILED(device->SetLight(index, &l->light)) || FAILED(device->LightEnable(index, TRUE))) l->lightIndex = -1;
    }
}

void DisableEffectLight(efEffect::CLight* light)
{
    if (!light || light->lightIndex == -1) return;
    if (IDirect3DDevice9* device = EffectDevice()) device->LightEnable(DWORD(light->lightIndex), FALSE);
    light->lightIndex = -1;
}
