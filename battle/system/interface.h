#pragma once
// The presentation facade: its typed operations make the presentation's commands as driver
// nodes, which the battle pushes into the facade's lanes or into the driver containers the act
// playback builds in. The program installs the interface module's facade; the tests, the
// benches and the fuzz targets a recording one (tests/testing/recording_interface.h).
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/driver/node.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"
#include "sprite/puppet/puppet_data.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::battle {
class system_t;
}
namespace halvex::stratum {
class floor_slot_t;
}

namespace halvex::Interface {

class implement_t;

using node_ptr = driver::node_ptr;

// Where the battle hands the presentation its commands. What is pushed waits until the
// presentation plays next (once every advancing sub-step, after the driver containers were
// driven), then starts in the stage's driver container in push order; a command that pushes
// more as it starts has them start in the same play. The battle reads the presentation (where
// an actor stands, how long a motion lasts) as it stood before the play.
class lane_t {
public:
    // Null is left out.
    node_ptr push(node_ptr node);
    // Whether a command waits for the next play.
    bool has_pending() const { return next_ < pending_.size(); }
    void play();
    // The driver container the commands start in. Without one (a battle without a
    // presentation) they start in a container nobody drives: what they do as they start is
    // all they do.
    driver::container_t* stage = nullptr;
    // The recording facade of the tests keeps every command pushed, to read them back.
    bool keeps_history = false;
    const std::vector<node_ptr>& history() const { return history_; }
    // Forgets every command it holds, started or not (a test starting afresh).
    void clear();

private:
    std::vector<node_ptr> pending_;
    std::size_t next_ = 0;
    std::vector<node_ptr> history_;
    std::unique_ptr<driver::container_t> undriven_;
};

// A command of the facade's own, for a battle without a presentation and for the battle's
// waits on its own objects: it runs its function as it starts and finishes then, unless it
// waits (`seconds` of its lane's drive, or until `done` answers true, asked at every drive).
class facade_node_t : public driver::node_t, public driver::has_on_drive_t {
public:
    void begin() override;
    void on_drive(double seconds) override;

    std::function<void()> function;
    double seconds = 0.0;
    std::function<bool()> done;
    // The units the command concerns: a join on one of them waits for it.
    std::vector<std::int32_t> units;
    // Kept with the command; let go as it starts when `releases` is set.
    std::shared_ptr<void> token;
    bool releases = false;
    // What a watch waits on (`done` asks whether it has gone).
    std::weak_ptr<void> watched;

private:
    double remaining_ = 0.0;
};

struct actor_init_t {
    virtual ~actor_init_t() = default;
};

// How a fade runs: kind 0 holds a bool (true: at once), kind 1 a duration in seconds (not
// above 0: at once); any other kind asks for the default.
struct fade_spec_t {
    std::int32_t kind = -1;
    double value = 0.0;
    static fade_spec_t at_once(bool on) { return {0, on ? 1.0 : 0.0}; }
    static fade_spec_t seconds(double duration) { return {1, duration}; }
    bool is_instant() const { return (kind == 0 && value != 0.0) || (kind == 1 && !(value > 0.0)); }
};

// One character voice line. Speaker 0 or kind 0 is no voice; the speaker's low 16 bits and the
// variant's low byte count.
struct speech_voice_t {
    std::int32_t speaker = 0;
    std::int32_t variant = 0;
    std::int32_t kind = 0;
};
// Kind answered → the reply's {speaker, kind}.
using reply_table_t = std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>>;

// What an actor of a unit or a floor object is made from.
struct unit_actor_init_t : actor_init_t {
    std::int32_t unit_id = 0; // 0: no actor
    bool front_flag = false;  // the footer is shown in front of the others
    std::int32_t kind_id = 0; // key of the kind's actor record
    std::int32_t display_class = 0;
    std::int32_t cell_size = 1; // footprint edge in cells
    // Strength of the puppet's shadow, in percent.
    double shadow_value = 100.0;
    float scale = 1.0f;
    bool hideable = false, is_unit = true;
    struct aura_t {
        std::int32_t kind = 0; // 0: none
        float factor = 1.0f;
    } aura;
    std::int32_t cell[2] = {0, 0};
    std::uint32_t direction = 4; // eighths of a turn; 8 or more: no facing
    bool puppet_option = false, effect_option = true;
};

// A named event on its way to the battle's script (see system_t::run_script_events).
struct script_event_t {
    std::string text, name;
    std::function<void()> first, second;
};
using script_event_queue_t = std::deque<script_event_t>;

// The presentation's waits as driver nodes, which the act playback's timelines push their work
// behind. The implement serves them; the facade reaches them through its `waits`.
class waits_t {
public:
    // A wait that finishes once that many seconds of advancing game time have passed.
    virtual std::shared_ptr<driver::node_t> wait_time(double seconds) = 0;
    // Waits that finish once the watched object has expired; joins on any unit wait for the odd one.
    virtual std::shared_ptr<driver::node_t> wait_watch(std::weak_ptr<void> watched) = 0;
    virtual std::shared_ptr<driver::node_t> odd(std::weak_ptr<void> watched) = 0;
    // A wait that finishes once the battle's script-event queue has drained.
    virtual std::shared_ptr<driver::node_t> wait_adv() = 0;
    // Calls the function once the primary container has no live command left; the core keeps the
    // drive until it has fired, so the caller may drop what this returns.
    virtual std::shared_ptr<void> wait_drive(std::function<void()> function) = 0;
    // A wait in the secondary container that finishes once the chain behind the node has run to here.
    virtual std::shared_ptr<driver::node_t> sync_after(const std::shared_ptr<driver::node_t>& node) = 0;

protected:
    ~waits_t() = default;
};

// The commands the act playback chains one unit's steps with, as driver nodes: each unit's
// presentation runs in sequence behind its own running commands while different units run
// side by side. The implement serves them; the facade reaches them through its `steps`.
class unit_steps_t {
public:
    // Pushes the command behind what the unit's actor still shows: its running commands and
    // the commands chained for it before. Null is left out.
    virtual void chain(std::int32_t unit_id, std::shared_ptr<driver::node_t> command) = 0;
    // Turns the unit's actor to the direction (eighths of a turn); 8 or more keeps its facing.
    virtual std::shared_ptr<driver::node_t> set_facing(std::int32_t unit_id, std::uint32_t direction) = 0;
    // The battle camera starts following the unit's actor.
    virtual std::shared_ptr<driver::node_t> follow_unit(std::int32_t unit_id) = 0;
    // The unit's actor leaves the map.
    virtual std::shared_ptr<driver::node_t> remove_unit(std::int32_t unit_id) = 0;

protected:
    ~unit_steps_t() = default;
};

// The boxes the player answers over the battle: the message boxes and the battle log's window.
// Each answers a weak reference to what it opened, empty when nothing opened (its callback then
// never runs). The interface module serves them; the facade reaches them through its `boxes`.
class boxes_t {
public:
    // A notice of one or more lines that closes on confirm or cancel.
    virtual std::weak_ptr<void> notice(const std::string& text, std::function<void()> on_close) = 0;
    // A yes/no question with the cursor on yes; an empty `yes_label` says yes in the default words.
    virtual std::weak_ptr<void> query(const std::string& question, const std::string& yes_label,
                                      std::function<void(bool)> on_answer) = 0;
    // The log history, opened at its first line when `at_top` > 0, else at the newest; it closes on
    // cancel. Nothing opens while the history is empty.
    virtual std::weak_ptr<void> log_window(int at_top, std::function<void()> on_close) = 0;
    // The key manual over the field; it closes on confirm, cancel or F2.
    virtual std::weak_ptr<void> manual(std::function<void()> on_close) = 0;

protected:
    ~boxes_t() = default;
};

// A small sprite of a unit kind for screens outside the dungeon.
class puppet_t {
public:
    virtual ~puppet_t() = default;
    virtual void set_alpha(double alpha) = 0;
    virtual void draw() = 0;
};

// Loads a kind's stand-alone sprite. Installed by the interface module
// (install_implement_maker), at start-up.
class puppet_loader_t {
public:
    // Null when the kind has no record.
    virtual std::shared_ptr<puppet_t> load(core::core_t& core, std::int32_t race_id, const D3DXVECTOR2& position,
                                           float scale, std::int32_t priority, double alpha) = 0;

protected:
    ~puppet_loader_t() = default;
};
// The caller keeps it alive; null removes it (then no kind has a stand-alone sprite).
void set_puppet_loader(puppet_loader_t* loader);

// Makes the fly and run moves of a unit's actor to a cell (INT_MIN: unset coordinate).
// Installed by the interface module (install_move_makers), at start-up.
class move_makers_t {
public:
    virtual std::shared_ptr<driver::node_t> fly(implement_t& implement, std::int32_t unit_id, std::int32_t x,
                                                std::int32_t y, double seconds) = 0;
    virtual std::shared_ptr<driver::node_t> run(implement_t& implement, std::int32_t unit_id, std::int32_t x,
                                                std::int32_t y, double seconds_per_cell) = 0;

protected:
    ~move_makers_t() = default;
};
// The caller keeps them alive; null removes them (then no move is made).
void set_move_makers(move_makers_t* makers);

// Two actors paired on the field: the partner's kind and unit, and the pair's other unit (0
// when it names none).
struct pairing_t {
    std::int32_t kind_id = 0;
    std::int32_t unit_id = 0;
    std::int32_t other_unit_id = 0;
};

// The presentation facade, made by the installed maker (set_interface_maker).
class interface_t {
public:
    virtual ~interface_t() = default;

    // The kind's stand-alone sprite, or null when the kind has no record (or no loader is
    // installed, see set_puppet_loader).
    static std::shared_ptr<puppet_t> load_puppet(core::core_t& core, std::int32_t race_id, const D3DXVECTOR2& position,
                                                 float scale, std::int32_t priority, double alpha);

    // Moves of the unit's actor to the cell (INT_MIN: unset coordinate), in `seconds` (fly) or
    // at seconds per cell (run); the caller pushes the node. Null without an implement or
    // without installed makers (set_move_makers).
    std::shared_ptr<driver::node_t> fly(std::int32_t unit_id, std::int32_t x, std::int32_t y, double seconds);
    virtual std::shared_ptr<driver::node_t> run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                double seconds_per_cell);

    // Hides every operation guide panel at once (a dungeon run's start and end, a new game).
    static void set_operation_guide();

    // Where the battle pushes its commands: the primary and secondary lanes start them in the
    // primary and secondary driver containers; the current lane in the primary one, after what
    // the secondary lane started in the same play.
    lane_t primary_container, secondary_container, current_container;
    // The battle's script-event queue, which named events join when they play; null outside a
    // battle, where a named event runs its functions at once.
    script_event_queue_t* script_events = nullptr;
    // The presentation behind the facade, filled by make_implement once the interface module is
    // installed; null otherwise.
    std::shared_ptr<implement_t> implement_owner;
    implement_t* implement = nullptr;
    core::core_t* core = nullptr;
    battle::system_t* owner = nullptr;
    stratum::floor_slot_t* floor_holder = nullptr;
    driver::container_t* primary = nullptr;
    driver::container_t* secondary = nullptr;

private:
    std::unique_ptr<driver::container_t> own_primary_, own_secondary_;
    // Plays the lanes on every advancing sub-step (make_implement registers it).
    std::shared_ptr<advancer::node_t> player_;
    friend void make_implement(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                               stratum::floor_slot_t* floor_holder, interface_t& record);

public:
    // The implement's waits and unit steps; null without one.
    waits_t* waits = nullptr;
    unit_steps_t* steps = nullptr;
    // The implement's boxes; null without one (the battle's stand-ins answer instead).
    boxes_t* boxes = nullptr;

    // The driver containers the act playback builds its tree in: the implement's, else the
    // facade's own, which only a test drives.
    driver::container_t& primary_lane();
    driver::container_t& secondary_lane();
    // Accepts a running driver node that concerns one of the units (0 is left out).
    virtual driver::predicate_t is_actors(std::vector<std::int32_t> unit_ids) const;
    // Whether a world point, projected through the current camera, lies inside the viewport
    // (left and top inclusive); never without a view.
    virtual bool on_screen(const D3DXVECTOR3& point) const
    {
        (void)point;
        return false;
    }
    // The Interface's own lines for the debug state dump, each ending with "\r\n"; none by
    // default.
    virtual std::string debug_listing() const { return {}; }
    // Nodes after every running command of the unit(s): join_actor and join_actor_list in the
    // primary lane, join_actor_secondary and join_actors in the secondary one.
    driver::node_ptr join_actor(std::int32_t unit_id);
    driver::node_ptr join_actor_list(const std::vector<std::int32_t>& unit_ids);
    driver::node_ptr join_actor_secondary(std::int32_t unit_id);
    driver::node_ptr join_actors(std::int32_t a, std::int32_t b);
    driver::node_ptr join_actors_primary(std::int32_t a, std::int32_t b);

    // Non-zero while the view steers the player's walk: a confused player keeps its course and
    // its steps do not stop.
    std::int32_t override_state = 0;

    // Commands: each makes a node; the caller pushes it.
    virtual node_ptr show_scope(const std::string& name, std::shared_ptr<void> token) = 0;
    virtual node_ptr wait_time(double seconds) = 0;
    virtual node_ptr release_later(std::shared_ptr<void> token) = 0;
    virtual node_ptr show_alert(int on) = 0;
    virtual node_ptr show_anacoustic(int on) = 0;
    virtual node_ptr show_poison_rain(int on) = 0;
    // The miasma at the turn limit's stage; immediate (a restore) shows it without a fade.
    virtual node_ptr show_miasma(std::int32_t level, bool immediate) = 0;
    virtual node_ptr make_radar(std::int32_t value) = 0;
    virtual node_ptr wait_drive(std::function<void()> callback) = 0;
    // Null when no actor can be made.
    virtual node_ptr create_actor(const std::shared_ptr<unit_actor_init_t>& init) = 0;
    virtual node_ptr add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp) = 0;
    virtual node_ptr set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                                    const std::vector<std::pair<std::int32_t, float>>& auras) = 0;
    // A unit's HP gauge under its actor, in the pinch look when `pinch` is set.
    virtual node_ptr hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp) = 0;
    virtual node_ptr fade_in(std::int32_t unit_id, bool from_hidden) = 0;
    virtual node_ptr set_footer_text(std::int32_t unit_id, const std::string& text) = 0;
    // Plays a sound effect by name when played.
    virtual node_ptr play_se(const std::string& name, float volume) = 0;
    // Plays what the lanes hold.
    virtual void play() = 0;

    // What the actor registry answers of a unit's actor; by default, and for a unit with no
    // actor, no size, no motion and the default timing.
    virtual std::pair<float, float> actor_extent(std::int32_t unit_id, float extra_height) const;
    virtual double motion_length(std::int32_t unit_id, const std::string& motion) const;
    virtual puppet::timing_t motion_timing(std::int32_t unit_id, const std::string& motion) const;
    virtual puppet::timing_t kind_motion_timing(std::int32_t kind_id, const std::string& motion) const;
    // The cell where the unit's actor stands; none for a unit without an actor.
    virtual std::optional<stratum::grid_point_t> actor_cell(std::int32_t unit_id) const;
    // Pop-ups over a cell (or a map point in cells), raised by the unit's height; the caller
    // pushes the command.
    virtual node_ptr pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag) = 0;
    virtual node_ptr pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag) = 0;
    // Pictures and sprites that pop up over a cell: a kotodama's picture, the plain picture of a
    // youkon, an item's icon (`burn` the short form; a unit id not 0 plays the item's spark on
    // that unit) and a unit kind's sprite; the exclamation over a cell.
    virtual node_ptr pop_image(std::uint32_t id, stratum::grid_point_t cell) = 0;
    virtual node_ptr pop_plain_image(stratum::grid_point_t cell) = 0;
    virtual node_ptr pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id) = 0;
    virtual node_ptr pop_unit(std::int32_t kind_id, stratum::grid_point_t cell) = 0;
    virtual node_ptr pop_exclamation(stratum::grid_point_t cell) = 0;
    // The act playback's reactions, holds and branches. Without a presentation fork_node's
    // branch is an empty node behind the given one (null without one).
    // Effect 687 at that strength over the rectangle, raised by the unit's height.
    virtual node_ptr pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect) = 0;
    // Flashes the valet's actor with the effect record of that kind.
    virtual node_ptr flash_valet(std::int32_t kind, std::int32_t unit_id) = 0;
    // The unit's companions hold still while the token lives (value bit 0: their follow, bit 1:
    // their motion copy).
    virtual node_ptr hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value) = 0;
    // The newest pairing of two actors still on the field; all zeros when there is none.
    virtual pairing_t latest_pairing() const;
    // While set, no actor's map marker shows.
    virtual node_ptr set_marker_blind(bool blind) = 0;
    // A node that starts once `node` has finished and runs beside what follows it, without
    // being a leaf of it.
    virtual std::shared_ptr<driver::node_t> fork_node(const std::shared_ptr<driver::node_t>& node);
    // The unit's actor counts as moving while the token lives.
    virtual node_ptr keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token) = 0;
    // Holds the token until played.
    virtual node_ptr release_token_later(std::shared_ptr<int> token) = 0;
    // Finishes once the token has expired; every join on a unit waits for it too.
    virtual node_ptr wait_watch_odd(std::weak_ptr<void> token) = 0;
    // From when it plays until the token has expired the fast-forward key does not speed the
    // battle up, unless the skip option is on.
    virtual node_ptr hold_fast_forward(std::weak_ptr<void> token) = 0;
    // Restarts the unit's looping passive motion when it is one that restarts.
    virtual node_ptr motion_reset(std::int32_t unit_id) = 0;
    // The world stop: the scene stands still in inverted colours for as long as the holder
    // handed to `keep` lives.
    virtual node_ptr the_world(std::function<void(std::shared_ptr<void> holder)> keep) = 0;

    // The act playback's waits, releases and camera.
    // Finishes once the watched object has expired (at once when it never was set).
    virtual node_ptr wait_watch(std::weak_ptr<void> watched) = 0;
    // The same wait as a command of the facade's own that concerns the units, checked at every
    // drive of its lane: joins on the units wait for it.
    virtual node_ptr watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units);
    // Holds the objects until played.
    virtual node_ptr release_list_later(std::vector<std::shared_ptr<void>> objects) = 0;
    // The camera stops following an actor.
    virtual node_ptr clear_held_object() = 0;
    // The camera moves onto the grid rectangle (NaN height: no offset).
    virtual node_ptr camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height) = 0;
    // The camera moves onto the map point (in cells) at that height (NaN: on the ground).
    virtual node_ptr camera_to(std::int32_t unit_id, float x, float z, float height) = 0;
    // The camera follows the unit's actor.
    virtual node_ptr follow_actor(std::int32_t unit_id) = 0;
    // The heads-up display and the screen, as the act playback's orders change them.
    // The player's gauges; `immediate` sets a gauge without its running change.
    // The player's HP gauge: the HP, then its maximum.
    virtual node_ptr set_pc_hp(double hp, double maximum, bool immediate) = 0;
    virtual node_ptr set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate) = 0;
    virtual node_ptr set_pc_level(std::int32_t level) = 0;
    virtual node_ptr set_valet_hp(std::int32_t unit_id, double hp, double maximum) = 0;
    virtual node_ptr set_valet_level(std::int32_t unit_id, std::int32_t level) = 0;
    virtual node_ptr set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate) = 0;
    virtual node_ptr set_dp(std::int32_t value, bool immediate) = 0;
    // The level-up mark over the unit's actor on the rectangle, with its sound when asked.
    virtual node_ptr pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound) = 0;
    virtual node_ptr show_scope2(std::int32_t value, std::shared_ptr<void> source, bool flag) = 0;
    virtual node_ptr show_loss(bool on, std::int32_t mode) = 0;
    virtual node_ptr show_dark(float level, std::int32_t mode) = 0;
    // Mode 2 plays the remembered music again.
    virtual node_ptr music_control(std::int32_t mode) = 0;
    virtual node_ptr shake_screen(float strength, double seconds) = 0;
    // An effect of the effect-info table from the source rectangle onto the unit on the target one.
    virtual node_ptr play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                                      stratum::grid_rect_t target) = 0;
    // The same effect from the source unit onto every target, each sized by its actor.
    struct unit_rect_t {
        std::int32_t unit_id = 0;
        stratum::grid_rect_t rect;
    };
    virtual node_ptr effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets) = 0;
    virtual node_ptr play_effect_on_cells(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t value,
                                          std::vector<stratum::grid_point_t> cells) = 0;
    // The marker categories the map reveals (the floor's marker bits).
    virtual node_ptr set_marker_state(std::int32_t state) = 0;
    // Hands the named event to the battle's script (running `prepare` first) when played.
    virtual node_ptr call_adv(const std::string& name, std::function<void()> prepare) = 0;
    // Finishes once the battle's script-event queue is empty.
    virtual node_ptr wait_adv() = 0;
    // When played, asks the holder for an object on the unit's actor and keeps what it gets
    // alive until the token has expired.
    using actor_holder_t = std::function<std::shared_ptr<void>(std::int32_t unit_id)>;
    virtual node_ptr hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token) = 0;

    // Whether the unit's actor has a fade running; false when it has no actor.
    virtual bool is_fading(std::int32_t unit_id) const = 0;
    // Whether the centre of the cell, projected through the current camera, lies inside the
    // viewport.

    // Operations on the actors of units. Each makes the node; the caller pushes it, and the
    // work is done when it plays, skipped for a unit with no actor.
    virtual node_ptr remove_actor(std::int32_t unit_id) = 0;
    virtual node_ptr speak_line(std::int32_t speaker, std::int32_t kind, reply_table_t replies) = 0;
    virtual node_ptr speak_voice(std::shared_ptr<const std::vector<speech_voice_t>> voices, reply_table_t replies) = 0;
    node_ptr speak(const std::vector<speech_voice_t>& voices, reply_table_t replies)
    {
        return speak_voice(std::make_shared<const std::vector<speech_voice_t>>(voices), std::move(replies));
    }
    // The object lives as long as the actor.
    virtual node_ptr attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> object) = 0;
    virtual node_ptr set_footer(std::int32_t unit_id, std::string text, std::int32_t kind, double maximum,
                                double value) = 0;
    virtual node_ptr set_footer_hp(std::int32_t unit_id, std::int32_t kind, double maximum, double value) = 0;
    // A dip of the opacity to `level`: in over `fade_in` seconds, held, and out over `fade_out`.
    virtual node_ptr time_alpha(std::int32_t unit_id, double level, double total, double fade_in, double fade_out) = 0;
    // The companions' follow is held while the token lives.
    // The two units circle into each other's place (a NaN point: where the other stands).
    // The unit vanishes (second false) or appears (true) on a small loop at the point.
    virtual node_ptr swap(std::int32_t unit_id, bool second, stratum::float_point_t point, std::weak_ptr<void> watched,
                          double duration) = 0;
    virtual node_ptr mark_units(std::set<std::int32_t> unit_ids) = 0;
    virtual node_ptr forget_units(std::set<std::int32_t> unit_ids) = 0;
    // Every marker drawn again; `force` reveals the whole floor on the radar.
    virtual node_ptr update_markers(bool force) = 0;
    virtual node_ptr hug(std::int32_t unit_id, std::int32_t other_id, bool immediate) = 0;
    virtual node_ptr unhug(std::int32_t unit_id) = 0;
    // The radar does not draw the unit while the token lives.
    // A fade request while the owner lives: hiding (fade) or showing (fade_to).
    virtual node_ptr fade(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out, fade_spec_t fade_in,
                          std::int32_t priority) = 0;
    virtual node_ptr fade_to(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out, fade_spec_t fade_in,
                             std::int32_t priority) = 0;
    // Shows or hides the actor, fading at 2 per second or at once.
    // Direction in eighths of a turn, 8 or more for none; `automatic` tilts the puppet by the
    // screen quarter it is drawn in; `refresh` applies the turn at once.
    virtual node_ptr set_facing(std::int32_t unit_id, std::uint32_t direction, bool automatic, bool refresh) = 0;
    virtual node_ptr place_actor(std::int32_t unit_id, stratum::grid_point_t cell) = 0;
    // The actor's height; NaN changes nothing.
    virtual node_ptr set_position(std::int32_t unit_id, float height) = 0;
    virtual node_ptr reload_puppet(std::int32_t unit_id, std::int32_t race_id, float scale,
                                   std::int32_t display_class) = 0;
    virtual node_ptr set_aura(std::int32_t unit_id, std::int32_t kind, float factor, bool on) = 0;
    // Plays the motion once, then the holder replaces the actor's motion passives.
    virtual node_ptr play_motion(std::int32_t unit_id, std::string motion, bool play_flag, std::shared_ptr<void> holder,
                                 double seconds) = 0;
    virtual node_ptr play_state_motion(std::int32_t unit_id, double seconds, std::shared_ptr<void> holder) = 0;
    // The motion of the state (0..10) as the actor's base motion while the watched object lives.
    virtual node_ptr set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                                std::shared_ptr<void> holder) = 0;
    // The actor goes off the map: fading out, or at once.
    virtual node_ptr dead(std::int32_t unit_id, bool at_once) = 0;
    // Moves: straight up; along an arc of that height; a fall onto the cell (time scale); into a
    // pit; straight to a cell (a smoke trail with `smoke`); out and back.
    virtual node_ptr launch(std::int32_t unit_id) = 0;
    virtual node_ptr toss(std::int32_t unit_id, float height, double duration, double span) = 0;
    virtual node_ptr subside(std::int32_t unit_id, double time_scale) = 0;
    virtual node_ptr drop(std::int32_t unit_id, double time_scale) = 0;
    virtual node_ptr move2(std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
                           double duration, bool smoke) = 0;
    virtual node_ptr recipro(std::int32_t unit_id, stratum::grid_point_t final_cell, stratum::float_point_t via,
                             double t1, double t2, double t3) = 0;
    // The moves of flown and scattered objects: straight to the cell in `seconds`; the scale
    // following the actor's height (the peak scale at the peak height) and a blur trail, both
    // while the token lives; onto the cell nearest a map point (in cells) at that height.
    virtual node_ptr fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds) = 0;
    virtual node_ptr hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height, float peak_scale) = 0;
    virtual node_ptr blur(std::int32_t unit_id, std::weak_ptr<void> token) = 0;
    virtual node_ptr snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height) = 0;
    // A combine's leap of the unit's actor onto the target's, with both units' values and the
    // mover's facings as the combine records them; the facade takes what its move uses: the leap
    // lands on the target's locater that its value names.
    virtual node_ptr dynamic_move(std::int32_t unit_id, std::int32_t value, std::int32_t start_direction,
                                  std::int32_t end_direction, std::int32_t target_unit_id, std::int32_t target_value,
                                  double duration, float height) = 0;
    // Sets the actor down on the cell at that height (NaN: on the ground).
    virtual node_ptr place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height) = 0;
    // Commands wait for the unit while the watched object lives.
    virtual node_ptr unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched) = 0;
    // A line of the battle log under the battle's event serial; the view takes it too when it
    // plays. The second form keeps `holder` with the line and, with `cancel`, drops the line
    // when the holder has gone before it shows.
    virtual node_ptr dynamic_log(std::uint64_t serial, const std::string& text) = 0;
    virtual node_ptr dynamic_log2(std::uint64_t serial, const std::string& text, std::shared_ptr<void> holder,
                                  bool cancel) = 0;

    // The battle's own steps of floors, placements, turns and input; the presentation does what
    // it shows and plays the others as commands that do nothing.
    // Tokens and calls. watch_token and watch_unit keep the token with the node and wait for
    // nothing; wait_token has what joins the primary lane's leaves wait until the token has gone;
    // attach_token keeps the token until the node plays, after what was pushed before it.
    virtual node_ptr watch_token(std::shared_ptr<void> token) = 0;
    virtual node_ptr watch_unit(std::int32_t unit_id, std::shared_ptr<void> token) = 0;
    virtual node_ptr wait_token(std::shared_ptr<void> token) = 0;
    virtual node_ptr attach_token(std::int32_t unit_id, std::shared_ptr<void> token) = 0;
    // Runs the function when played; the unit is the battle's own.
    virtual node_ptr call(std::int32_t unit_id, std::function<void()> function) = 0;
    // Holds the token weakly until played.
    virtual node_ptr token_callback(std::weak_ptr<void> token) = 0;
    // Hands a named event to the battle's script-event queue when played (without a queue it runs
    // `first` then `second` at once).
    virtual node_ptr queue_script_event(const std::string& name, std::function<void()> first,
                                        std::function<void()> second) = 0;
    // Marks of order that play nothing: after what the container holds, after the unit's actor.
    virtual node_ptr join_leaves() = 0;
    virtual node_ptr after_actor(std::int32_t unit_id) = 0;

    // The battle's steps on actors.
    // The actor goes and the view forgets the unit.
    virtual node_ptr dismiss_actor(std::int32_t unit_id) = 0;
    // A restored player shows at once.
    virtual node_ptr show_restored_actor(std::int32_t unit_id) = 0;
    // The holder holds the other at once: a restored hug, a new player keeping what the one
    // before held.
    virtual node_ptr hug_at_once(std::int32_t holder, std::int32_t held) = 0;
    // The player and the bogey trade places, each ending where the other stood.
    virtual node_ptr swap_actors(std::int32_t player, std::int32_t bogey) = 0;
    // The companion's actor keeps to the leader's.
    virtual node_ptr actor_block(std::int32_t leader, std::int32_t companion) = 0;
    // Fades of the actor: in; out.
    virtual node_ptr fade_in_actor(std::int32_t unit_id) = 0;
    virtual node_ptr fade_out_actor(std::int32_t unit_id) = 0;
    // A new bogey's fade in: selector 0 on its own, 1 with the player, else as a unit's fade.
    virtual node_ptr bogey_fade(std::int32_t unit_id, std::int32_t selector) = 0;
    // An enemy made under a token fades in; the fade selector is the battle's own.
    virtual node_ptr fade_callback(std::int32_t unit_id, std::int32_t fade) = 0;
    // Starts loading a puppet before its first actor needs it.
    virtual node_ptr preload_puppet(std::int32_t puppet_id) = 0;
    // A trap's hit and its effect at the player's place.
    virtual node_ptr trap_hit(std::int32_t hit, std::int32_t unit_id) = 0;
    virtual node_ptr play_single_effect(std::int32_t effect, std::int32_t unit_id) = 0;

    // The battle's camera and scene. Camera moves take `lag` seconds; NaN values keep (target)
    // or restore (view, perspective) the field's own; `follow` is the unit id the camera keeps
    // following, 0 for none.
    virtual node_ptr stop_follow() = 0;
    virtual node_ptr set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag) = 0;
    virtual node_ptr set_camera_view(float first_angle, float second_angle, float distance, float lag) = 0;
    virtual node_ptr set_camera_perspective(float fov, float second, float lag) = 0;
    // Onto the cell; an unset coordinate is INT_MIN.
    virtual node_ptr camera_on_cell(stratum::grid_point_t cell) = 0;
    // Onto the followed actor, then without easing.
    virtual node_ptr camera_follow() = 0;
    virtual node_ptr snap_camera() = 0;
    // The effect camera and lights set up before the first frame draws.
    virtual node_ptr effect_camera() = 0;
    // `hold` keeps the light alive until a release_later of it plays.
    virtual node_ptr light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t mask) = 0;

    // The battle's heads-up display.
    // The player's panels made anew, showing that MP and floor number.
    virtual node_ptr show_player_panels(std::int32_t shown_mp, std::int32_t floor) = 0;
    virtual node_ptr show_player_tp(std::int32_t tp, std::int32_t cap) = 0;
    virtual node_ptr set_player_mp(std::int32_t mp) = 0;
    // Flashes the MP pip that was restored.
    virtual node_ptr mp_flash(std::int32_t pip) = 0;
    virtual node_ptr set_valet_gauge(std::int32_t value, bool immediate) = 0;
    // Lays the valet panels out at once.
    virtual node_ptr relocate_valets() = 0;
    virtual node_ptr valet_hp(std::int32_t unit_id, double hp) = 0;
    // The screen darkened to that level under the key.
    virtual node_ptr darkness(float level, std::int32_t key) = 0;
    virtual node_ptr show_turn(std::int32_t turn) = 0;
    // The caption of an open menu, shown while the menu lives.
    virtual node_ptr show_hole(const std::string& text, std::weak_ptr<void> menu) = 0;
    // An item action's trajectory between two map points (in cells): its width, the height of
    // its arc and its speed. It is drawn for as long as somebody holds what this answers.
    virtual std::shared_ptr<void> arrow(stratum::float_point_t from, stratum::float_point_t to, float width,
                                        float height, float speed) = 0;
    // A scene effect over the rectangle, on the unit's side of the scene.
    virtual node_ptr scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t unit_id) = 0;

    // The main node's overlays on the grid: the pointer's rectangle and its mark, the diagonal
    // walk's, the turn's with the player's direction, and the first target's marker.
    enum class grid_overlay_t { enclosed, oblique, target_marker };
    virtual node_ptr grid_overlay(grid_overlay_t kind, stratum::grid_rect_t rect) = 0;
    virtual node_ptr grid_dir(stratum::grid_rect_t rect, std::int32_t direction) = 0;
    virtual node_ptr pointer_mark(std::int32_t mark) = 0;
    virtual node_ptr clear_actor_flags() = 0;
    // The stand-ins of the boxes a battle without the interface module opens: a notice, a
    // question, the guide window, and the battle log at an offset or at the newest line.
    enum class stand_in_box_t { notice, query, guide };
    virtual node_ptr stand_in_box(stand_in_box_t kind, const std::string& text) = 0;
    virtual node_ptr stand_in_log(std::int32_t offset) = 0;
    virtual node_ptr stand_in_log_newest() = 0;

    // What the debug console shows of the party after changing it.
    virtual node_ptr show_member_hp(std::int32_t unit_id, double hp, double max_hp) = 0;
    virtual node_ptr show_valet_level(std::int32_t unit_id, std::int32_t level) = 0;
    virtual node_ptr show_hp(std::int32_t unit_id, double hp, double max_hp) = 0;
    virtual node_ptr show_mp(std::int32_t mp, std::int32_t max_mp) = 0;
    virtual node_ptr show_tp(std::int32_t tp, std::int32_t cap) = 0;
    virtual node_ptr show_dp(std::int32_t dp) = 0;
    virtual node_ptr show_level(std::int32_t unit_id, std::int32_t level) = 0;
    virtual node_ptr set_radar_display(std::int32_t layers) = 0;

    // What the presentation parts of an action ask for.
    // An effect's hit, middle and end in seconds from its start (zeros without a record).
    struct effect_times_t {
        double hit = 0.0, middle = 0.0, end = 0.0;
    };
    virtual effect_times_t effect_info_timing(std::int32_t effect_id, stratum::grid_rect_t source,
                                              stratum::float_point_t target) const;
    // Runs when an effect shown for an action lands.
    using effect_callback_t = std::function<void()>;
    // The effect from the user's rectangle, aimed at the aim point nearest the rectangle's centre
    // (the centre itself without one); `attach_unit` (0: none) binds it to the first locator of
    // that unit's puppet when the actor exists.
    virtual node_ptr play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t facing,
                                           std::vector<stratum::float_point_t> aims,
                                           std::vector<stratum::float_point_t> struck, effect_callback_t on_effect,
                                           std::int32_t attach_unit) = 0;
    virtual node_ptr scale_actor(std::int32_t unit_id, float scale, double seconds) = 0;
    // Turns the actor to an angle in radians.
    virtual node_ptr face_angle(std::int32_t unit_id, float angle) = 0;
    // A puppet of the kind at the world point, turned to the angle, playing the motion over
    // the three times.
    virtual node_ptr show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle,
                                    const std::string& motion, double first, double second, double third) = 0;
    // A lunge of the unit's actor: out `distance` cells along the direction (eighths of a turn)
    // from the cell of `from`, or onto `target` (a map point in cells) when given, over
    // `out_time` with a hop of `height`; back to the cell over `back_time` with a hop of
    // `back_height` once `back_at` seconds have passed. NaN heights and times take the move's
    // defaults. The holder stays the caller's.
    struct step_shape_t {
        float height = 0.0f, back_height = stratum::nan_f;
        double out_time = 0.1, back_at = 0.0, back_time = std::numeric_limits<double>::quiet_NaN();
        float distance = 0.0f;
    };
    virtual node_ptr step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from,
                          const step_shape_t& shape, std::shared_ptr<void> holder,
                          std::optional<stratum::float_point_t> target) = 0;

    // The act playback's actor and map commands.
    // Smoke puffs of that size around the unit's actor, with their sound.
    virtual node_ptr smoke_puff(std::int32_t unit_id, std::int32_t size) = 0;
    // The unit's map marker stays hidden while the token lives.
    virtual node_ptr hide_marker(std::int32_t unit_id, std::weak_ptr<void> token) = 0;
    // The cells (indices x + width * z) become known on the radar map.
    virtual node_ptr mark_radar_cells(std::vector<std::int32_t> cells) = 0;
    // The radar's pings of the display class start counting again.
    virtual node_ptr radar_clear(std::int32_t display_class) = 0;
};

// Makes the battle's facade. Installed by the interface module.
class interface_maker_t {
public:
    virtual std::unique_ptr<interface_t> make() = 0;

protected:
    ~interface_maker_t() = default;
};
// The caller keeps the maker alive. A battle made with no maker installed is a fault of the
// program's set-up: it is logged and the program stops.
void set_interface_maker(interface_maker_t* maker);
std::unique_ptr<interface_t> make_interface();

// Gives the facade record its implement; the interface module installs the maker. Without
// one the record keeps no implement.
class implement_maker_t {
public:
    virtual void make(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                      stratum::floor_slot_t* floor_holder, interface_t& record) = 0;

protected:
    ~implement_maker_t() = default;
};
// The caller keeps the maker alive; null takes it away.
void set_implement_maker(implement_maker_t* maker);
void make_implement(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                    stratum::floor_slot_t* floor_holder, interface_t& record);

} // namespace halvex::Interface
