#include "effect/ambient/scene_mgr.h"

#include "app/main_window.h"
#include "base/log.h"
#include "effect/ambient/particles.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/camera.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "script/functions/scene_functions.h"

#include <algorithm>
#include <cmath>

CSceneMgr* SceneMgrInstance = nullptr;

namespace {

constexpr int scene_layer = 5;
constexpr double prewarm_step = 0.1;
constexpr float default_fov = 1.0471976f; // 60 degrees
constexpr float scene_near = 1.0f, scene_far = 2000.0f;
// No frame needs more particles than this; a rate that asks for more is a script's mistake,
// and honouring it would fill memory within a frame.
constexpr std::uint32_t max_emitted_per_step = 4096;

// Points the device at the manager's camera for its lifetime and then puts the scene camera,
// the world transform, the effect camera and the lights back as they were.
class scene_view_scope_t {
public:
    scene_view_scope_t() : saved_(scene_camera)
    {
        if (D3DApplication* app = d3d_application()) savedWorld_ = app->world;
        CSceneMgr::UpdateCamera(GetSceneCamera());
        const float fov = GetSceneCamera().fov;
        D3D_SetPerspective(fov != 0 ? fov : default_fov,
                           float(halvex::app::screen_size.cx) / float(halvex::app::screen_size.cy), scene_near,
                           scene_far);
        SetupEffectCamera();
        BindEffectLights();
    }
    ~scene_view_scope_t()
    {
        scene_camera = saved_;
        if (scene_device) {
            scene_device->SetTransform(D3DTS_VIEW, &scene_camera.view);
            scene_device->SetTransform(D3DTS_PROJECTION, &scene_camera.projection);
        }
        if (D3DApplication* app = d3d_application()) {
            app->world = savedWorld_;
            if (scene_device) scene_device->SetTransform(D3DTS_WORLD, &savedWorld_);
        }
        RefreshViewData();
        SetupEffectCamera();
        BindEffectLights();
    }
    scene_view_scope_t(const scene_view_scope_t&) = delete;
    scene_view_scope_t& operator=(const scene_view_scope_t&) = delete;

private:
    camera_t saved_;
    D3DXMATRIX savedWorld_;
};

bool particle_alive(const CBillboard* b)
{
    return b && (b->flags & CBillboard::flag_held);
}

} // namespace

SceneSettings& GetSceneSettings()
{
    return halvex::script::scene_settings();
}

SceneCamera& GetSceneCamera()
{
    return halvex::script::scene_camera();
}

int ScenePrewarmSteps(int type)
{
    static constexpr int steps[5] = {150, 50, 150, 10, 10};
    return type >= 0 && type < 5 ? steps[type] : 0;
}

double SceneEmissionInterval(int type, double rate)
{
    switch (type) {
    case 1: return 0.1 / rate;
    case 3:
    case 4: return 0.005 / rate;
    case 0:
    case 2: return 0.05 / rate;
    default: return 0.0;
    }
}

std::uint32_t SceneEmissionCount(double x)
{
    if (std::isnan(x) || (x > -1.0 && x < 0.0)) return 0;
    if (x <= -1.0) return 0xFFFFFFFFu;
    // Beyond 2^63 no integer holds it; the low bits of such a count mean nothing anyway.
    if (x >= 9.2e18) return 0xFFFFFFFFu;
    return std::uint32_t(std::uint64_t(x));
}

CSceneMgr::CSceneMgr()
    : CEffect(scene_layer, halvex::core::effect_group_scenario, halvex::core::effect_group_scenario, 0.0, 1)
{
    SceneMgrInstance = this;
}

CSceneMgr::~CSceneMgr()
{
    for (CBillboard* b : particles)
        delete b;
    if (texture) texture->Release();
    if (SceneMgrInstance == this) SceneMgrInstance = nullptr;
}

void CSceneMgr::UpdateCamera(const SceneCamera& camera)
{
    D3DXQUATERNION from, to, q;
    D3DXQuaternionRotationYawPitchRoll(&from, camera.start[0], camera.start[1], camera.start[2]);
    D3DXQuaternionRotationYawPitchRoll(&to, camera.target[0], camera.target[1], camera.target[2]);
    const float t = camera.time == 0.0 ? 1.0f : float(camera.elapsed / camera.time);
    D3DXQuaternionSlerp(&q, &from, &to, t);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    const D3DXVECTOR3 eye(0, 0, 0), at(m._13, m._23, m._33), up(m._12, m._22, m._32);
    SetCameraLookAt(&eye, &at, &up);
}

bool CSceneMgr::Update(double dt)
{
    if (!active || dt == 0.0) return true;
    SceneCamera& camera = GetSceneCamera();
    camera.elapsed = std::min(camera.elapsed + dt, camera.time);
    const scene_view_scope_t view;

    const SceneSettings& s = GetSceneSettings();
    const double interval = SceneEmissionInterval(s.type, s.rate);
    // Without speed a particle would never arrive (its life is infinite and its path NaN): emit
    // nothing then, or the list grows for ever.
    if (interval > 0.0 && s.speedScale > 0.0f) {
        std::uint32_t n = SceneEmissionCount(time / interval) - SceneEmissionCount((time - dt) / interval);
        if (n > max_emitted_per_step) {
            if (!warnedOfRate_)
                log_printf("CSceneMgr::Update: warning: rate %g asks for %u particles in one step; emitting %u", s.rate,
                           n, max_emitted_per_step);
            warnedOfRate_ = true;
            n = max_emitted_per_step;
        }
        for (std::uint32_t i = 0; i < n; ++i)
            EmitSceneParticle(particles, texture);
    }

    for (CBillboard* b : particles) {
        if (!particle_alive(b)) continue;
        b->age += dt;
        if (!b->Animate(dt)) b->flags &= ~CBillboard::flag_held;
    }
    return true;
}

bool CSceneMgr::Draw()
{
    if (!visible) return true;
    const scene_view_scope_t view;
    if (IDirect3DDevice9* device = EffectDevice()) {
        device->SetFVF(screen_vertex_fvf);
        const HRESULT hr = device->SetTexture(0, texture ? texture->texture : nullptr);
        if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    }
    DrawSceneParticles(particles);
    return true;
}

void CSceneMgr::LoadTextures(bool prewarm)
{
    if (texture) texture->Release();
    texture = nullptr;
    const SceneSettings& s = GetSceneSettings();
    // A missing picture leaves the particles untextured (the loader has logged it).
    if (!s.texture.empty()) LoadEffectTexture(&texture, s.texture.c_str());
    active = 1;
    visible = 1;
    if (!prewarm) return;
    for (int i = ScenePrewarmSteps(s.type); i > 0; --i)
        Update(prewarm_step);
}

void CreateSceneParticles(bool prewarm)
{
    if (!SceneMgrInstance) new CSceneMgr();
    SceneMgrInstance->LoadTextures(prewarm);
}

void ReleaseSceneParticles()
{
    delete SceneMgrInstance;
    SceneMgrInstance = nullptr;
}

void EmitSceneParticle(std::vector<CBillboard*>& particles, D3DTexture* texture)
{
    const SceneSettings& s = GetSceneSettings();
    for (CBillboard*& b : particles)
        if (b && !particle_alive(b)) {
            if (BuildSceneParticle(b, s, texture)) b->flags |= CBillboard::flag_held;
            return;
        }
    CBillboard* b = BuildSceneParticle(nullptr, s, texture);
    if (!b) return;
    b->flags |= CBillboard::flag_held;
    for (CBillboard*& entry : particles)
        if (!entry) {
            entry = b;
            return;
        }
    particles.push_back(b);
}

void DrawSceneParticles(const std::vector<CBillboard*>& particles)
{
    BillboardBatch& batch = GetBillboardBatch();
    IDirect3DDevice9* device = EffectDevice();
    batch.count = 0;
    for (CBillboard* b : particles) {
        if (!particle_alive(b)) continue;
        batch.count +=
            std::uint32_t(b->BuildVertices(batch.vertices + std::size_t(batch.count) * sizeof(ScreenVertex)));
        if (batch.count >= std::uint32_t(batch_vertices)) DrawBillboardBatch(device, sizeof(ScreenVertex));
    }
    if (batch.count) DrawBillboardBatch(device, sizeof(ScreenVertex));
}
