#include "battle/system/scene_hook.h"

#include "battle/system/camera_holder.h"
#include "core/effect_port.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_set.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace halvex::battle {

namespace {

// The states the puppets draw under: blended, depth tested, unlit (sprites carry no normals).
void set_puppet_states()
{
    IDirect3DDevice9* device = scene_device;
    if (!device) return;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

// The effect layers over the puppets, in the order the field's scene passes draw them (layer 3
// comes with layer 5).
constexpr int effect_layers[] = {1, 0, 4, 5, 6, 7, 8};

void draw_effects()
{
    auto& effects = core::effect_port();
    if (effects.live_count() == 0) return;
    effects.setup_camera();
    effects.bind_lights();
    for (const int layer : effect_layers)
        effects.draw_layer(layer, 0xFFFFFFFFu);
}

bool all_finite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

} // namespace

void scene_hook_t::aim_field()
{
    auto* set = dynamic_cast<graphic::field_set_t*>(field().get());
    if (!set || !camera || !field_perspective) return;
    float now[8];
    if (eased && eased->shown_set) {
        std::copy(eased->shown.begin(), eased->shown.end(), now);
    } else {
        std::copy(std::begin(camera->v), std::end(camera->v), now);
        now[6] = field_perspective->fov;
        now[7] = field_perspective->aspect;
    }
    // A new field was just fitted: the camera holds the field's own view.
    const bool fresh = aimed_field_ != set;
    aimed_field_ = set;
    if (std::equal(std::begin(now), std::end(now), std::begin(aimed_))) return;
    std::copy(std::begin(now), std::end(now), aimed_);
    // A value that is not finite leaves the field's own.
    if (fresh || !all_finite(now, 8)) return;
    set->settings.camera = {now[0], now[1], now[2], now[3], now[4], now[5]};
    set->settings.angle = D3DXToDegree(now[6]);
    set->settings.aspect = now[7];
}

void scene_hook_t::render(const render::pass_context_t& pass)
{
    aim_field();
    if (const auto& f = field()) f->render(pass);
    // The field has set this frame's scene camera: the puppets project and sort with it.
    const D3DXVECTOR3& eye = scene_camera.eye;
    core::refresh_current_camera(scene_camera.viewport, scene_camera.view_projection, {eye.x, eye.y, eye.z});
    prepare(nullptr);
    render_pass(pass);
    set_puppet_states();
    for (const int p : puppet_passes)
        render_pass(render::pass_context_t{p});
    render_pass(render::pass_context_t{overlay_pass});
    draw_effects();
}

} // namespace halvex::battle
