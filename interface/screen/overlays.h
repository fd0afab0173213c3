#pragma once
// The overlays that show a battle status over the whole screen: the alert (a blinking warning
// picture with its alarm), the anacoustic state (a blinking picture while the sound is muted),
// the miasma (a picture whose opacity follows the level) and the poison rain (falling scene
// particles). Each is a node of the battle's frame core and ends by killing itself.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "interface/helpers/widgets_drawer.h"
#include "sound/buffer_cache.h"

#include <cstdint>
#include <memory>

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class image_box_t;
}

namespace halvex::Interface {

// A full-screen picture that blinks while held (0.75 s in, 0.5 s shown, 1.5 s out, 1.5 s
// absent); once released it finishes its fade-in, skips the shown phase, fades out and ends.
class override_image_t : public suicider::node_t, public noncopyable, public advancer::node_t {
public:
    enum state_t { fading_in, showing, fading_out, pausing };

    override_image_t(std::int32_t image_id, std::int32_t draw_key);

    virtual void on_start(core::core_t& core);
    virtual void on_stop();
    void advance(const advancer::input_gate_t& gate) override;

    int state = fading_in;
    bool hold = false;
    double time = 0.0;
    double alpha = 0.0;
    std::shared_ptr<widget::image_box_t> picture;

private:
    void write_alpha();
};

// Picture 1300 at draw key 4: a warning sound 0.1 s after each start, and while held an alarm
// 2 s after it and every 12 s from then on.
class alert_t : public override_image_t {
public:
    alert_t();
    ~alert_t() override;

    void on_start(core::core_t& core) override;
    void on_stop() override;
    void advance(const advancer::input_gate_t& gate) override;

    double effect_countdown;
    double alarm_countdown;
    sound::collector_t alarm_voices;
};

// Picture 1302 at draw key 5; the sound stays muted while it holds the mute's token.
class anacoustic_t : public override_image_t {
public:
    anacoustic_t();
    void on_start(core::core_t& core) override;
    void on_stop() override;

    std::shared_ptr<int> mute_token;
};

// The miasma's picture follows the opacity level of btConfig: #53 is the number of levels,
// #55 + 3 × i the opacity (a fraction) of level i. It never ends by itself.
class miasma_t : public suicider::node_t, public noncopyable, public advancer::node_t {
public:
    // Picture 1301 at draw key 3.
    miasma_t();

    // A level past the last (or negative) selects the last.
    void set_level(std::int32_t level, bool immediate);
    void apply();
    void advance(const advancer::input_gate_t& gate) override;

    animated_value_t opacity;
    bool dirty = false;
    std::shared_ptr<widget::image_box_t> picture;
};

// The scene particles of the poison rain, for as long as it lives.
class poison_rain_t : public suicider::node_t, public noncopyable, public suicider::has_on_suicide {
public:
    poison_rain_t();
    void on_suicide(bool forced) override;
};

// The slot's alert or anacoustic overlay, made when gone, held and started unless already held.
void show_alert_overlay(std::weak_ptr<alert_t>& slot, core::core_t& core);
void show_anacoustic_overlay(std::weak_ptr<anacoustic_t>& slot, core::core_t& core);
// Releases the slot's overlay: it finishes its blink and ends.
void stop_overlay(const std::weak_ptr<override_image_t>& slot);
// Makes the miasma on first use, then sets its level.
void show_miasma_overlay(std::weak_ptr<miasma_t>& slot, core::core_t& core, std::int32_t level, bool immediate);
// One poison rain for the process: on starts it unless it runs, off ends the running one.
void show_poison_rain(core::core_t& core, bool on);
std::shared_ptr<poison_rain_t> current_poison_rain();

// How the overlays play their sounds. Installed by tests only; the program keeps play_se.
class overlay_sound_t {
public:
    // Plays a sound effect at full volume; the playing buffers go into `voices` when given.
    virtual void play(const char* name, sound::collector_t* voices) = 0;

protected:
    ~overlay_sound_t() = default;
};
// The caller keeps it alive; null puts play_se back.
void set_overlay_sound(overlay_sound_t* play);

// Fades the voices out over a second (a 100 ms thread timer lowers each by a tenth of its
// gain) and leaves the vector empty. While the program quits they are released at once.
void fade_out_voices(sound::collector_t& voices);
// The voices being faded, over every list node.
std::size_t fading_voice_count();
// One tick of the fade timer, as the timer procedure runs it.
void fade_voices_tick();

} // namespace halvex::Interface
