#pragma once
// Waits: sustained commands that do nothing but stay alive until a time has passed, a watched
// object has gone or the battle's script events have drained, so that their followers start
// then. The wait drive is the one wait that is not a command: it tells the battle that the
// primary container has run empty.
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "interface/command/command.h"

#include <functional>
#include <memory>

namespace halvex::driver {
class container_t;
}

namespace halvex::Interface {

class wait_time_t : public sustained_command_t, public advancer::node_t {
public:
    // With the gate set the wait counts down while the process advances (held time has dt 0);
    // without it only while the battle is playing.
    wait_time_t(implement_t* implement, double seconds, bool gate = true)
        : sustained_command_t(implement), remaining(seconds), gate(gate)
    {
    }
    // Finishes on the first gated tick at which no time is left: never inside begin, so a wait
    // of 0, a negative time or NaN still lets the current pass run first.
    void advance(const advancer::input_gate_t& frame) override;

    double remaining;
    bool gate;
};

// Finishes once the watched object has expired (at once when it was never set).
class wait_watch_t : public sustained_command_t, public advancer::node_t {
public:
    wait_watch_t(implement_t* implement, std::weak_ptr<void> watched)
        : sustained_command_t(implement), watched(std::move(watched))
    {
    }
    void advance(const advancer::input_gate_t& frame) override;

    std::weak_ptr<void> watched;
};

// A watch that every join on a unit waits for too.
class odd_t : public wait_watch_t, public odd_mark_t {
public:
    using wait_watch_t::wait_watch_t;
};

// Finishes once the battle's script-event queue is empty (a battle without one has none).
class wait_adv_t : public sustained_command_t, public advancer::node_t {
public:
    using sustained_command_t::sustained_command_t;
    void advance(const advancer::input_gate_t& frame) override;
};

// Calls its function once, at the first sub-step at which the primary container has no live
// command, then kills itself. The core's suicider container holds it until then.
class wait_drive_t : public suicider::node_t, public advancer::node_t {
public:
    static constexpr std::int32_t order_key = std::int32_t(0x80000004u);

    wait_drive_t(std::weak_ptr<driver::container_t> primary, std::function<void()> function)
        : advancer::node_t(order_key), primary(std::move(primary)), function(std::move(function))
    {
    }
    // Runs whatever the frame flags say: a suspended battle still learns its turn is over.
    void advance(const advancer::input_gate_t& frame) override;

    // Weak: a drive that outlives the presentation removes itself without calling back into a
    // battle that is gone.
    std::weak_ptr<driver::container_t> primary;
    std::function<void()> function;
};

} // namespace halvex::Interface
