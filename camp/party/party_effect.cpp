#include "camp/party/party_effect.h"

#include "battle/btConfig/bt_config.h"
#include "battle/camp_io/io.h"
#include "camp/flash/solid_flash.h"
#include "camp/node/sound.h"
#include "camp/party/party_callbacks.h"
#include "camp/system/system.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "platform/d3d9/d3d9.h"

#include <cmath>
#include <optional>

namespace halvex::camp {

namespace {

constexpr int camera_angle_id = 71;
constexpr double default_camera_angle = 25.0;
constexpr double wait_step = 1.0;

std::optional<camp_effect_camera_t>& effect_camera_slot()
{
    static std::optional<camp_effect_camera_t> camera;
    return camera;
}

camp_effect_camera_t make_effect_camera()
{
    camp_effect_camera_t made;
    made.at = scene_camera.at;
    D3DXVECTOR3 offset = scene_camera.eye - scene_camera.at;
    const double aspect = screen_height > 0 ? double(screen_width) / double(screen_height) : 16.0 / 9.0;
    if (aspect < 16.0 / 9.0) offset.z *= float((16.0 / 9.0) / aspect);
    const double angle = bt_config_get_real(camera_angle_id, default_camera_angle) * D3DX_PI / 180.0;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    const D3DXVECTOR3 turned{offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
    made.eye = made.at + turned;
    return made;
}

// The blends of the draw pass: normal, additive and subtractive.
void set_blend(state_saver_t& saver, DWORD source, DWORD destination, DWORD op)
{
    saver.render(D3DRS_SRCBLEND, source);
    saver.render(D3DRS_DESTBLEND, destination);
    saver.render(D3DRS_BLENDOP, op);
}

void draw_layer_with(state_saver_t& saver, int layer, DWORD destination, DWORD op)
{
    set_blend(saver, D3DBLEND_SRCALPHA, destination, op);
    if (IDirect3DDevice9* device = saver.device()) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_WORLD, &identity);
    }
    DrawEffectLayer(layer, 0xFFFFFFFFu);
}

void draw_camp_effects()
{
    state_saver_t saver;
    saver.render(D3DRS_FOGENABLE, FALSE);
    saver.render(D3DRS_LIGHTING, FALSE);
    saver.render(D3DRS_SPECULARENABLE, FALSE);
    saver.render(D3DRS_ALPHAREF, 8);
    saver.render(D3DRS_ALPHABLENDENABLE, TRUE);
    SetupEffectCamera();
    BindEffectLights();
    saver.render(D3DRS_ZENABLE, TRUE);
    saver.render(D3DRS_ZWRITEENABLE, TRUE);
    saver.render(D3DRS_ALPHABLENDENABLE, FALSE);
    draw_layer_with(saver, 0, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    saver.render(D3DRS_ZENABLE, FALSE);
    saver.render(D3DRS_ZWRITEENABLE, FALSE);
    saver.render(D3DRS_ALPHABLENDENABLE, TRUE);
    draw_layer_with(saver, 6, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT);
    draw_layer_with(saver, 2, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    draw_layer_with(saver, 5, D3DBLEND_ONE, D3DBLENDOP_ADD);
    InvalidateEffectCamera();
}

} // namespace

std::weak_ptr<effects_t>& camp_effects()
{
    static std::weak_ptr<effects_t> running;
    return running;
}

std::shared_ptr<effects_t> keep_camp_effects_running(system_t& system, double duration)
{
    auto node = camp_effects().lock();
    if (!node || !node->attached()) {
        node = std::make_shared<effects_t>();
        system.advancers.add(node);
        system.draws.add(node);
        system.suiciders.add(node);
        camp_effects() = node;
        system.effects_used = 1;
    }
    node->remaining = std::max(node->remaining, duration);
    return node;
}

void effects_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) remaining -= gate.dt;
    if (remaining > 0) {
        run_with_effect_camera([&gate] {
            SetupEffectCamera();
            BindEffectLights();
            UpdateEffects(gate.dt);
            InvalidateEffectCamera();
        });
        return;
    }
    if (LiveEffectCount() == 0)
        kill();
    else
        remaining = wait_step;
}

void effects_t::draw(draw::state_t&)
{
    run_with_effect_camera(draw_camp_effects);
}

const camp_effect_camera_t& camp_effect_camera()
{
    auto& slot = effect_camera_slot();
    if (!slot) slot = make_effect_camera();
    return *slot;
}

void reset_camp_effect_camera()
{
    effect_camera_slot().reset();
}

void run_with_effect_camera(const std::function<void()>& callback)
{
    if (!callback) return;
    const D3DApplication* app = d3d_application();
    IDirect3DDevice9* device = app ? app->device : nullptr;
    D3DVIEWPORT9 viewport{};
    D3DMATRIX projection{}, view{}, world{};
    const bool has_viewport = device && SUCCEEDED(device->GetViewport(&viewport));
    const bool has_projection = device && SUCCEEDED(device->GetTransform(D3DTS_PROJECTION, &projection));
    const bool has_view = device && SUCCEEDED(device->GetTransform(D3DTS_VIEW, &view));
    const bool has_world = device && SUCCEEDED(device->GetTransform(D3DTS_WORLD, &world));
    if (device) {
        const camp_effect_camera_t& camera = camp_effect_camera();
        const D3DXVECTOR3 up{0, 1, 0};
        D3DXMATRIX look;
        D3DXMatrixLookAtLH(&look, &camera.eye, &camera.at, &up);
        device->SetTransform(D3DTS_VIEW, &look);
        device->SetTransform(D3DTS_PROJECTION, &scene_camera.projection);
        const D3DVIEWPORT9 screen = graphic::screen_viewport();
        device->SetViewport(&screen);
    }
    callback();
    if (!device) return;
    if (has_view) device->SetTransform(D3DTS_VIEW, &view);
    if (has_projection) device->SetTransform(D3DTS_PROJECTION, &projection);
    if (has_world) device->SetTransform(D3DTS_WORLD, &world);
    if (has_viewport) device->SetViewport(&viewport);
}

void play_party_change_effect(system_t& system)
{
    make_solid_flash(system);
    if (system.io && system.io->in_dungeon()) {
        for (const char* sound : {"ef064", "ef109", "ef802"})
            play_sound(sound);
        return;
    }
    keep_camp_effects_running(system, 10.0);
    run_with_effect_camera(viewport_callback_t(spawn_distribution_lights));
}

} // namespace halvex::camp
