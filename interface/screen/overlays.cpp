#include "interface/screen/overlays.h"

#include "app/main_window.h"
#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "core/core.h"
#include "core/effect_port.h"
#include "interface/screen/sound_mute.h"
#include "menu/widget/image_box.h"
#include "platform/win32/timer.h"
#include "script/functions/scene_functions.h"
#include "sound/device.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>

namespace halvex::Interface {

namespace {

constexpr double overlay_fade_in = 0.75;
constexpr double overlay_shown = 0.5;
constexpr double overlay_fade_out = 1.5;
constexpr double overlay_pause = 1.5;
constexpr double overlay_never = std::numeric_limits<double>::max();
constexpr std::int32_t alert_image = 1300, miasma_image = 1301, anacoustic_image = 1302;
constexpr std::int32_t miasma_key = 3, alert_key = 4, anacoustic_key = 5;

std::shared_ptr<widget::image_box_t> make_overlay_picture(std::int32_t image_id, std::int32_t draw_key)
{
    auto picture = std::make_shared<widget::image_box_t>(image_id, D3DXVECTOR2{640.0f, 360.0f}, 1.0, 1.0f);
    picture->set_key(draw_key);
    picture->set_alpha(0.0);
    return picture;
}

class play_se_sound_t final : public overlay_sound_t {
public:
    void play(const char* name, sound::collector_t* voices) override { ::play_se(name, 1.0f, 0.0f, voices); }
};
play_se_sound_t play_se_sound;
seams::slot_t<overlay_sound_t> overlay_sound(play_se_sound);

void play_overlay_sound(const char* name, sound::collector_t* voices = nullptr)
{
    overlay_sound->play(name, voices);
}

template <class T> std::shared_ptr<T> attach_overlay(core::core_t& core, std::shared_ptr<T> node)
{
    core.draws.add(node->picture);
    core.advancers.add(node);
    core.suiciders.add(node);
    return node;
}

template <class T> void show_override(std::weak_ptr<T>& slot, core::core_t& core)
{
    auto overlay = slot.lock();
    if (!overlay) {
        overlay = attach_overlay(core, std::make_shared<T>());
        slot = overlay;
    }
    if (overlay->hold) return;
    overlay->hold = true;
    overlay->on_start(core);
}

// The voices being faded out, one node per handed-over vector, and the timer that drives them.
struct fade_list_t {
    std::list<sound::collector_t> nodes;
    UINT_PTR timer = 0;
};

fade_list_t& fade_list()
{
    static fade_list_t list;
    return list;
}

void fade_timer_proc(HWND, UINT, UINT_PTR, DWORD)
{
    fade_voices_tick();
}

// One tenth of the gain less; false once the voice is silent.
bool lower_fading_voice(DSSound& voice)
{
    const double gain = voice.volume < -9999 ? 0.0 : std::min(1.0, std::pow(10.0, voice.volume / 3320.0));
    const double lowered = gain - 0.1;
    if (!(lowered > 0.0)) return false;
    const int volume =
        lowered >= 1.0 ? 0 : std::clamp(int(std::trunc(3320.0000000000005 * std::log10(lowered))), -10000, 0);
    voice.SetVolume(volume);
    return true;
}

} // namespace

override_image_t::override_image_t(std::int32_t image_id, std::int32_t draw_key)
    : picture(make_overlay_picture(image_id, draw_key))
{
}

void override_image_t::on_start(core::core_t&) {}

void override_image_t::on_stop() {}

void override_image_t::write_alpha()
{
    picture->set_alpha(alpha);
}

void override_image_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    time += gate.dt;
    switch (state) {
    case fading_in:
        if (time < overlay_fade_in) {
            alpha = time / overlay_fade_in;
        } else {
            time = 0.0, state = showing, alpha = 1.0;
        }
        write_alpha();
        break;
    case showing:
        if (!hold || time >= overlay_shown) time = 0.0, state = fading_out;
        break;
    case fading_out:
        if (time < overlay_fade_out) {
            alpha = 1.0 - time / overlay_fade_out;
        } else {
            state = pausing, time = 0.0, alpha = 0.0;
        }
        write_alpha();
        break;
    default:
        if (!hold)
            kill();
        else if (time >= overlay_pause)
            state = fading_in, time = 0.0;
        break;
    }
}

alert_t::alert_t()
    : override_image_t(alert_image, alert_key), effect_countdown(overlay_never), alarm_countdown(overlay_never)
{
}

alert_t::~alert_t()
{
    hold = false;
    fade_out_voices(alarm_voices);
}

void alert_t::on_start(core::core_t&)
{
    effect_countdown = 0.1;
    alarm_countdown = 2.0;
}

void alert_t::on_stop()
{
    fade_out_voices(alarm_voices);
}

void alert_t::advance(const advancer::input_gate_t& gate)
{
    override_image_t::advance(gate);
    if (!gate.advancing) return;
    effect_countdown -= gate.dt;
    if (!(effect_countdown > 0.0)) {
        effect_countdown = overlay_never;
        play_overlay_sound("ef026");
    }
    alarm_countdown -= gate.dt;
    if (!(alarm_countdown > 0.0) && hold) {
        alarm_countdown = 12.0;
        alarm_voices.clear();
        play_overlay_sound("sc700", &alarm_voices);
    }
}

anacoustic_t::anacoustic_t() : override_image_t(anacoustic_image, anacoustic_key) {}

void anacoustic_t::on_start(core::core_t& core)
{
    if (!mute_token) mute_token = acquire_sound_mute(core);
}

void anacoustic_t::on_stop()
{
    mute_token.reset();
}

miasma_t::miasma_t() : picture(make_overlay_picture(miasma_image, miasma_key))
{
    opacity.set(0, true);
}

void miasma_t::set_level(std::int32_t level, bool immediate)
{
    const std::int32_t top = std::max(bt_config_get_int(53, 0) - 1, 0);
    const std::int32_t index = std::uint32_t(level) < std::uint32_t(top) ? level : top;
    const auto target = std::int32_t(bt_config_get_real(55 + 3 * index, 0.0) * 255.0);
    opacity.set(target, immediate);
    if (immediate) opacity.shown = target;
    dirty = true;
    if (immediate) apply();
}

void miasma_t::apply()
{
    if (picture) picture->set_alpha(double(opacity.whole()) / 255.0);
    dirty = opacity.whole() != opacity.target;
}

void miasma_t::advance(const advancer::input_gate_t& gate)
{
    if (!dirty || !gate.advancing) return;
    opacity.step(gate.dt * 0.2);
    apply();
}

namespace {

std::weak_ptr<poison_rain_t>& poison_rain_slot()
{
    static std::weak_ptr<poison_rain_t> slot;
    return slot;
}

void release_scene_particles()
{
    if (auto* scene = script::ambient_scene(); scene && scene->exists()) scene->release();
}

} // namespace

poison_rain_t::poison_rain_t()
{
    release_scene_particles();
    script::set_scene_info(4, 1.0f, 1.0f, 1.0, "");
    script::set_scene_camera_angles(0.0, 0.0, 0.0, 0.0);
    core::effect_port().scene_particles(true);
}

void poison_rain_t::on_suicide(bool)
{
    release_scene_particles();
}

void show_alert_overlay(std::weak_ptr<alert_t>& slot, core::core_t& core)
{
    show_override(slot, core);
}

void show_anacoustic_overlay(std::weak_ptr<anacoustic_t>& slot, core::core_t& core)
{
    show_override(slot, core);
}

void stop_overlay(const std::weak_ptr<override_image_t>& slot)
{
    const auto overlay = slot.lock();
    if (!overlay || !overlay->attached()) return;
    overlay->hold = false;
    overlay->on_stop();
}

void show_miasma_overlay(std::weak_ptr<miasma_t>& slot, core::core_t& core, std::int32_t level, bool immediate)
{
    auto miasma = slot.lock();
    if (!miasma) {
        miasma = attach_overlay(core, std::make_shared<miasma_t>());
        slot = miasma;
    }
    miasma->set_level(level, immediate);
}

void show_poison_rain(core::core_t& core, bool on)
{
    auto& slot = poison_rain_slot();
    auto running = slot.lock();
    if (running && !running->attached()) running.reset();
    if (running && !on) {
        running->kill();
    } else if (!running && on) {
        auto rain = std::make_shared<poison_rain_t>();
        core.suiciders.add(rain);
        slot = rain;
    }
}

std::shared_ptr<poison_rain_t> current_poison_rain()
{
    return poison_rain_slot().lock();
}

void set_overlay_sound(overlay_sound_t* play)
{
    overlay_sound.install("set_overlay_sound", play);
}

void fade_out_voices(sound::collector_t& voices)
{
    auto& list = fade_list();
    if (!app::quit_flag && !voices.empty()) {
        list.nodes.push_back(std::move(voices));
        if (list.timer == 0) list.timer = SetTimer(nullptr, 0, 100, fade_timer_proc);
    }
    voices.clear();
}

std::size_t fading_voice_count()
{
    std::size_t n = 0;
    for (const auto& node : fade_list().nodes)
        n += node.size();
    return n;
}

void fade_voices_tick()
{
    auto& list = fade_list();
    for (auto node = list.nodes.begin(); node != list.nodes.end();) {
        // Silent voices are stopped; those that ended are only let go.
        for (auto& voice : *node)
            if (voice && (voice->GetStatus() & DSBSTATUS_PLAYING) && !lower_fading_voice(*voice))
                sound::sound_voice_destroy(voice);
        std::erase_if(
            *node, [](const sound::sound_ptr& voice) { return !voice || !(voice->GetStatus() & DSBSTATUS_PLAYING); });
        node = node->empty() ? list.nodes.erase(node) : std::next(node);
    }
    if (list.nodes.empty() && list.timer != 0) {
        KillTimer(nullptr, list.timer);
        list.timer = 0;
    }
}

} // namespace halvex::Interface
