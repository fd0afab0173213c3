#pragma once
// An effect port that records what the presentation asks of it: every dispatched request with
// the creation switch and the sound volumes at that moment, and the zero-second updates that
// follow quiet dispatches. The fixture puts the port and the volumes back afterwards.
#include "core/effect_port.h"

#include <string>
#include <vector>

namespace halvex::Interface::testing {

struct dispatched_t {
    core::EffectRequest request;
    std::uint8_t creation_switch;
    int effect_volume;
    int voice_volume;
};

struct effect_log_t {
    std::vector<dispatched_t> dispatched;
    // One entry per port call after a quiet dispatch: "camera", "lights", "update <dt>", each
    // with the effect volume then in force.
    std::vector<std::string> steps;
};

effect_log_t& effect_log();

// The port that records into effect_log(); a test that fakes one more call derives from it.
class recording_port_t : public core::idle_effect_port_t {
public:
    CEffect* dispatch(const core::EffectRequest& request) override;
    void setup_camera() override;
    void bind_lights() override;
    void update(double dt) override;
    void invalidate_camera() override;
};

// Installs a recording_port_t for its lifetime.
class fake_effects_t {
public:
    fake_effects_t();
    ~fake_effects_t();
    fake_effects_t(const fake_effects_t&) = delete;
    fake_effects_t& operator=(const fake_effects_t&) = delete;

    const std::vector<dispatched_t>& dispatched() const { return effect_log().dispatched; }
    std::vector<int> ids() const;
    const std::vector<std::string>& steps() const { return effect_log().steps; }

private:
    recording_port_t port_;
    int saved_effect_volume_;
    int saved_voice_volume_;
};

} // namespace halvex::Interface::testing
