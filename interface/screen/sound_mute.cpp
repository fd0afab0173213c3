#include "interface/screen/sound_mute.h"

#include "core/core.h"

#include <algorithm>

namespace halvex::Interface {

namespace {

std::weak_ptr<sound_mute_t>& current_mute()
{
    static std::weak_ptr<sound_mute_t> mute;
    return mute;
}

} // namespace

sound_mute_t::sound_mute_t(core::core_t& core)
{
    const auto self = shared_from_this();
    core.advancers.add(self);
    core.suiciders.add(self);
}

sound_mute_t::~sound_mute_t()
{
    if (music_.value() < 1.0) {
        music_.set(1.0);
        sound::send_music_volume();
    }
}

void sound_mute_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !attached()) return;
    if (!token.expired()) {
        if (sound_.value() > 0.0) sound_.set(0.0);
        if (music_.value() > 0.0) {
            music_.set(std::max(0.0, music_.value() - gate.dt));
            sound::send_music_volume();
        }
        return;
    }
    if (sound_.value() < 1.0) sound_.set(1.0);
    // The handle may run past 1; the sound layer clamps.
    const double music = music_.value() + gate.dt;
    music_.set(music);
    sound::send_music_volume();
    if (music >= 1.0) kill();
}

std::shared_ptr<int> acquire_sound_mute(core::core_t& core)
{
    auto mute = current_mute().lock();
    if (mute && mute->attached()) {
        if (auto token = mute->token.lock()) return token;
    } else {
        mute = make_pre_shared<sound_mute_t>(core);
        current_mute() = mute;
    }
    auto token = std::make_shared<int>(0);
    mute->token = token;
    return token;
}

std::shared_ptr<sound_mute_t> current_sound_mute()
{
    return current_mute().lock();
}

void reset_sound_mute()
{
    current_mute().reset();
}

} // namespace halvex::Interface
