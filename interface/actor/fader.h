#pragma once
// The fader of an actor: its puppet fades out while the front request of its queue asks to
// hide, and back in once no live request does. It ends by itself when fully shown with no
// request left.
#include "core/advancer/node.h"
#include "interface/actor/actor.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace halvex::Interface {

class actor_t::fader_t : public advancer::node_t {
public:
    struct request_t {
        std::weak_ptr<void> owner;
        std::int32_t priority = 0;
        bool hide = false;
        fade_spec_t fade_out;
        fade_spec_t fade_in;
    };

    explicit fader_t(const std::shared_ptr<actor_t>& actor);

    void advance(const advancer::input_gate_t& gate) override;
    // Queued before older requests of the same priority; lower priorities come first.
    void start(std::weak_ptr<void> owner, std::int32_t priority, bool hide, fade_spec_t fade_out, fade_spec_t fade_in);
    // Whether the front live request asks to hide (expired ones leave the front).
    bool is_active();

    std::weak_ptr<actor_t> actor;
    std::shared_ptr<double> visibility;
    std::deque<request_t> requests;
    fade_spec_t fade_in;

private:
    bool is_instant() const;
    double duration() const;
};

// The actor's fader, made and registered on first use.
actor_t::fader_t& fader_of(actor_t& actor);
// Queues a showing request while `owner` lives; nothing when it has expired.
void fade(actor_t& actor, const std::weak_ptr<void>& owner, fade_spec_t fade_out, fade_spec_t fade_in,
          std::int32_t priority);
// Queues a hiding request while `owner` lives; nothing when it has expired.
void fade_out(actor_t& actor, const std::weak_ptr<void>& owner, fade_spec_t fade_out, fade_spec_t fade_in,
              std::int32_t priority);

} // namespace halvex::Interface
