#pragma once
// The presentation of a unit that dies or warps: the death fades the actor out and takes it out
// of the registry; the warp leaves a shrinking copy of the puppet behind while the actor, moved
// to the new cell, grows back.
#include "battle/act/warp.h"
#include "core/advancer/node.h"
#include "core/has_3d.h"
#include "core/suicider/node.h"
#include "interface/command/command.h"

#include <cstdint>
#include <memory>

namespace halvex::puppet {
class puppet_t;
}

namespace halvex::Interface {

// Fades the unit's actor out over 0.5 s of advancing time (or at the first advancing tick),
// then removes it from the registry; the actor's puppet stays invisible for as long as anything
// keeps it alive.
class dead_t : public sustained_actor_command_t, public advancer::node_t {
public:
    dead_t(implement_t* implement, std::int32_t unit_id, bool at_once);
    void advance(const advancer::input_gate_t& gate) override;

    // The actor's visibility, 1 fully shown; held from the start until the actor is removed.
    std::shared_ptr<double> visibility;
    bool at_once;

protected:
    void on_begin(actor_t& actor) override;
};

std::shared_ptr<dead_t> make_dead(implement_t& implement, std::int32_t unit_id, bool at_once);

// Shows a warp of one actor: its construction takes the actor to the destination, its
// destruction (when the record says so) takes it back to the start.
class warp_t::executor_t {
public:
    class scale_down_t;
    class scale_up_t;

    executor_t(actor_t& actor, const warp_t& record);
    ~executor_t();
    executor_t(const executor_t&) = delete;
    executor_t& operator=(const executor_t&) = delete;

    std::weak_ptr<actor_t> actor;
    std::shared_ptr<warp_t::target_t> target;
    std::weak_ptr<scale_up_t> grow;
    // Keeps the actor hidden while a fader hid it when the warp began.
    std::shared_ptr<double> hold;
    bool return_leg;
    // Where the return leg queues its work; gone once the battle's presentation is, and with it
    // the return leg.
    std::weak_ptr<driver::container_t> stage;

private:
    // The actor goes to the cell (INT_MIN keeps that coordinate) facing the direction (8 or more
    // keeps the facing), its ground raised by `raise`.
    void leg(actor_t& actor, std::int32_t x, std::int32_t z, std::int32_t direction, float raise);
};

// The copy left behind: shrinks to nothing over 0.2 s, then goes.
class warp_t::executor_t::scale_down_t : public suicider::node_t, public advancer::node_t {
public:
    scale_down_t(std::shared_ptr<puppet::puppet_t> copy, float start_scale);
    void advance(const advancer::input_gate_t& gate) override;

    std::shared_ptr<puppet::puppet_t> copy;
    double elapsed = 0.0;
    double duration = 0.2;
    float start_scale;
    float end_scale = 0.0f;
    float horizontal_scale, vertical_scale;
};

// The actor grows from nothing to its scale over 0.2 s through a scale factor of its own.
class warp_t::executor_t::scale_up_t : public suicider::node_t,
                                       public suicider::has_on_suicide,
                                       public advancer::node_t {
public:
    explicit scale_up_t(actor_t& actor);
    void advance(const advancer::input_gate_t& gate) override;
    void on_suicide(bool forced) override;

    std::weak_ptr<actor_t> actor;
    double elapsed = 0.0;
    double duration = 0.2;
    float start = 0.0f;
    float end = 1.0f;
    float current = 0.0f;
    std::shared_ptr<float> factor;
};

// The actor callback of the facade's warp: the executor of the record for the unit's actor
// lives until `watched` has gone. Without a record, an empty node.
driver::node_ptr make_warp(implement_t& implement, std::int32_t unit_id, std::shared_ptr<warp_t> record,
                           std::shared_ptr<void> watched);

} // namespace halvex::Interface
