#include "battle/system/interface.h"

#include "base/log.h"
#include "base/seams.h"
#include "battle/system/presentation.h"
#include "core/core.h"
#include "core/driver/node.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace halvex::Interface {

namespace {
// The command concerns the unit: joins on it wait for the command.
interface_t::step_t for_unit(std::int32_t unit_id, interface_t::step_t step)
{
    step.units = {unit_id};
    return step;
}

// Plays the facade's lanes on every advancing sub-step.
struct lane_player_t : advancer::node_t {
    explicit lane_player_t(interface_t& facade) : facade(facade) {}
    void advance(const advancer::input_gate_t& gate) override
    {
        if (gate.advancing) facade.play();
    }
    interface_t& facade;
};

interface_maker_t* installed_maker = nullptr;
implement_maker_t installed_implement_maker = nullptr;
} // namespace

void set_interface_maker(interface_maker_t* maker)
{
    seams::note("set_interface_maker", maker);
    installed_maker = maker;
}

std::unique_ptr<interface_t> make_interface()
{
    if (installed_maker) return installed_maker->make();
    log_printf("battle: error: no presentation facade is installed\r\n");
    std::abort();
}

namespace {
interface_t::puppet_loader_t installed_puppet_loader = nullptr;
}

void interface_t::set_puppet_loader(puppet_loader_t loader)
{
    installed_puppet_loader = loader;
}

std::shared_ptr<puppet_t> interface_t::load_puppet(core::core_t& core, std::int32_t race_id,
                                                   const D3DXVECTOR2& position, float scale, std::int32_t priority,
                                                   double alpha)
{
    return installed_puppet_loader ? installed_puppet_loader(core, race_id, position, scale, priority, alpha) : nullptr;
}

namespace {
interface_t::move_maker_t installed_fly = nullptr;
interface_t::move_maker_t installed_run = nullptr;
} // namespace

void interface_t::set_move_makers(move_maker_t fly, move_maker_t run)
{
    installed_fly = fly;
    installed_run = run;
}

std::shared_ptr<driver::node_t> interface_t::fly(std::int32_t unit_id, std::int32_t x, std::int32_t y, double seconds)
{
    return implement && installed_fly ? installed_fly(*implement, unit_id, x, y, seconds) : nullptr;
}

std::shared_ptr<driver::node_t> interface_t::run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                 double seconds_per_cell)
{
    return implement && installed_run ? installed_run(*implement, unit_id, x, y, seconds_per_cell) : nullptr;
}

void set_implement_maker(implement_maker_t maker)
{
    seams::note("set_implement_maker", maker);
    installed_implement_maker = maker;
}

void make_implement(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                    stratum::floor_slot_t* floor_holder, interface_t& record)
{
    // The record knows its battle with or without a presentation behind it.
    record.core = &core;
    record.owner = owner;
    record.floor_holder = floor_holder;
    if (script_events) record.script_events = script_events;
    if (installed_implement_maker) installed_implement_maker(core, owner, script_events, floor_holder, record);
    // Last, so that the lanes play after what the implement registered, and before what the
    // battle registers next.
    record.player_ = std::make_shared<lane_player_t>(record);
    core.advancers.add(record.player_);
}

void interface_t::set_operation_guide()
{
    Interface::set_operation_guide(false, std::numeric_limits<float>::quiet_NaN(), 0.0);
}

node_ptr lane_t::push(node_ptr node)
{
    if (!node) return node;
    if (keeps_history) history_.push_back(node);
    pending_.push_back(node);
    return node;
}

void lane_t::clear()
{
    pending_.clear();
    next_ = 0;
    history_.clear();
}

void lane_t::play()
{
    if (!stage && !undriven_) undriven_ = std::make_unique<driver::container_t>(0);
    driver::container_t& into = stage ? *stage : *undriven_;
    // By index into the member: a command that starts may push more, and may play the lane
    // again, which goes on from here.
    while (next_ < pending_.size()) {
        node_ptr node = std::move(pending_[next_++]);
        into.push(std::move(node));
    }
    pending_.clear();
    next_ = 0;
}

std::pair<float, float> interface_t::actor_extent(std::int32_t, float) const
{
    return {0.0f, 0.0f};
}

double interface_t::motion_length(std::int32_t, const std::string&) const
{
    return 0.0;
}

puppet::timing_t interface_t::motion_timing(std::int32_t, const std::string&) const
{
    return {};
}

puppet::timing_t interface_t::kind_motion_timing(std::int32_t, const std::string&) const
{
    return {};
}

std::optional<stratum::grid_point_t> interface_t::actor_cell(std::int32_t) const
{
    return std::nullopt;
}

node_ptr interface_t::pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag)
{
    return recorded(
        for_unit(unit_id, {"pop_number", {double(cell.x), double(cell.z), double(unit_id), value, flag ? 1.0 : 0.0}}));
}

node_ptr interface_t::pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag)
{
    return recorded(for_unit(unit_id, {"pop_number_at", {point.x, point.z, double(unit_id), value, flag ? 1.0 : 0.0}}));
}

node_ptr interface_t::pop_level_mark(std::int32_t unit_id, stratum::grid_point_t cell, bool with_sound)
{
    return recorded(for_unit(
        unit_id, {"pop_level_mark", {double(unit_id), double(cell.x), double(cell.z), with_sound ? 1.0 : 0.0}}));
}

node_ptr interface_t::pop_mark(stratum::grid_point_t cell, std::int32_t unit_id, float extra_height)
{
    return recorded(for_unit(unit_id, {"pop_mark", {double(cell.x), double(cell.z), double(unit_id), extra_height}}));
}

node_ptr interface_t::pop_image(std::uint32_t id, stratum::grid_point_t cell)
{
    return recorded("pop_image", {double(id), double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_plain_image(stratum::grid_point_t cell)
{
    return recorded("pop_plain_image", {double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id)
{
    return recorded(for_unit(
        unit_id, {"pop_item", {double(kind_id), double(cell.x), double(cell.z), burn ? 1.0 : 0.0, double(unit_id)}}));
}

node_ptr interface_t::pop_unit(std::int32_t kind_id, stratum::grid_point_t cell)
{
    return recorded("pop_unit", {double(kind_id), double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_exclamation(stratum::grid_point_t cell)
{
    return recorded("pop_exclamation", {double(cell.x), double(cell.z)});
}

// The operations on actors, recorded by name with their plain values.
namespace {

double flag(bool on)
{
    return on ? 1.0 : 0.0;
}

} // namespace

node_ptr interface_t::remove_actor(std::int32_t unit_id)
{
    return recorded(for_unit(unit_id, {"remove_actor", {double(unit_id)}}));
}

node_ptr interface_t::speak_line(std::int32_t speaker, std::int32_t kind, reply_table_t)
{
    return recorded("speak_line", {double(speaker), double(kind)});
}

node_ptr interface_t::speak_voice(std::shared_ptr<const std::vector<speech_voice_t>> voices, reply_table_t)
{
    return recorded("speak_voice", {double(voices ? voices->size() : 0)});
}

node_ptr interface_t::speak(const std::vector<speech_voice_t>& voices, reply_table_t replies)
{
    return speak_voice(std::make_shared<const std::vector<speech_voice_t>>(voices), std::move(replies));
}

node_ptr interface_t::attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> object)
{
    return recorded({"attach_to_actor", {double(unit_id)}, {}, {}, std::move(object), {unit_id}});
}

node_ptr interface_t::set_footer(std::int32_t unit_id, std::string text, std::int32_t kind, double maximum,
                                 double value)
{
    return recorded(
        {"set_footer", {double(unit_id), double(kind), maximum, value}, {}, std::move(text), {}, {unit_id}});
}

node_ptr interface_t::set_footer_hp(std::int32_t unit_id, std::int32_t kind, double maximum, double value)
{
    return recorded(for_unit(unit_id, {"set_footer_hp", {double(unit_id), double(kind), maximum, value}}));
}

node_ptr interface_t::time_alpha(std::int32_t unit_id, double level, double total, double fade_in, double fade_out)
{
    return recorded(for_unit(unit_id, {"time_alpha", {double(unit_id), level, total, fade_in, fade_out}}));
}

node_ptr interface_t::suspend_bogeys(std::int32_t unit_id, std::weak_ptr<void>)
{
    return recorded(for_unit(unit_id, {"suspend_bogeys", {double(unit_id)}}));
}

node_ptr interface_t::place_puppet(std::int32_t unit_id, bool as_companion, stratum::float_point_t point)
{
    return recorded(for_unit(unit_id, {"place_puppet", {double(unit_id), flag(as_companion), point.x, point.z}}));
}

node_ptr interface_t::trade_places(std::int32_t a, std::int32_t b, stratum::float_point_t point, std::weak_ptr<void>,
                                   double duration)
{
    return recorded("trade_places", {double(a), double(b), point.x, point.z, duration});
}

node_ptr interface_t::swap(std::int32_t unit_id, bool second, stratum::float_point_t point, std::weak_ptr<void>,
                           double duration)
{
    return recorded(for_unit(unit_id, {"swap", {double(unit_id), flag(second), point.x, point.z, duration}}));
}

node_ptr interface_t::mark_units(std::set<std::int32_t> unit_ids)
{
    return recorded("mark_units", std::vector<double>(unit_ids.begin(), unit_ids.end()));
}

node_ptr interface_t::forget_units(std::set<std::int32_t> unit_ids)
{
    return recorded("forget_units", std::vector<double>(unit_ids.begin(), unit_ids.end()));
}

node_ptr interface_t::hug(std::int32_t unit_id, std::int32_t other_id, bool immediate)
{
    return recorded(for_unit(unit_id, {"hug", {double(unit_id), double(other_id), flag(immediate)}}));
}

node_ptr interface_t::unhug(std::int32_t unit_id)
{
    return recorded(for_unit(unit_id, {"unhug", {double(unit_id)}}));
}

node_ptr interface_t::hide_on_radar(std::int32_t unit_id, std::weak_ptr<void>)
{
    return recorded(for_unit(unit_id, {"hide_on_radar", {double(unit_id)}}));
}

node_ptr interface_t::fade(std::int32_t unit_id, std::weak_ptr<void>, fade_spec_t fade_out, fade_spec_t fade_in,
                           std::int32_t priority)
{
    return recorded(for_unit(unit_id, {"fade", {double(unit_id), fade_out.value, fade_in.value, double(priority)}}));
}

node_ptr interface_t::fade_to(std::int32_t unit_id, std::weak_ptr<void>, fade_spec_t fade_out, fade_spec_t fade_in,
                              std::int32_t priority)
{
    return recorded(for_unit(unit_id, {"fade_to", {double(unit_id), fade_out.value, fade_in.value, double(priority)}}));
}

node_ptr interface_t::show_actor(std::int32_t unit_id, bool show, bool at_once)
{
    return recorded(for_unit(unit_id, {"show_actor", {double(unit_id), flag(show), flag(at_once)}}));
}

node_ptr interface_t::set_facing(std::int32_t unit_id, std::uint32_t direction, bool automatic, bool refresh)
{
    return recorded(
        for_unit(unit_id, {"set_facing", {double(unit_id), double(direction), flag(automatic), flag(refresh)}}));
}

node_ptr interface_t::place_actor(std::int32_t unit_id, stratum::grid_point_t cell)
{
    return recorded(for_unit(unit_id, {"place_actor", {double(unit_id), double(cell.x), double(cell.z)}}));
}

node_ptr interface_t::set_position(std::int32_t unit_id, float height)
{
    return recorded(for_unit(unit_id, {"set_position", {double(unit_id), height}}));
}

node_ptr interface_t::reload_puppet(std::int32_t unit_id, std::int32_t race_id, float scale, std::int32_t display_class)
{
    return recorded(
        for_unit(unit_id, {"reload_puppet", {double(unit_id), double(race_id), scale, double(display_class)}}));
}

node_ptr interface_t::set_aura(std::int32_t unit_id, std::int32_t kind, float factor, bool on)
{
    return recorded(for_unit(unit_id, {"set_aura", {double(unit_id), double(kind), factor, flag(on)}}));
}

node_ptr interface_t::play_motion(std::int32_t unit_id, std::string motion, bool play_flag,
                                  std::shared_ptr<void> holder, double seconds)
{
    return recorded({"play_motion",
                     {double(unit_id), flag(play_flag), seconds},
                     {},
                     std::move(motion),
                     std::move(holder),
                     {unit_id}});
}

node_ptr interface_t::play_state_motion(std::int32_t unit_id, double seconds, std::shared_ptr<void> holder)
{
    return play_motion(unit_id, "DAMAGE", false, std::move(holder), seconds);
}

node_ptr interface_t::set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void>,
                                 std::shared_ptr<void> holder)
{
    return recorded({"set_motion", {double(unit_id), double(state)}, {}, {}, std::move(holder), {unit_id}});
}

node_ptr interface_t::dead(std::int32_t unit_id, bool at_once)
{
    return recorded(for_unit(unit_id, {"dead", {double(unit_id), flag(at_once)}}));
}

node_ptr interface_t::warp(std::int32_t unit_id, std::shared_ptr<warp_t> record, std::shared_ptr<void> watched)
{
    (void)record;
    return recorded({"warp", {double(unit_id)}, {}, {}, std::move(watched), {unit_id}});
}

node_ptr interface_t::launch(std::int32_t unit_id)
{
    return recorded(for_unit(unit_id, {"launch", {double(unit_id)}}));
}

node_ptr interface_t::toss(std::int32_t unit_id, float height, double duration, double span)
{
    return recorded(for_unit(unit_id, {"toss", {double(unit_id), height, duration, span}}));
}

node_ptr interface_t::subside(std::int32_t unit_id, double time_scale)
{
    return recorded(for_unit(unit_id, {"launch", {double(unit_id), time_scale}}));
}

node_ptr interface_t::drop(std::int32_t unit_id, double time_scale)
{
    return recorded(for_unit(unit_id, {"drop", {double(unit_id), time_scale}}));
}

node_ptr interface_t::move2(std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
                            double duration, bool smoke)
{
    return recorded(for_unit(
        unit_id,
        {"move2", {double(unit_id), double(cell.x), double(cell.z), double(end_direction), duration, flag(smoke)}}));
}

node_ptr interface_t::recipro(std::int32_t unit_id, stratum::grid_point_t final_cell, stratum::float_point_t via,
                              double t1, double t2, double t3)
{
    return recorded(for_unit(
        unit_id, {"recipro", {double(unit_id), double(final_cell.x), double(final_cell.z), via.x, via.z, t1, t2, t3}}));
}

node_ptr interface_t::dynamic(std::int32_t unit_id, std::int32_t target_unit_id, std::int32_t locater_index,
                              float height, double duration)
{
    return recorded(for_unit(
        unit_id, {"dynamic", {double(unit_id), double(target_unit_id), double(locater_index), height, duration}}));
}

node_ptr interface_t::unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched)
{
    return recorded({"unit_wait", {double(unit_id)}, {}, {}, std::move(watched), {unit_id}});
}

node_ptr interface_t::dynamic_log(std::uint64_t serial, const std::string& text)
{
    return recorded({"dynamic_log", {double(serial)}, {}, text});
}

node_ptr interface_t::dynamic_log2(std::uint64_t serial, const std::string& text, std::shared_ptr<void> holder,
                                   bool cancel)
{
    return recorded({"dynamic_log2", {double(serial), flag(cancel)}, {}, text, std::move(holder)});
}

node_ptr interface_t::pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect)
{
    return recorded(for_unit(
        unit_id, {"pop_reaction",
                  {double(unit_id), strength, double(rect.x0), double(rect.z0), double(rect.x1), double(rect.z1)}}));
}

node_ptr interface_t::flash_valet(std::int32_t kind, std::int32_t unit_id)
{
    return recorded(for_unit(unit_id, {"flash_valet", {double(kind), double(unit_id)}}));
}

node_ptr interface_t::hold_actor(std::int32_t unit_id, std::weak_ptr<void>, std::int32_t value)
{
    return recorded(for_unit(unit_id, {"hold_actor", {double(unit_id), double(value)}}));
}

pairing_t interface_t::latest_pairing() const
{
    return {};
}

node_ptr interface_t::set_marker_blind(bool blind)
{
    return recorded("set_marker_blind", {blind ? 1.0 : 0.0});
}

// Without a presentation the branch is an empty node behind the given one.
std::shared_ptr<driver::node_t> interface_t::fork_node(const std::shared_ptr<driver::node_t>& node)
{
    return node ? node->push(nullptr) : nullptr;
}

node_ptr interface_t::keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int>)
{
    return recorded(for_unit(unit_id, {"keep_token_on_actor", {double(unit_id)}}));
}

node_ptr interface_t::release_token_later(std::shared_ptr<int> token)
{
    return recorded("release_token_later", {}, [token = std::move(token)]() mutable { token.reset(); });
}

node_ptr interface_t::wait_watch_odd(std::weak_ptr<void>)
{
    return recorded("wait_watch_odd");
}

node_ptr interface_t::hold_fast_forward(std::weak_ptr<void>)
{
    return recorded("hold_fast_forward");
}

node_ptr interface_t::motion_reset(std::int32_t unit_id)
{
    return recorded(for_unit(unit_id, {"motion_reset", {double(unit_id)}}));
}

node_ptr interface_t::the_world(std::function<void(std::shared_ptr<void> holder)>)
{
    return recorded("stop_the_world");
}

node_ptr interface_t::wait_watch(std::weak_ptr<void> watched)
{
    return recorded({"wait_watch", {}, {}, {}, {}, {}, [watched = std::move(watched)] { return watched.expired(); }});
}

node_ptr interface_t::release_list_later(std::vector<std::shared_ptr<void>> objects)
{
    return recorded("release_list_later", {double(objects.size())},
                    [held = std::move(objects)]() mutable { held.clear(); });
}

node_ptr interface_t::hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token)
{
    // The object's keeper waits in the secondary lane for the token, then lets go.
    return recorded("hold_for_actor", {double(unit_id)},
                    [this, unit_id, holder = std::move(holder), watched = std::weak_ptr<int>(token)] {
                        std::shared_ptr<void> object = holder ? holder(unit_id) : nullptr;
                        if (!object) return;
                        secondary_lane().push(wait_watch(watched))->push(release_later(std::move(object)));
                    });
}

node_ptr interface_t::pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound)
{
    return recorded(for_unit(unit_id, {"pop_level",
                                       {double(rect.x0), double(rect.z0), double(rect.x1), double(rect.z1),
                                        double(unit_id), flag(with_sound)}}));
}

node_ptr interface_t::play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                                       stratum::grid_rect_t target)
{
    return recorded(for_unit(unit_id, {"play_effect_info",
                                       {double(info_id), double(unit_id), double(source.x0), double(source.z0),
                                        double(target.x0), double(target.z0)}}));
}

node_ptr interface_t::effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets)
{
    return recorded(for_unit(source.unit_id,
                             {"effect_between", {double(info_id), double(source.unit_id), double(targets.size())}}));
}

node_ptr interface_t::play_effect_on_cells(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t value,
                                           std::vector<stratum::grid_point_t> cells)
{
    return recorded("play_effect_on_cells",
                    {double(effect_id), double(rect.x0), double(rect.z0), double(value), double(cells.size())});
}

node_ptr interface_t::call_adv(const std::string& name, std::function<void()> prepare)
{
    // Without the battle's queue the event's preparation runs when played.
    return recorded({"call_adv",
                     {},
                     [queue = script_events, name, prepare = std::move(prepare)] {
                         if (queue)
                             queue->push_back({{}, name, prepare, {}});
                         else if (prepare)
                             prepare();
                     },
                     name});
}

node_ptr interface_t::wait_adv()
{
    return recorded({"wait_adv", {}, {}, {}, {}, {}, [queue = script_events] { return !queue || queue->empty(); }});
}

} // namespace halvex::Interface
