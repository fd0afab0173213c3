#include "interface/actor/fader.h"

#include "core/core.h"
#include "interface/implement.h"

#include <algorithm>

namespace halvex::Interface {

actor_t::fader_t::fader_t(const std::shared_ptr<actor_t>& actor)
    : advancer::node_t(0), actor(actor), visibility(actor->add_puppet_value(1.0))
{
}

void actor_t::fader_t::start(std::weak_ptr<void> owner, std::int32_t priority, bool hide, fade_spec_t out,
                             fade_spec_t in)
{
    requests.push_front({std::move(owner), priority, hide, out, in});
    std::stable_sort(requests.begin(), requests.end(),
                     [](const request_t& a, const request_t& b) { return a.priority < b.priority; });
}

bool actor_t::fader_t::is_active()
{
    while (!requests.empty() && requests.front().owner.expired())
        requests.pop_front();
    return !requests.empty() && requests.front().hide;
}

bool actor_t::fader_t::is_instant() const
{
    if (requests.empty()) return fade_in.is_instant();
    return requests.front().fade_out.is_instant() || fade_in.is_instant();
}

double actor_t::fader_t::duration() const
{
    if (requests.empty()) return fade_in.kind == 1 ? fade_in.value : 0.25;
    const request_t& front = requests.front();
    if (front.fade_out.kind == 1) return front.fade_out.value;
    if (fade_in.kind == 1) return fade_in.value;
    return front.priority < 0 ? 0.25 : 0.15;
}

void actor_t::fader_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !visibility) return;
    double& v = *visibility;
    if (is_active()) {
        if (v > 0.0) v = is_instant() ? 0.0 : std::max(0.0, v - gate.dt / duration());
        fade_in = requests.front().fade_in;
    } else if (v < 1.0) {
        v = is_instant() ? 1.0 : std::min(1.0, v + gate.dt / duration());
        if (!requests.empty()) fade_in = requests.front().fade_in;
    } else if (requests.empty()) {
        // Fully shown and asked for nothing: the fader ends (the actor held its only strong
        // reference, so `this` may go with the reset below).
        visibility.reset();
        const auto owner = actor.lock();
        if (owner && owner->fader.get() == this) owner->fader.reset();
    }
}

actor_t::fader_t& fader_of(actor_t& actor)
{
    if (!actor.fader) {
        actor.fader = std::make_shared<actor_t::fader_t>(actor.shared_from_this());
        actor.implement->core().advancers.add(actor.fader);
    }
    return *actor.fader;
}

void fade(actor_t& actor, const std::weak_ptr<void>& owner, fade_spec_t out, fade_spec_t in, std::int32_t priority)
{
    if (owner.expired()) return;
    fader_of(actor).start(owner, priority, false, out, in);
}

void fade_out(actor_t& actor, const std::weak_ptr<void>& owner, fade_spec_t out, fade_spec_t in, std::int32_t priority)
{
    if (owner.expired()) return;
    fader_of(actor).start(owner, priority, true, out, in);
}

} // namespace halvex::Interface
