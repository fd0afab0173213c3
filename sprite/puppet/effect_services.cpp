#include "sprite/puppet/effect_services.h"

namespace halvex::puppet {
namespace {

effect_services_t defaults()
{
    effect_services_t s;
    s.dispatch = [](const EffectRequest&) -> effect_handle_t* { return nullptr; };
    s.registered = [](effect_handle_t*) { return false; };
    s.register_effect = [](effect_handle_t*, int) {};
    s.unregister_effect = [](effect_handle_t*) {};
    s.set_held = [](effect_handle_t*) {};
    s.held = [](effect_handle_t*) { return false; };
    s.set_position = [](effect_handle_t*, const float*) {};
    s.set_scale = [](effect_handle_t*, float) {};
    s.destroy = [](effect_handle_t*) {};
    s.smoke_puff = [](const float*, float) {};
    s.spawn_smoke_cloud = [](const float*, float) {};
    return s;
}

} // namespace

bool EffectCreationGroupFlag = false;

effect_services_t& effect_services()
{
    static effect_services_t table = defaults();
    return table;
}

void reset_effect_services()
{
    effect_services() = defaults();
}

void remove_effect(effect_handle_t* effect)
{
    if (!effect) return;
    auto& s = effect_services();
    if (s.registered(effect)) {
        s.unregister_effect(effect);
        if (s.held(effect)) s.destroy(effect);
    } else {
        s.destroy(effect);
    }
}

} // namespace halvex::puppet
