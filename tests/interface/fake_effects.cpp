#include "interface/fake_effects.h"

#include "sound/sound_settings.h"

namespace halvex::Interface::testing {

effect_log_t& effect_log()
{
    static effect_log_t log;
    return log;
}

namespace {
void step(const char* name)
{
    effect_log().steps.push_back(std::string(name) + "@" + std::to_string(sound::sound_effect_volume));
}
} // namespace

CEffect* recording_port_t::dispatch(const core::EffectRequest& request)
{
    effect_log().dispatched.push_back(
        {request, EffectCreationGroupFlag, sound::sound_effect_volume, sound::sound_settings().voice_volume});
    return nullptr;
}
void recording_port_t::setup_camera()
{
    step("camera");
}
void recording_port_t::bind_lights()
{
    step("lights");
}
void recording_port_t::update(double dt)
{
    step(dt == 0.0 ? "update 0" : "update");
}
void recording_port_t::invalidate_camera()
{
    step("camera stale");
}

fake_effects_t::fake_effects_t()
    : saved_effect_volume_(sound::sound_effect_volume), saved_voice_volume_(sound::sound_settings().voice_volume)
{
    effect_log() = {};
    core::set_effect_port(&port_);
}

fake_effects_t::~fake_effects_t()
{
    core::reset_effect_port();
    effect_log() = {};
    ResetEffectGlobals();
    sound::sound_effect_volume = saved_effect_volume_;
    sound::sound_settings().voice_volume = saved_voice_volume_;
}

std::vector<int> fake_effects_t::ids() const
{
    std::vector<int> ids;
    for (const dispatched_t& d : dispatched())
        ids.push_back(d.request.id);
    return ids;
}

} // namespace halvex::Interface::testing
