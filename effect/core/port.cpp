#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "platform/d3d9/d3dx9math.h"

void InstallEffectPort()
{
    auto& p = halvex::core::effect_port();
    p.update = [](double dt) { UpdateEffects(dt); };
    p.draw_layer = [](int layer, std::uint32_t mask) { DrawEffectLayer(layer, mask); };
    p.reset = [] { ResetEffects(); };
    p.live_count = [] { return LiveEffectCount(); };
    p.setup_camera = [] { SetupEffectCamera(); };
    p.bind_lights = [] { BindEffectLights(); };
    p.invalidate_camera = [] { InvalidateEffectCamera(); };
    p.registered = [](CEffect* e) { return (e->flags & CEffect::flag_registered) != 0; };
    p.register_effect = [](CEffect* e, int mode) { e->RegisterEffect(mode); };
    p.unregister_effect = [](CEffect* e) { e->UnregisterEffect(); };
    p.set_held = [](CEffect* e) { e->flags |= CEffect::flag_kept; };
    p.held = [](CEffect* e) { return (e->flags & CEffect::flag_kept) != 0; };
    p.set_position = [](CEffect* e, const float* v) { e->SetPosition(D3DXVECTOR3(v[0], v[1], v[2])); };
    p.set_scale = [](CEffect* e, float s) { e->SetScale(s); };
    p.set_alpha = [](CEffect* e, int a) { e->SetAlpha(a); };
    p.destroy = [](CEffect* e) { delete e; };
    p.advance = [](CEffect* e, double dt) {
        e->time += dt;
        return e->Update(dt);
    };
}
