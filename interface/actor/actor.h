#pragma once
// The on-screen presence of one unit or floor object: its puppet, map position, facing and
// scale, and the slots of what is drawn with it. Made by the actor registry from the battle's
// init record; the battle logic reads it only through its informer.
#include "base/object.h"
#include "battle/system/interface.h"
#include "core/has_3d.h"
#include "core/suicider/node.h"
#include "interface/actor/actor_puppets.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IDirect3DDevice9;

namespace halvex::Interface {

class implement_t;
class actor_t;

// What the battle logic may ask of a unit's presentation.
class action_informer_t {
public:
    virtual ~action_informer_t() = default;
    virtual const actorinf_t* record() const = 0;
    virtual core::vec3_t drawn_position() const = 0;
    virtual core::vec3_t shown_position() const = 0;
    virtual core::vec3_t position() const = 0;
    virtual std::pair<float, float> puppet_scale() const = 0;
    virtual float puppet_top() const = 0;
};

// The last answers of an actor that is gone.
class residuum_t : public action_informer_t {
public:
    residuum_t() = default;
    explicit residuum_t(const action_informer_t& from);
    const actorinf_t* record() const override { return record_; }
    core::vec3_t drawn_position() const override { return drawn_; }
    core::vec3_t shown_position() const override { return drawn_; }
    core::vec3_t position() const override { return position_; }
    std::pair<float, float> puppet_scale() const override { return scale_; }
    float puppet_top() const override { return top_; }

private:
    const actorinf_t* record_ = nullptr;
    core::vec3_t drawn_, position_;
    std::pair<float, float> scale_{1.0f, 1.0f};
    float top_ = 0.0f;
};
using residua_t = std::map<std::int32_t, residuum_t>;

// What the registry hands the constructor besides the init record.
struct actor_setup_t {
    implement_t* implement = nullptr;
    const actorinf_t* record = nullptr;
    std::int32_t cell[2] = {0, 0};
    // NaN components leave the actor at the origin.
    core::vec3_t world;
    // Radians; NaN for no facing.
    float facing = 0.0f;
    bool puppet_option = false;
    bool effect_option = false;
};
// The setup's facing for an init's direction in eighths of a turn: NaN from 8 on.
float facing_of_direction(std::uint32_t direction);

// What an aura slot holds (aura.h).
class aura_t;

// The actor's map marker: whether the unit's dot shows on the radar map, and whether the unit
// is entered in the implement's discovered set (marker.cpp).
struct marker_t {
    class watcher_t;

    // Decides `shown`; a watched marker of classes 1 to 6 shown without live hide tokens is
    // discovered. While a token lives, or while the markers are deferred, a watcher retries.
    void update(implement_t& implement);
    // Out of sight and out of the discovered set (class 13 is always registered).
    void forget(implement_t& implement);

    static constexpr std::int32_t no_cell = std::int32_t(0x80000000u);
    std::int32_t created_class = 0;
    std::int32_t display_class = 0;
    bool shown = false;
    bool watched = false;
    bool registered = false;
    std::vector<std::weak_ptr<void>> hide_tokens;
    std::vector<std::weak_ptr<void>> radar_hide_tokens;
    std::int32_t last_cell[2] = {no_cell, no_cell};
    std::int32_t cell_entry = -2;
    std::pair<std::int32_t, std::weak_ptr<actor_t>> self_key;
    std::weak_ptr<watcher_t> watcher;
};
// While set, a marker update leaves discovering to a watcher on the next sub-step (the act
// playback sets it around its hide-and-mark orders).
bool& marker_defer();
// While set, no actor's marker shows, whatever its class, and none is discovered (the act
// playback's blind map). A new implement clears it.
bool& marker_blind();

class actor_t : public pre_shared::enable_pre_shared_from_this<actor_t>, public action_informer_t, public noncopyable {
public:
    static constexpr int aura_slots = 13;
    using passive_handle = std::shared_ptr<void>;

    // The attachments (hug.h, bogey.h, fader.h, take_along.h).
    class hug_t;
    class connect_bogey_t;
    class fader_t;
    class invert_color_t;
    class stop_passive_t;
    // The timed effects (timed.h).
    class floating_t;

    actor_t(const unit_actor_init_t& init, const actor_setup_t& setup);
    ~actor_t() override;

    // Informer.
    const actorinf_t* record() const override { return record_; }
    core::vec3_t drawn_position() const override { return drawn_position_; }
    core::vec3_t shown_position() const override { return drawn_position_; }
    core::vec3_t position() const override { return position_; }
    std::pair<float, float> puppet_scale() const override;
    float puppet_top() const override;

    // The live drawn position (the registry's drawn_position_of answers it by reference).
    const core::vec3_t& drawn_position_ref() const { return drawn_position_; }

    void set_position(const core::vec3_t& position);
    void refresh_drawn_position();
    void set_cell(const std::int32_t (&cell)[2]);
    // While a hug holds the actor, the hug places its puppet.
    bool is_held() const;

    // The factor counts while the caller holds it.
    std::shared_ptr<float> add_scale_factor(float value);
    void apply_scale();
    std::shared_ptr<double> add_puppet_value(double value);

    // A kind outside 0..12 only stores the factor (when on); no slot is touched.
    void set_aura(std::int32_t kind, float factor, bool on);
    void set_aura_kind(std::int32_t kind, bool on) { set_aura(kind, aura_factor, on); }
    void set_conditions(const std::vector<std::int32_t>& condition_ids,
                        const std::vector<std::pair<std::int32_t, float>>& auras);
    void set_hungry(bool on);
    passive_handle freeze_passive(puppet::puppet_t& puppet) const;

    float scaled_height() const;
    static float footprint(const actor_t* actor);

    // Replaces the puppet by one of another kind; nothing happens when the kind has no record.
    // Class 0 restores the class given at creation.
    void reload_puppet(std::int32_t race_id, float scale, std::int32_t display_class);

    // Timed effects (timed.cpp). A dip of the opacity to `level`: in over `fade_in` seconds,
    // held, and back out over `fade_out` seconds, `total` seconds in all.
    void time_alpha(double level, double total, double fade_in, double fade_out);
    // The vertical bob of floating kinds; switching it on again restarts it.
    void set_floating(bool on);
    // A fade in or out at 2 per second, or at once; only hideable actors hide. Hiding hides
    // the marker too; showing at once also forgets the marker's discovery.
    void show_hide(bool show, bool at_once);
    // Eases the scale multiplier from the puppet's current scale to `to`.
    void scale(float to, double duration);
    // The marker counts as hidden while the token lives.
    void add_marker_hide(const std::shared_ptr<void>& token);
    // Where the radar draws the actor: the newest live hug position (kept alive by the first
    // member), else the drawn position.
    std::pair<std::shared_ptr<core::vec3_t>, core::vec3_t> marker_position();

    // The motion state's name; indexes above 10 read as 0 (the empty name).
    static const puppet::name_t& motion_name(std::uint32_t state);

    std::shared_ptr<puppet::puppet_t> puppet;
    bool puppet_option;
    double shadow_value;
    std::weak_ptr<residua_t> residua;
    core::vec3_t offset;
    float base_facing = 0.0f;
    float pitch = 0.0f;
    float facing = 0.0f;
    // The running fade in or out.
    std::weak_ptr<suicider::node_t> fade_node;
    // The opacity factor that keeps the actor hidden or fading; empty when fully shown.
    std::shared_ptr<double> hide_value;
    bool hideable;
    passive_handle hungry;
    std::shared_ptr<void> conditions; // the condition icons fill this
    std::shared_ptr<void> footer;     // the footer fills this
    std::array<std::shared_ptr<aura_t>, aura_slots> auras;
    std::map<std::int32_t, float> condition_auras;
    float aura_factor;
    std::shared_ptr<floating_t> floating;
    std::int32_t kind_id;
    std::weak_ptr<hug_t> hug;
    float base_scale;
    float current_scale;
    float scale_multiplier = 1.0f;
    float relative_scale = 1.0f;
    std::vector<std::weak_ptr<float>> scale_factors;
    std::weak_ptr<stop_passive_t> stop_passive;
    std::weak_ptr<invert_color_t> invert_color;
    std::int32_t saved_light = -1;
    bool light_was_on = false;
    std::uint32_t saved_ambient = 0;
    bool ambient_changed = false;
    std::shared_ptr<connect_bogey_t> bogey_link;
    std::vector<std::weak_ptr<connect_bogey_t>> bogey_links;
    implement_t* implement;
    std::int32_t unit_id;
    bool front_flag;
    std::int32_t cell_size;
    marker_t marker;
    std::vector<std::shared_ptr<void>> keep_alive;
    std::vector<std::weak_ptr<int>> move_markers;
    bool effect_option;
    // Seconds by which the last move overshot its end; the next move starts that far in.
    double overrun_carry = 0.0;
    std::vector<passive_handle> motion_passives;
    std::shared_ptr<fader_t> fader;
    std::vector<std::weak_ptr<core::vec3_t>> hug_positions;

    // Around the model's draw: before it, the field's darkness is switched off on the device
    // (its light and ambient, as the implement's dark_state says); after it, put back.
    void lift_darkness(bool before, IDirect3DDevice9* device);

private:
    void place_puppet_at_drawn_position();
    void set_puppet_shadow();
    void set_render_callback();

    const actorinf_t* record_;
    bool has_render_callback_ = false;
    core::vec3_t position_;
    core::vec3_t drawn_position_;
};

} // namespace halvex::Interface
