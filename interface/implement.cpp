#include "interface/implement.h"

#include "app/settings.h"
#include "base/seams.h"
#include "battle/system/scene_hook.h"
#include "battle/system/system.h"
#include "core/core.h"
#include "core/driver/kept_memory.h"
#include "interface/actor/actor.h"
#include "interface/actor/facing.h"
#include "interface/actor/stand_alone_sprite.h"
#include "interface/camera/camera.h"
#include "interface/command/wait.h"
#include "interface/hud/battle_boxes.h"
#include "interface/hud/cockpit.h"
#include "interface/move/horizontal_move.h"
#include "sound/buffer_cache.h"

#include <utility>

namespace halvex::Interface {

namespace {

void make_into(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
               stratum::floor_slot_t* floor_holder, interface_t& record)
{
    record.implement_owner = make_pre_shared<implement_t>(core, owner, script_events, floor_holder, &record);
    record.implement = record.implement_owner.get();
    record.core = &core;
    record.owner = owner;
    record.floor_holder = floor_holder;
    record.primary = record.implement->primary_container().get();
    record.secondary = record.implement->secondary_container().get();
    // The facade's lanes start their commands in the implement's driver containers, whoever
    // plays them. The current lane starts them in the primary container.
    record.primary_container.stage = record.primary;
    record.secondary_container.stage = record.secondary;
    record.current_container.stage = record.primary;
    if (owner) {
        record.implement->camera_holder = &owner->camera_holder;
        // The field shows the camera as it eases towards what the commands set.
        if (auto* hook = dynamic_cast<battle::scene_hook_t*>(owner->hook_3d().get()))
            hook->eased = &owner->camera_holder;
    }
    record.waits = record.implement;
    record.steps = record.implement;
    record.boxes = record.implement->boxes.get();
}

class implement_maker_of_battles final : public implement_maker_t {
public:
    void make(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
              stratum::floor_slot_t* floor_holder, interface_t& record) override
    {
        make_into(core, owner, script_events, floor_holder, record);
    }
};

} // namespace

namespace {
class play_se_sound_t final : public implement_sound_t {
public:
    void play(const char* name, float volume) override { ::play_se(name, volume); }
};
play_se_sound_t play_se_sound;
seams::slot_t<implement_sound_t> implement_sound(play_se_sound);
} // namespace

void set_implement_sound(implement_sound_t* sound)
{
    implement_sound.install("set_implement_sound", sound);
}

void play_implement_sound(const char* name, float volume)
{
    implement_sound->play(name, volume);
}

namespace {

// Plays a sound when it runs; the name is held in the command rather than in a function.
class sound_command_t final : public callback_t {
public:
    sound_command_t(implement_t* implement, std::string name, float volume)
        : callback_t(implement, nullptr), name_(std::move(name)), volume_(volume)
    {
    }

protected:
    void action() override { play_implement_sound(name_.c_str(), volume_); }

private:
    std::string name_;
    float volume_;
};

} // namespace

implement_t::implement_t(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                         stratum::floor_slot_t* floor_holder, interface_t* record)
    : advancer::node_t(order_key), owner(owner), script_events(script_events), floor_holder(floor_holder),
      record(record), core_(core), primary_(std::make_shared<driver::container_t>(core.advancers, primary_key)),
      secondary_(std::make_shared<driver::container_t>(core.advancers, secondary_key))
{
    core.advancers.add(weak_from_this().lock());
    // A new battle's map is not blind.
    marker_blind() = false;
    cockpit = make_cockpit(*this);
    boxes = std::make_unique<battle_boxes_t>(*this);
}

dark_state_t implement_t::dark_state() const
{
    return cockpit ? cockpit->dark_state() : dark_state_t{};
}

// Commands still in the containers go with them, without their end: the battle is gone.
implement_t::~implement_t() = default;

void implement_t::advance(const advancer::input_gate_t& gate)
{
    follow_step(*this);
    if (camera_holder) camera_holder->smooth(gate.dt);
}

driver::node_ptr implement_t::join_actor(std::int32_t unit_id)
{
    return primary_->join_leaves_if(is_actor_t(unit_id));
}

driver::node_ptr implement_t::join_actors(const std::vector<std::int32_t>& unit_ids)
{
    return primary_->join_leaves_if(is_actors_t(unit_ids));
}

driver::node_ptr implement_t::join_actors(std::int32_t a, std::int32_t b)
{
    return primary_->join_leaves_if(is_actors_t(a, b));
}

driver::node_ptr implement_t::join_actors_secondary(std::int32_t a, std::int32_t b)
{
    return secondary_->join_leaves_if(is_actors_t(a, b));
}

void implement_t::chain(std::int32_t unit_id, driver::node_ptr command)
{
    if (!command) return;
    std::erase_if(chained_, [](const auto& entry) { return entry.second.expired(); });
    driver::node_ptr after = chained_[unit_id].lock();
    if (!after || after->finished()) after = join_actor(unit_id);
    chained_[unit_id] = after->push(std::move(command));
}

driver::node_ptr implement_t::set_facing(std::int32_t unit_id, std::uint32_t direction)
{
    return make_set_facing(*this, unit_id, direction);
}

driver::node_ptr implement_t::follow_unit(std::int32_t unit_id)
{
    return Interface::follow_unit(*this, unit_id);
}

driver::node_ptr implement_t::remove_unit(std::int32_t unit_id)
{
    return call([this, unit_id] { remove_actor(unit_id); });
}

std::shared_ptr<callback_t> implement_t::call(std::function<void()> function)
{
    return driver::make_kept<callback_t>(this, std::move(function));
}

std::shared_ptr<callback_t> implement_t::call_once(std::function<void()> function)
{
    return driver::make_kept<callback_t>(this, std::move(function), true);
}

std::shared_ptr<callback_t> implement_t::release_later(std::shared_ptr<void> object)
{
    return driver::make_kept<release_t>(this, std::move(object));
}

std::shared_ptr<callback_t> implement_t::release_list_later(std::vector<std::shared_ptr<void>> objects)
{
    return call([objects = std::move(objects)]() mutable { objects.clear(); });
}

std::shared_ptr<callback_t> implement_t::play_se(std::string name, float volume)
{
    return driver::make_kept<sound_command_t>(this, std::move(name), volume);
}

std::shared_ptr<callback_t> implement_t::queue_script_event(std::string name, std::function<void()> first,
                                                            std::function<void()> second)
{
    return call([this, name = std::move(name), first = std::move(first), second = std::move(second)] {
        if (script_events) script_events->push_back({std::string(), name, first, second});
    });
}

std::shared_ptr<callback_t> implement_t::hold_fast_forward(std::weak_ptr<void> object)
{
    return call([this, held = std::move(object)] {
        if (app::shell_settings().BtlSkipEnable == 0) core_.add_fast_forward_hold(held);
    });
}

std::shared_ptr<callback_t> implement_t::clear_overrun_carry()
{
    return call([this] {
        for (auto& [id, actor] : actors)
            if (actor) actor->overrun_carry = 0.0;
    });
}

driver::node_ptr implement_t::wait_time(double seconds)
{
    return driver::make_kept<wait_time_t>(this, seconds);
}

driver::node_ptr implement_t::wait_watch(std::weak_ptr<void> watched)
{
    return driver::make_kept<wait_watch_t>(this, std::move(watched));
}

driver::node_ptr implement_t::odd(std::weak_ptr<void> watched)
{
    return driver::make_kept<odd_t>(this, std::move(watched));
}

driver::node_ptr implement_t::wait_adv()
{
    return driver::make_kept<wait_adv_t>(this);
}

std::shared_ptr<void> implement_t::wait_drive(std::function<void()> function)
{
    auto drive = std::make_shared<wait_drive_t>(primary_, std::move(function));
    core_.advancers.add(drive);
    core_.suiciders.add(drive);
    return drive;
}

driver::node_ptr implement_t::sync_after(const driver::node_ptr& node)
{
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<void> watched = token;
    // Without a node there is no chain to wait for: the release runs now.
    driver::has_push_t& behind = node ? static_cast<driver::has_push_t&>(*node) : *secondary_;
    behind.push(release_later(std::move(token)));
    return secondary_->push(wait_watch(watched));
}

const core::vec3_t& implement_t::drawn_position_of(std::int32_t unit_id) const
{
    static const core::vec3_t zero;
    const auto actor = find_actor(unit_id);
    return actor ? actor->drawn_position_ref() : zero;
}

void implement_t::preload_puppet(std::int32_t race_id)
{
    kind_puppet_t& entry = preloaded_puppets[race_id];
    if (!entry.puppet) entry = make_kind_puppet(core_, race_id);
}

void implement_t::forget_discovered(std::int32_t unit_id)
{
    discovered.edit().erase(unit_id);
}

void install_implement_maker()
{
    static implement_maker_of_battles maker;
    set_implement_maker(&maker);
    register_interface_table_reset();
    install_puppet_loader();
    install_move_makers();
    install_marks();
}

} // namespace halvex::Interface
