#include "interface/hud/click_wait.h"

#include "app/settings.h"
#include "core/core.h"
#include "graphics/input/di_application.h"
#include "sound/buffer_cache.h"

#include <initializer_list>
#include <utility>

namespace halvex::Interface {
namespace {

void play_with_sound_layer(const char* name, float volume)
{
    ::play_se(name, volume);
}

click_wait_t::sound_player_t sound_player = &play_with_sound_layer;

bool any_key(std::initializer_list<int> keys)
{
    for (const int key : keys)
        if (is_key_triggered(key)) return true;
    return false;
}

// Pad buttons count only while no special input device is current.
bool any_pad_button(std::initializer_list<int> buttons)
{
    if (app::input_device_kind() != 0) return false;
    for (const int button : buttons)
        if (pad_button_pressed(button)) return true;
    return false;
}

} // namespace

click_wait_t::click_wait_t(const std::shared_ptr<click_wait_t>& self, core::core_t& core, std::function<void()> on_end,
                           filter_t filter, double time_limit)
    : inputter::node_t(input_order), core(&core), on_end(std::move(on_end)), filter(std::move(filter)),
      time_left(time_limit), self_(self)
{
    core.advancers.add(self);
    core.inputters.add(self);
    core.suiciders.add(self);
}

bool click_wait_t::is_confirm() const
{
    return any_key({DIK_RETURN, DIK_NUMPADENTER}) || is_button_triggered(0) || any_pad_button({0, 3});
}

bool click_wait_t::is_cancel() const
{
    return any_key({DIK_ESCAPE, DIK_BACK, DIK_SPACE}) || is_button_triggered(1) || any_pad_button({1, 2});
}

void click_wait_t::input(inputter::state_t& state)
{
    if (filter && !filter(state)) {
        on_end = nullptr;
        kill();
        return;
    }
    if (!state.accepts_input) return;
    const bool confirm = is_confirm();
    if (!confirm && !is_cancel()) return;
    core->block_input(state.foreground);
    state.accepts_input = 0;
    sound_player(confirm ? "se001" : "se002", 1.0f);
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
    // Lives to the end of the frame while the callback runs.
    if (const auto self = self_.lock()) core->keep_until_frame_end(self);
    on_end();
}

void click_wait_t::set_sound_player(sound_player_t player)
{
    sound_player = player ? player : &play_with_sound_layer;
}

} // namespace halvex::Interface
