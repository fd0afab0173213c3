#include "effect/scene/field_obj.h"

#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/core/state_guard.h"
#include "effect/scene/model_obj.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "platform/d3dx/animation.h"
#include "sprite/sprite/sprite.h"

#include <cstdint>

namespace tarquen {
namespace {

constexpr std::uint32_t all_groups = 0xFFFFFFFFu;

// Render states read and written only while there is a device.
struct states_t {
    IDirect3DDevice9* device;
    DWORD get(D3DRENDERSTATETYPE s) const
    {
        DWORD v = 0;
        if (device) device->GetRenderState(s, &v);
        return v;
    }
    void set(D3DRENDERSTATETYPE s, DWORD v) const
    {
        if (device) device->SetRenderState(s, v);
    }
};

// Blended over what is drawn, without alpha test, fog, lights, specular or depth.
void set_flat_blend(const states_t& s)
{
    s.set(D3DRS_ALPHATESTENABLE, FALSE);
    s.set(D3DRS_ALPHABLENDENABLE, TRUE);
    s.set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s.set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (D3DRENDERSTATETYPE off :
         {D3DRS_FOGENABLE, D3DRS_LIGHTING, D3DRS_SPECULARENABLE, D3DRS_ZENABLE, D3DRS_ZWRITEENABLE})
        s.set(off, FALSE);
}

// The objects of the scene, each asked to draw one object pass.
void draw_objects(int pass, bool shadows)
{
    // A copy: drawing must not see the list change under it.
    const std::vector<ObjectPtr> objects = SceneObjects();
    for (const ObjectPtr& o : objects) {
        o->DrawPass(pass, 1);
        if (shadows) o->DrawShadow();
    }
}

// One effect layer under the blending its effects are made for: the texture's alpha times the
// vertex alpha over the scene, adding for the glows of layer 5. The field leaves blending off
// after its own meshes, under which every billboard would show as an opaque square.
void draw_effect_layer(int layer)
{
    IDirect3DDevice9* device = EffectDevice();
    RenderStateGuard blend(device, D3DRS_ALPHABLENDENABLE, TRUE);
    RenderStateGuard source(device, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RenderStateGuard destination(device, D3DRS_DESTBLEND, layer == 5 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    TextureStageStateGuard alpha(device, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    TextureStageStateGuard texture_alpha(device, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    TextureStageStateGuard vertex_alpha(device, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    DrawEffectLayer(layer, all_groups);
}

// The record is stale after the field's use of it: the next user captures the camera again.
void forget_effect_camera()
{
    EffectCamera& camera = GetEffectCamera();
    if (!camera.valid) return;
    camera.valid = 0;
    camera.fog.enabled = 0;
}

// The objects' pass of the scene: effect layer 0 with depth, the objects' nearly opaque pixels
// writing depth, the rest blended over them under the caller's depth and alpha test, and
// effect layer 2; fog is off throughout.
void draw_object_passes(const states_t& s)
{
    const DWORD fog = s.get(D3DRS_FOGENABLE), z = s.get(D3DRS_ZENABLE), z_write = s.get(D3DRS_ZWRITEENABLE);
    const DWORD alpha_test = s.get(D3DRS_ALPHATESTENABLE), alpha_ref = s.get(D3DRS_ALPHAREF);
    s.set(D3DRS_FOGENABLE, FALSE);
    s.set(D3DRS_ZENABLE, TRUE);
    s.set(D3DRS_ZWRITEENABLE, TRUE);
    s.set(D3DRS_ALPHATESTENABLE, FALSE);
    draw_effect_layer(0);
    s.set(D3DRS_ALPHATESTENABLE, TRUE);
    s.set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    s.set(D3DRS_ALPHAREF, 96);
    draw_objects(0, false);
    s.set(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    s.set(D3DRS_ZENABLE, z);
    s.set(D3DRS_ZWRITEENABLE, z_write);
    s.set(D3DRS_ALPHATESTENABLE, alpha_test);
    s.set(D3DRS_ALPHAREF, alpha_ref);
    draw_objects(1, false);
    draw_effect_layer(2);
    // The alpha function stays at LESS for the passes after this one.
    s.set(D3DRS_FOGENABLE, fog);
}

} // namespace

CFieldObj::~CFieldObj()
{
    CFieldObj::Release();
}

void CFieldObj::Release()
{
    maps.clear();
}

bool CFieldObj::Load(const char* path)
{
    Release();
    CFieldMap* map = LoadSceneMap(path, true, &field_param, nullptr, 0);
    if (!map) return false;
    if (map->model && map->model->object && map->model->object->controller) map->model->object->SetAnimation(0, 0.0);
    maps.push_back(HoldMap(map));
    return true;
}

std::weak_ptr<CFieldMap> CFieldObj::AddMap(const char* path, const D3DXMATRIX* transform)
{
    CFieldMap* map = LoadSceneMap(path, false, &field_param, transform, 1);
    if (!map) return {};
    // Drawn by the stage's model passes, with its shadow.
    if (map->model) map->model->flags |= CModel::RENDER_LIST;
    maps.push_back(HoldMap(map));
    return maps.back();
}

void CFieldObj::Update(double dt)
{
    if (!(flags & flag_update) || maps.empty()) return;
    const double t = speed * dt;
    field_param.scene_value = sceneValue;
    for (const auto& map : maps)
        CModel::Update(map->model, t);
    SetupEffectCamera();
    BindEffectLights();
    UpdateEffects(t);
    forget_effect_camera();
}

bool CFieldObj::OnScenePass(int, int, int)
{
    return true;
}

void CFieldObj::Draw(const RECT* viewport, int arg)
{
    D3DApplication* app = d3d_application();
    IDirect3DDevice9* device = app ? app->device : nullptr;
    if (!(flags & flag_draw) || maps.empty() || !device) return;
    ApplyTextureFilters();
    // Field textures repeat; what was drawn beneath may have left them clamped.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    D3DVIEWPORT9 vp{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
    if (viewport)
        vp = D3DVIEWPORT9{DWORD(viewport->left),
                          DWORD(viewport->top),
                          DWORD(viewport->right - viewport->left),
                          DWORD(viewport->bottom - viewport->top),
                          0.0f,
                          1.0f};
    device->SetViewport(&vp);
    SetCameraViewport(vp);

    if (vp.Height > 0) field_param.aspect = float(vp.Width) / float(vp.Height);
    field_param.SetupView();
    field_param.ApplyLights(device);
    field_param.ApplyFog(device);
    field_param.ApplyAmbient(device);
    RefreshViewData();
    for (std::size_t i = 0; i < ISprite::Count(); ++i)
        ISprite::At(i)->drawn = 0;

    if (vp.X != 0 || vp.Y != 0) {
        const D3DVIEWPORT9 whole{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
        device->SetViewport(&whole);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetViewport(&vp);
    }

    SetupEffectCamera();
    BindEffectLights();
    // Handed to this draw only: no later field draw calls back into an object that may be gone.
    struct passes_t final : field_scene_passes_t {
        CFieldObj& stage;
        int arg;
        passes_t(CFieldObj& s, int a) : stage(s), arg(a) {}
        void scene_pass(int pass, DWORD flags) override { stage.ScenePass(pass, flags, arg); }
    } passes(*this, arg);
    maps.front()->Render(device, &vp, field_param, &passes, 0);
    forget_effect_camera();

    set_flat_blend(states_t{device});
    device->SetViewport(&vp);
}

void CFieldObj::ScenePass(int pass, DWORD pass_flags, int arg)
{
    if (pass_flags & (FIELD_FLAG_REFLECTION | FIELD_FLAG_UNDERWATER)) return;
    IDirect3DDevice9* device = EffectDevice();
    const states_t s{device};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    if (device) device->SetTransform(D3DTS_WORLD, &identity);

    if (OnScenePass(pass, int(pass_flags), arg)) {
        switch (pass) {
        case FIELD_PASS_BACKGROUND: draw_effect_layer(1); break;
        case FIELD_PASS_OBJECTS: draw_object_passes(s); break;
        case FIELD_PASS_AFTER_TRANSLUCENT: draw_effect_layer(4); break;
        case FIELD_PASS_LATE_OBJECTS:
            draw_objects(2, false);
            draw_effect_layer(5);
            break;
        case FIELD_PASS_SHADOWS:
            draw_objects(3, true);
            draw_effect_layer(6);
            break;
        case FIELD_PASS_OVERLAY:
            set_flat_blend(s);
            draw_effect_layer(8);
            break;
        default: break;
        }
    }
    if (device) {
        D3DApplication* app = d3d_application();
        device->SetTransform(D3DTS_WORLD, app ? &app->world : &identity);
    }
}

} // namespace tarquen
