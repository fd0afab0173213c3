#include "core/effect_port.h"

std::uint32_t EffectUpdateMask = 0xFFFFFFFFu;
std::uint32_t EffectDrawMask = 0xFFFFFFFFu;
int EffectDrawLayer = 16;
int EffectVolume = 100;
double EffectFrameDt = 0.0;
std::uint8_t EffectCreationGroupFlag = 0;

void ResetEffectGlobals()
{
    EffectUpdateMask = 0xFFFFFFFFu;
    EffectDrawMask = 0xFFFFFFFFu;
    EffectDrawLayer = 16;
    EffectVolume = 100;
    EffectFrameDt = 0.0;
    EffectCreationGroupFlag = 0;
}

namespace halvex::core {
namespace {

effect_port_t defaults()
{
    effect_port_t s;
    s.update = [](double) {};
    s.draw_layer = [](int, std::uint32_t) {};
    s.reset = [] {};
    s.live_count = [] { return 0u; };
    s.setup_camera = [] {};
    s.bind_lights = [] {};
    s.invalidate_camera = [] {};
    s.registered = [](CEffect*) { return false; };
    s.register_effect = [](CEffect*, int) {};
    s.unregister_effect = [](CEffect*) {};
    s.set_held = [](CEffect*) {};
    s.held = [](CEffect*) { return false; };
    s.set_position = [](CEffect*, const float*) {};
    s.set_scale = [](CEffect*, float) {};
    s.set_alpha = [](CEffect*, int) {};
    s.destroy = [](CEffect*) {};
    s.advance = [](CEffect*, double) { return true; };
    s.dispatch = [](const EffectRequest&) -> CEffect* { return nullptr; };
    s.scene_particles = [](bool) {};
    return s;
}

} // namespace

effect_port_t& effect_port()
{
    static effect_port_t port = defaults();
    return port;
}

void reset_effect_port()
{
    effect_port() = defaults();
}

void remove_effect(CEffect* effect)
{
    if (!effect) return;
    auto& s = effect_port();
    if (s.registered(effect)) {
        s.unregister_effect(effect);
        if (s.held(effect)) s.destroy(effect);
    } else {
        s.destroy(effect);
    }
}

} // namespace halvex::core

CEffect* DispatchEffectScaled(int id, const float position[3], const float* direction, float scale)
{
    halvex::core::EffectRequest request;
    request.id = id;
    request.position = {position[0], position[1], position[2]};
    if (direction) request.direction = {direction[0], direction[1], direction[2]};
    request.scale = scale;
    return halvex::core::effect_port().dispatch(request);
}

CEffect* DispatchEffectAt(int id, const float position[3])
{
    return DispatchEffectScaled(id, position, nullptr, 1.0f);
}
