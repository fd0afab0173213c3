#include "core/effect_port.h"

#include "base/seams.h"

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
idle_effect_port_t idle_port;
seams::slot_t<effect_port_t> port_slot(idle_port);
} // namespace

void set_effect_port(effect_port_t* port)
{
    port_slot.install("set_effect_port", port);
}

effect_port_t& effect_port()
{
    return *port_slot;
}

void reset_effect_port()
{
    set_effect_port(nullptr);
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
