#pragma once
// A wait for one confirm or cancel input, or for a time limit: it plays the answer's sound,
// runs its callback and removes itself. It draws nothing; what the player sees meanwhile is up
// to the class built on it. Also the pieces the message boxes share with it: their sound and
// the short input block after an answer.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/inputter/node.h"
#include "core/suicider/node.h"

#include <functional>
#include <limits>
#include <memory>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

// Plays a box's sound effect at full volume: play_se unless a test installs its own.
class box_sound_t {
public:
    virtual void play(const char* name) = 0;

protected:
    ~box_sound_t() = default;
};
// The caller keeps it alive; null puts play_se back.
void set_box_sound(box_sound_t* sound);
void play_box_sound(const char* name);

// After an answer: while the game window is in front, no input node of the core hears anything
// for a quarter second, and the input being handled is taken.
void block_input_after_answer(core::core_t& core, inputter::state_t& state);

class click_wait_t : public suicider::node_t,
                     public noncopyable,
                     public suicider::has_on_suicide,
                     public inputter::node_t,
                     public advancer::node_t,
                     public pre_shared::enable_pre_shared_from_this<click_wait_t> {
public:
    static constexpr std::int32_t input_order = std::int32_t(0x80000003u);

    // Sees every input first; false ends the wait without `on_end` and without a sound.
    using filter_t = std::function<bool(inputter::state_t&)>;

    // Registers with the core's advancer, inputter and suicider registries. `self` is the shared
    // pointer the object is made under: a class built on this one, made by make_pre_shared of its
    // own type, hands its own; null takes this class's pre-shared self (make_click_wait).
    click_wait_t(std::shared_ptr<click_wait_t> self, core::core_t* core, std::function<void()> on_end, filter_t filter,
                 double time_limit);

    // The button went down this frame: Return, keypad Enter, the left button, pad buttons 0
    // and 3 (confirm); Escape, Backspace, Space, the right button, pad buttons 1 and 2 (cancel).
    // Pad buttons count only while no special input device is current.
    virtual bool is_confirm() const;
    virtual bool is_cancel() const;

    void on_suicide(bool forced) override;
    void input(inputter::state_t& state) override;
    void advance(const advancer::input_gate_t& gate) override;

    core::core_t* core;
    std::function<void()> on_end;
    filter_t filter;
    double time_left; // seconds

private:
    // The core keeps the wait to the end of its frame, so it outlives the call that ended it.
    void keep_to_frame_end();

    std::weak_ptr<click_wait_t> self_;
};

// A click wait with no time limit unless one is given.
std::shared_ptr<click_wait_t> make_click_wait(core::core_t* core, std::function<void()> on_end,
                                              click_wait_t::filter_t filter = {},
                                              double time_limit = std::numeric_limits<double>::max());

} // namespace halvex::Interface
