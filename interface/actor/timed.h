#pragma once
// The self-running nodes that change an actor's look over time: the opacity dip, the floating
// bob, the fades of showing and hiding, and the scale change. They stop when their actor goes.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "interface/actor/actor.h"

#include <memory>

namespace halvex::Interface {

class actor_t::floating_t : public advancer::node_t,
                            public noncopyable,
                            public pre_shared::enable_pre_shared_from_this<floating_t> {
public:
    explicit floating_t(const std::shared_ptr<actor_t>& actor) : actor(actor) {}
    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<actor_t> actor;
    // Seconds since the bob started.
    double phase = 0.0;
};

// Moves an opacity factor to 1 (fade-in) or 0 (fade-out) at `rate` per second, then ends and
// lets the factor go: a finished fade-out's factor stays only while the actor holds it.
class fade_node_t : public suicider::node_t,
                    public suicider::has_on_suicide,
                    public advancer::node_t,
                    public noncopyable {
public:
    fade_node_t(std::shared_ptr<double> target, double rate) : target(std::move(target)), rate(rate) {}
    void on_suicide(bool) override { target.reset(); }

    std::shared_ptr<double> target;
    double rate;
};

class fadein_t : public fade_node_t {
public:
    using fade_node_t::fade_node_t;
    void advance(const advancer::input_gate_t& gate) override;
};

class fadeout_t : public fade_node_t {
public:
    using fade_node_t::fade_node_t;
    void advance(const advancer::input_gate_t& gate) override;
};

} // namespace halvex::Interface
