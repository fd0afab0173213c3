#pragma once
// The battle presentation behind the facade: the two driver containers in which presentation
// commands run, the actors by unit id, and the utility commands. One per battle, made with the
// pre-shared make so that it can register its own weak reference with the core.
#include "base/object.h"
#include "battle/floor/geometry.h"
#include "battle/system/interface.h"
#include "core/advancer/node.h"
#include "core/driver/node.h"
#include "interface/actor/actor.h"
#include "interface/actor/marker.h"
#include "interface/camera/follow_state.h"
#include "interface/command/command.h"
#include "interface/screen/dark_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::battle {
class system_t;
struct camera_holder_t;
} // namespace halvex::battle
namespace halvex::stratum {
class floor_slot_t;
}

namespace halvex::Interface {

class cockpit_t;
class battle_boxes_t;

// How the presentation's sounds are played by name and volume: play_se unless a test installs
// its own.
class implement_sound_t {
public:
    virtual void play(const char* name, float volume) = 0;

protected:
    ~implement_sound_t() = default;
};
// The caller keeps it alive; null puts play_se back.
void set_implement_sound(implement_sound_t* sound);
void play_implement_sound(const char* name, float volume);

class implement_t : public advancer::node_t,
                    public noncopyable,
                    public waits_t,
                    public unit_steps_t,
                    public pre_shared::enable_pre_shared_from_this<implement_t> {
public:
    static constexpr std::int32_t order_key = 0x7ffffffd;
    static constexpr std::int32_t primary_key = std::int32_t(0x80000002u);
    static constexpr std::int32_t secondary_key = std::int32_t(0x80000003u);

    // Every pointer but the core may be null (a headless test has no battle or floor).
    implement_t(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                stratum::floor_slot_t* floor_holder, interface_t* record);
    ~implement_t() override;

    // The camera-follow step, every sub-step whatever the gate says.
    void advance(const advancer::input_gate_t&) override;

    core::core_t& core() const { return core_; }
    const std::shared_ptr<driver::container_t>& primary_container() const { return primary_; }
    const std::shared_ptr<driver::container_t>& secondary_container() const { return secondary_; }

    // Joining nodes behind the leaves of the running commands that concern the unit(s), and of
    // every running odd wait; when none does, an empty node that finishes at the next drive.
    driver::node_ptr join_actor(std::int32_t unit_id);
    driver::node_ptr join_actors(const std::vector<std::int32_t>& unit_ids);
    // A 0 id is left out.
    driver::node_ptr join_actors(std::int32_t a, std::int32_t b);
    driver::node_ptr join_actors_secondary(std::int32_t a, std::int32_t b);

    // Utility commands: each does its work when it runs.
    std::shared_ptr<callback_t> call(std::function<void()> function);
    // The same, letting go of the function once it has run.
    std::shared_ptr<callback_t> call_once(std::function<void()> function);
    // Keeps the object alive until the command runs.
    std::shared_ptr<callback_t> release_later(std::shared_ptr<void> object);
    std::shared_ptr<callback_t> release_list_later(std::vector<std::shared_ptr<void>> objects);
    std::shared_ptr<callback_t> play_se(std::string name, float volume);
    std::shared_ptr<callback_t> queue_script_event(std::string name, std::function<void()> first,
                                                   std::function<void()> second);
    // While the object lives, the fast-forward key does not speed the battle up (unless the
    // skip option is on, which lets every presentation be fast-forwarded).
    std::shared_ptr<callback_t> hold_fast_forward(std::weak_ptr<void> object);
    std::shared_ptr<callback_t> clear_overrun_carry();

    // The waits (facade gate set: they count down on every advancing sub-step).
    driver::node_ptr wait_time(double seconds) override;
    driver::node_ptr wait_watch(std::weak_ptr<void> watched) override;
    driver::node_ptr odd(std::weak_ptr<void> watched) override;
    driver::node_ptr wait_adv() override;
    std::shared_ptr<void> wait_drive(std::function<void()> function) override;
    driver::node_ptr sync_after(const driver::node_ptr& node) override;

    // The unit steps the act playback chains on (unit_steps_t).
    void chain(std::int32_t unit_id, driver::node_ptr command) override;
    driver::node_ptr set_facing(std::int32_t unit_id, std::uint32_t direction) override;
    driver::node_ptr follow_unit(std::int32_t unit_id) override;
    driver::node_ptr remove_unit(std::int32_t unit_id) override;

    // The actor registry (registry.cpp). The unit's actor, or null; the last two units found
    // are answered from `recent` without a map search.
    actor_ptr find_actor(std::int32_t unit_id) const;
    // The live actor's informer, else the residuum of a removed one, else null.
    const action_informer_t* find_informer(std::int32_t unit_id) const;
    // Registers a new actor from a unit init with a unit id and a kind record; null otherwise.
    actor_ptr create_actor(const actor_init_t* init);
    // The actor goes out of the registry and out of sight, though commands may still hold it.
    void remove_actor(std::int32_t unit_id);
    // {footprint width, scaled height + extra}; {0, 0} without an actor.
    std::pair<float, float> actor_extent(std::int32_t unit_id, float extra_height) const;
    // The top-left cell of where the actor stands now; none without an actor.
    std::optional<stratum::grid_point_t> actor_cell(std::int32_t unit_id) const;
    // Seconds of the actor's motion (its default one when it has no such motion); 0 without an actor.
    double motion_length(std::int32_t unit_id, const std::string& motion) const;
    // The motion's timing from the actor's puppet, or the kind's preloaded one; default without.
    puppet::timing_t motion_timing(std::int32_t unit_id, const std::string& motion) const;
    puppet::timing_t kind_motion_timing(std::int32_t kind_id, const std::string& motion) const;
    // Pop-ups placed now at the cell's world position (the map point's for pop_number_at),
    // raised by the unit's height; they show when the command runs.
    std::shared_ptr<callback_t> pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag);
    std::shared_ptr<callback_t> pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value,
                                              bool flag);
    std::shared_ptr<callback_t> pop_level_mark(std::int32_t unit_id, stratum::grid_point_t cell, bool with_sound);
    std::shared_ptr<callback_t> pop_mark(stratum::grid_point_t cell, std::int32_t unit_id, float extra_height);
    struct recent_t {
        std::int32_t unit_id = 0; // 0: empty
        std::weak_ptr<actor_t> actor;
    };
    // The most recent first.
    mutable std::array<recent_t, 2> recent;
    // The holder of the latest world stop (hud/world_stop.h); the stop lasts while it lives.
    std::weak_ptr<void> world_stop;
    // The darkness the cockpit's screen effects put on the field (none without a cockpit).
    dark_state_t dark_state() const;

    battle::system_t* const owner;
    script_event_queue_t* const script_events;
    stratum::floor_slot_t* const floor_holder;
    interface_t* const record;
    // Marker categories revealed on the map; 0 until the battle sets them.
    std::int32_t display_flags = 0;
    // The reveal flag as update_markers last applied it to the floor.
    bool applied_reveal = false;
    // The actors own their unit ids' presence on the field.
    std::map<std::int32_t, actor_ptr> actors;
    // Every registration counts, removals do not: the radar rebuilds when it changes.
    std::int32_t created_count = 0;
    // The camera (camera/camera.h): the battle's camera (null without a battle), the follow and
    // the override flags of the view and perspective values.
    battle::camera_holder_t* camera_holder = nullptr;
    camera_follow_t camera_follow;
    camera_overrides_t camera_overrides;

    // Actors, their records and puppets.
    // The last answers of removed actors, one per unit id; actors hold it weakly.
    std::shared_ptr<residua_t> residua = std::make_shared<residua_t>();
    // The live actor's drawn position, else a zero position.
    const core::vec3_t& drawn_position_of(std::int32_t unit_id) const;
    // Keeps the kind's puppet files loaded for the implement's life.
    void preload_puppet(std::int32_t race_id);
    std::map<std::int32_t, kind_puppet_t> preloaded_puppets;
    // Units whose markers were discovered on the map (the battle saves it as "marker").
    marked_id_set discovered;
    void forget_discovered(std::int32_t unit_id);
    // Every registered actor's marker is watched when its id is in the set, then updated.
    void mark_units(const std::set<std::int32_t>& unit_ids);
    // Updates every marker, then, when the reveal flag (bit 0 of the display flags) changed
    // since it was last applied, reveals the whole floor on the radar or covers it again;
    // `force` reveals it whatever the flag says.
    void update_markers(bool force);
    // Whether the unit's actor has a fade that hides it now.
    bool is_fading(std::int32_t unit_id) const;
    // The battle's start: nothing discovered, and the given units watched.
    void reset_marks(const std::set<std::int32_t>& unit_ids);
    // The discovered set's stored bytes (encoded when they are stale).
    std::vector<std::uint8_t> save_marks();
    // The ids saved under the record's "marker", handed over as saved: the set stays empty,
    // as the ids of a restored battle are given anew. Damaged data gives none.
    std::set<std::int32_t> restore_marks(const hvdl_node_t& record);

    // The heads-up display; a removed actor drops its valet panel there.
    std::shared_ptr<cockpit_t> cockpit;
    // The message boxes and the log window the battle opens (the facade's `boxes`).
    std::unique_ptr<battle_boxes_t> boxes;

private:
    // The last command chained for each unit, while it may still have followers to wait for.
    std::map<std::int32_t, std::weak_ptr<driver::node_t>> chained_;
    core::core_t& core_;
    std::shared_ptr<driver::container_t> primary_;
    std::shared_ptr<driver::container_t> secondary_;
};

// Makes the battle's make_implement create an implement and fill the facade record with it.
void install_implement_maker();

} // namespace halvex::Interface
