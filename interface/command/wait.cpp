#include "interface/command/wait.h"

#include "core/driver/node.h"
#include "interface/implement.h"

namespace halvex::Interface {

void wait_time_t::advance(const advancer::input_gate_t& frame)
{
    if (!(gate ? frame.advancing : frame.playing)) return;
    remaining -= frame.dt;
    // Written so that NaN finishes too.
    if (!(remaining > 0.0)) finish();
}

void wait_watch_t::advance(const advancer::input_gate_t& frame)
{
    if (frame.advancing && watched.expired()) finish();
}

void wait_adv_t::advance(const advancer::input_gate_t& frame)
{
    if (!frame.playing) return;
    const script_event_queue_t* queue = implement->script_events;
    if (!queue || queue->empty()) finish();
}

void wait_drive_t::advance(const advancer::input_gate_t&)
{
    const auto container = primary.lock();
    if (container && !container->empty()) return;
    // Moved out first, so that it runs at most once even while someone still holds the drive.
    const std::function<void()> fire = std::move(function);
    function = nullptr;
    if (container && fire) fire();
    kill();
}

} // namespace halvex::Interface
