#include "interface/hud/click_wait.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/seams.h"
#include "core/core.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"
#include "sound/buffer_cache.h"

#include <utility>

namespace halvex::Interface {

namespace {

class play_se_sound_t final : public box_sound_t {
public:
    void play(const char* name) override { ::play_se(name, 1.0f, 0.0f); }
};
play_se_sound_t play_se_sound;
seams::slot_t<box_sound_t> box_sound(play_se_sound);

bool box_pad_counts()
{
    return app::input_device_kind() == 0;
}

} // namespace

void set_box_sound(box_sound_t* sound)
{
    box_sound.install("set_box_sound", sound);
}

void play_box_sound(const char* name)
{
    box_sound->play(name);
}

void block_input_after_answer(core::core_t& core, inputter::state_t& state)
{
    core.block_input(GetForegroundWindow() == app::main_window);
    state.accepts_input = 0;
}

click_wait_t::click_wait_t(std::shared_ptr<click_wait_t> self, core::core_t* core, std::function<void()> on_end,
                           filter_t filter, double time_limit)
    : inputter::node_t(input_order), core(core), on_end(std::move(on_end)), filter(std::move(filter)),
      time_left(time_limit)
{
    if (!self) self = shared_from_this();
    self_ = self;
    if (!core || !self) return;
    core->advancers.add(self);
    core->inputters.add(self);
    core->suiciders.add(self);
}

bool click_wait_t::is_confirm() const
{
    return is_key_triggered(DIK_RETURN) || is_key_triggered(DIK_NUMPADENTER) || is_button_triggered(0) ||
           (box_pad_counts() && (pad_button_pressed(0) || pad_button_pressed(3)));
}

bool click_wait_t::is_cancel() const
{
    return is_key_triggered(DIK_ESCAPE) || is_key_triggered(DIK_BACK) || is_key_triggered(DIK_SPACE) ||
           is_button_triggered(1) || (box_pad_counts() && (pad_button_pressed(1) || pad_button_pressed(2)));
}

void click_wait_t::keep_to_frame_end()
{
    if (const auto self = self_.lock(); self && core) core->keep_until_frame_end(self);
}

void click_wait_t::input(inputter::state_t& state)
{
    if (filter && !filter(state)) {
        on_end = nullptr;
        kill();
        return;
    }
    if (!state.accepts_input) return;
    const bool confirmed = is_confirm();
    if (!confirmed && !is_cancel()) return;
    state.accepts_input = 0;
    if (core) block_input_after_answer(*core, state);
    play_box_sound(confirmed ? "se001" : "se002");
    keep_to_frame_end();
    kill();
}

void click_wait_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) time_left -= gate.dt;
    if (gate.playing && time_left <= 0.0) kill();
}

void click_wait_t::on_suicide(bool forced)
{
    if (forced || !on_end) return;
    keep_to_frame_end();
    on_end();
}

std::shared_ptr<click_wait_t> make_click_wait(core::core_t* core, std::function<void()> on_end,
                                              click_wait_t::filter_t filter, double time_limit)
{
    return make_pre_shared<click_wait_t>(nullptr, core, std::move(on_end), std::move(filter), time_limit);
}

} // namespace halvex::Interface
