#include "graphics/field/field_map.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "graphics/camera/camera.h"
#include "graphics/field/field_geometry.h"
#include "graphics/field/glare.h"
#include "graphics/field/shadow_map.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/effect.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CFieldMap*>& map_list()
{
    static std::vector<CFieldMap*> maps;
    return maps;
}

// Row-vector projection of points onto the plane y = h along the light direction l.
D3DXMATRIX ground_shadow(const D3DXVECTOR3& l, float h)
{
    const float sx = -l.x / l.y, sz = -l.z / l.y;
    return D3DXMATRIX(1, 0, 0, 0, sx, 0, sz, 0, 0, 0, 1, 0, -sx * h, h, -sz * h, 1);
}

// One map's own model as the field.
class model_geometry_t : public field_geometry_t {
public:
    explicit model_geometry_t(const CFieldMap& map) : map_(map) {}
    void advance(double seconds) override { CModel::Update(map_.model, seconds); }
    HRESULT draw(IDirect3DDevice9* device, const model_pass_t& pass) override
    {
        return DrawObjectMeshes(device, map_.model->object, pass);
    }
    float ground() const override { return map_.ground; }
    void bounds(D3DXVECTOR3& lo, D3DXVECTOR3& hi) const override
    {
        lo = map_.bounds_min;
        hi = map_.bounds_max;
    }

private:
    const CFieldMap& map_;
};

} // namespace

std::string FieldDescriptionPath(const char* model_path)
{
    std::string p = model_path ? model_path : "";
    const size_t slash = p.find_last_of("\\/");
    const size_t dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + "_env.txt";
}

CFieldMap::CFieldMap()
{
    map_list().push_back(this);
}

CFieldMap::~CFieldMap()
{
    std::erase(map_list(), this);
    if (model) model->Release();
    if (shadow_effect) shadow_effect->Release();
}

void CFieldMap::Release()
{
    if (--ref <= 0) delete this;
}

bool CFieldMap::Load(const char* file, CXFileExtend* desc, SFieldParam* settings, const D3DXMATRIX* world,
                     int load_flag)
{
    if (!file || !*file) return false;
    D3DObject* object = nullptr;
    if (FAILED(D3D_LoadObject(file, &object, load_flag))) {
        log_printf("CFieldMap::Load: error: cannot load \"%s\"", file);
        return false;
    }
    if (model) model->Release();
    model = new CModel(object);
    path = file;
    flag = load_flag;
    ApplyModelDescription(object, desc, file);
    if (world) CModel::SetWorldMatrix(model, world);
    CModel::Update(model, 0);
    D3DXVECTOR3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    ComputeBoundingBoxMesh(object->root, &lo, &hi);
    ground = lo.y <= hi.y ? lo.y : 0;
    if (lo.x <= hi.x) bounds_min = lo, bounds_max = hi;
    if (settings) {
        const std::string env = FieldDescriptionPath(file);
        // A field without a description keeps the settings it was given.
        if (FileExists(env.c_str()) && !settings->Load(env.c_str()))
            log_printf("CFieldMap::Load: warning: field description not used \"%s\"", env.c_str());
    }
    return true;
}

CFieldMap* CFieldMap::Find(const char* file)
{
    if (!file) return nullptr;
    for (CFieldMap* m : map_list())
        if (!m->is_private && halvex::names::equal(m->path, file)) return m;
    return nullptr;
}

HRESULT CFieldMap::Render(IDirect3DDevice9* device, const D3DVIEWPORT9* viewport, const SFieldParam& settings,
                          field_scene_passes_t* passes, double seconds)
{
    if (!device || !model) return E_INVALIDARG;
    model_geometry_t geometry(*this);
    return RenderField(device, viewport, settings, passes, seconds, geometry, shadow_effect, shadow_map_failed);
}

HRESULT RenderField(IDirect3DDevice9* device, const D3DVIEWPORT9* viewport, const SFieldParam& settings,
                    field_scene_passes_t* passes, double seconds, field_geometry_t& geometry, D3DEffect*& shadow_effect,
                    bool& shadow_map_failed)
{
    if (!device) return E_INVALIDARG;
    if (viewport) {
        device->SetViewport(viewport);
        SetCameraViewport(*viewport);
    }
    IDirect3DDevice9* previous = scene_device;
    scene_device = device;
    settings.SetupView();
    device->SetTransform(D3DTS_VIEW, &scene_camera.view);
    device->SetTransform(D3DTS_PROJECTION, &scene_camera.projection);
    settings.ApplyLights(device);
    settings.ApplyAmbient(device);
    settings.ApplyFog(device);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    geometry.advance(seconds);
    const float ground = geometry.ground();

    const DWORD flags = settings.passes;
    auto notify = [&](int scene_pass, DWORD extra) {
        if (passes) passes->scene_pass(scene_pass, flags | extra);
    };
    model_pass_t pass;
    // Models advance once per draw, in the first pass that draws them.
    double advance = seconds;
    if (flags & SFieldParam::PASS_REFLECT) {
        // The listed models mirrored below the ground, lit by mirrored lights; the depth
        // buffer is cleared afterwards so the field covers them where it is opaque.
        pass.kind = MODEL_PASS_REFLECT;
        pass.mirror = D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2 * ground, 0, 1);
        for (int i = 0; i < SFieldParam::kLights; ++i) {
            if (!settings.light_enable[i]) continue;
            D3DLIGHT9 l = settings.lights[i];
            l.Direction.y = -l.Direction.y;
            l.Position.y = 2 * ground - l.Position.y;
            device->SetLight(DWORD(i), &l);
        }
        notify(FIELD_PASS_OBJECTS, FIELD_FLAG_REFLECTION);
        CModel::RenderAll(&pass, advance);
        advance = 0;
        settings.ApplyLights(device);
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    if (flags & SFieldParam::PASS_WATER) notify(FIELD_PASS_OBJECTS, FIELD_FLAG_UNDERWATER);

    pass.kind = MODEL_PASS_SCENE;
    HRESULT hr = geometry.draw(device, pass);
    notify(FIELD_PASS_BACKGROUND, 0);
    notify(FIELD_PASS_OBJECTS, 0);
    CModel::RenderAll(&pass, advance);

    pass.kind = MODEL_PASS_TRANSLUCENT;
    if (SUCCEEDED(hr)) hr = geometry.draw(device, pass);
    CModel::RenderAll(&pass, 0);
    notify(FIELD_PASS_AFTER_TRANSLUCENT, 0);
    notify(FIELD_PASS_LATE_OBJECTS, 0);

    if (flags & SFieldParam::PASS_SHADOW) {
        // Shadows follow the first enabled light that shines downwards.
        for (int i = 0; i < SFieldParam::kLights; ++i) {
            const D3DLIGHT9& l = settings.lights[i];
            if (!settings.light_enable[i] || l.Type != D3DLIGHT_DIRECTIONAL || l.Direction.y >= -1e-3f) continue;
            const D3DXVECTOR3 direction(l.Direction.x, l.Direction.y, l.Direction.z);
            D3DXVECTOR3 lo, hi;
            geometry.bounds(lo, hi);
            const D3DXMATRIX light = ShadowLightViewProj(direction, lo, hi);
            if (!shadow_map_failed && ps20_available()) {
                if (DrawShadowMapShadows(device, shadow_effect, geometry, light, pass.shadow_colour)) break;
                shadow_map_failed = true;
            }
            pass.kind = MODEL_PASS_SHADOW;
            // Lifted a little over the ground so it wins the depth test against it.
            pass.shadow = ground_shadow(direction, ground + 0.02f);
            device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
            CModel::RenderAll(&pass, 0);
            break;
        }
    }
    notify(FIELD_PASS_SHADOWS, 0);
    notify(FIELD_PASS_OVERLAY, 0);
    if (flags & SFieldParam::PASS_GLARE) {
        const D3DVIEWPORT9 vp = viewport ? *viewport : scene_camera.viewport;
        DrawGlare(device, vp);
        notify(FIELD_PASS_GLARE, 0);
    }
    if (flags & SFieldParam::PASS_NORMALMAP) notify(FIELD_PASS_NORMALMAP, 0);
    scene_device = previous;
    return hr;
}
