#pragma once
// The sound mute: sound effects and voices fall silent at once and the music fades out over a
// second while any holder keeps the mute's token; afterwards both come back, the music over a
// second.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "sound/volume_limit.h"

#include <memory>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class sound_mute_t : public advancer::node_t,
                     public noncopyable,
                     public suicider::node_t,
                     public pre_shared::enable_pre_shared_from_this<sound_mute_t> {
public:
    explicit sound_mute_t(core::core_t& core);
    // Puts the music back at full volume if the mute ends early.
    ~sound_mute_t() override;

    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<int> token;
    const sound::volume_limit_t& music() const { return music_; }
    const sound::volume_limit_t& sound() const { return sound_; }

private:
    sound::volume_limit_t music_{sound::volume_class_t::music};
    sound::volume_limit_t sound_{sound::volume_class_t::sound};
};

// The running mute's token, or a new one (with a new mute when none runs). The sound stays
// muted while any copy of a token lives.
std::shared_ptr<int> acquire_sound_mute(core::core_t& core);
// The process-wide mute: the one running, and forgetting it between tests.
std::shared_ptr<sound_mute_t> current_sound_mute();
void reset_sound_mute();

} // namespace halvex::Interface
