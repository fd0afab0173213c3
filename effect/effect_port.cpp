#include "effect/effect_port.h"

#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"
#include "platform/d3d9/d3dx9math.h"

namespace halvex::effect {

void table_port_t::update(double dt)
{
    UpdateEffects(dt);
}
void table_port_t::draw_layer(int layer, std::uint32_t draw_mask)
{
    DrawEffectLayer(layer, draw_mask);
}
void table_port_t::reset()
{
    ResetEffects();
}
unsigned table_port_t::live_count()
{
    return LiveEffectCount();
}
void table_port_t::setup_camera()
{
    SetupEffectCamera();
}
void table_port_t::bind_lights()
{
    BindEffectLights();
}
void table_port_t::invalidate_camera()
{
    InvalidateEffectCamera();
}
bool table_port_t::registered(CEffect* effect)
{
    return (effect->flags & CEffect::flag_registered) != 0;
}
void table_port_t::register_effect(CEffect* effect, int mode)
{
    effect->RegisterEffect(mode);
}
void table_port_t::unregister_effect(CEffect* effect)
{
    effect->UnregisterEffect();
}
void table_port_t::set_held(CEffect* effect)
{
    effect->flags |= CEffect::flag_kept;
}
bool table_port_t::held(CEffect* effect)
{
    return (effect->flags & CEffect::flag_kept) != 0;
}
void table_port_t::set_position(CEffect* effect, const float position[3])
{
    effect->SetPosition(D3DXVECTOR3(position[0], position[1], position[2]));
}
void table_port_t::set_scale(CEffect* effect, float scale)
{
    effect->SetScale(scale);
}
void table_port_t::set_alpha(CEffect* effect, int alpha)
{
    effect->SetAlpha(alpha);
}
void table_port_t::destroy(CEffect* effect)
{
    delete effect;
}
bool table_port_t::advance(CEffect* effect, double dt)
{
    effect->time += dt;
    return effect->Update(dt);
}
CEffect* table_port_t::dispatch(const core::EffectRequest& request)
{
    return DispatchEffect(request);
}
void table_port_t::scene_particles(bool) {}

} // namespace halvex::effect

void InstallEffectPort()
{
    static halvex::effect::table_port_t port;
    halvex::core::set_effect_port(&port);
}
