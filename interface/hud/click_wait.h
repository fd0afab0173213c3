#pragma once
// A node that waits for one confirm or cancel input (or for a time limit), plays the matching
// sound, runs its end callback and removes itself. It draws nothing: what the player sees while
// it waits belongs to the class built on it.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/inputter/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class click_wait_t : public suicider::node_t,
                     public noncopyable,
                     public suicider::has_on_suicide,
                     public inputter::node_t,
                     public advancer::node_t {
public:
    static constexpr std::int32_t input_order = std::int32_t(0x80000003u);
    // Sees every input first; a false answer ends the wait without `on_end` and without a sound.
    using filter_t = std::function<bool(inputter::state_t&)>;
    using sound_player_t = void (*)(const char* name, float volume);

    // Registers with the core's advancers, inputters and suiciders. `self` is the shared
    // pointer the maker made, so that a derived class registers the same object.
    click_wait_t(const std::shared_ptr<click_wait_t>& self, core::core_t& core, std::function<void()> on_end,
                 filter_t filter, double time_limit);

    // Enter, numpad Enter, the left button and pad buttons 0 and 3, on the frame they go down.
    virtual bool is_confirm() const;
    // Escape, Backspace, Space, the right button and pad buttons 1 and 2.
    virtual bool is_cancel() const;

    void on_suicide(bool forced) override;
    void input(inputter::state_t& state) override;
    void advance(const advancer::input_gate_t& gate) override;

    // Where the confirm and cancel sounds go; null puts the sound layer back.
    static void set_sound_player(sound_player_t player);

    core::core_t* core;
    std::function<void()> on_end;
    filter_t filter;
    double time_left; // seconds of game time

private:
    std::weak_ptr<click_wait_t> self_;
};

} // namespace halvex::Interface
