#include "testing/recording_interface.h"

#include "battle/system/battle_state.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace halvex::Interface {

namespace {

struct recording_maker_t : interface_maker_t {
    std::unique_ptr<interface_t> make() override { return std::make_unique<recording_interface_t>(); }
};

recording_maker_t recording_maker;
const bool installed = (set_interface_maker(&recording_maker), true);

// The typed call of the facade's operation with the arguments it was given.
#define RECORDED(op, ...) typed<&interface_t::op>(#op __VA_OPT__(, ) __VA_ARGS__)

// The command concerns the unit: joins on it wait for it.
node_ptr for_unit(std::int32_t unit_id, std::shared_ptr<call_node_t> node)
{
    node->units = {unit_id};
    return node;
}

} // namespace

std::vector<const call_node_t*> calls(const lane_t& lane)
{
    std::vector<const call_node_t*> out;
    for (const node_ptr& n : lane.history())
        if (const auto* call = dynamic_cast<const call_node_t*>(n.get())) out.push_back(call);
    return out;
}

std::vector<std::string> commands(const lane_t& lane)
{
    std::vector<std::string> out;
    for (const call_node_t* call : calls(lane))
        out.push_back(call->command);
    return out;
}

const call_node_t* call_of(const std::shared_ptr<void>& node)
{
    // Every handle the recording facade answers is one of its nodes.
    return node ? dynamic_cast<const call_node_t*>(static_cast<const driver::node_t*>(node.get())) : nullptr;
}

recording_interface_t::recording_interface_t()
{
    for (lane_t* lane : {&primary_container, &secondary_container, &current_container})
        lane->keeps_history = true;
}

std::shared_ptr<call_node_t> recording_interface_t::make(const char* command)
{
    auto n = calls_from ? calls_from->make_call() : make_call();
    n->command = command;
    return n;
}

actor_view_t& shown_view(interface_t& facade)
{
    return dynamic_cast<recording_interface_t&>(facade).actors;
}

void install_recording_interface()
{
    (void)installed;
    set_interface_maker(&recording_maker);
    install_marked_ids(nullptr);
}

node_ptr recording_interface_t::show_scope(const std::string& name, std::shared_ptr<void> token)
{
    auto n = RECORDED(show_scope, name, token);
    n->text = name;
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::wait_time(double seconds)
{
    auto n = RECORDED(wait_time, seconds);
    n->seconds = seconds;
    return n;
}

node_ptr recording_interface_t::release_later(std::shared_ptr<void> token)
{
    auto n = RECORDED(release_later, token);
    n->token = std::move(token);
    n->releases = true;
    return n;
}

node_ptr recording_interface_t::show_alert(int on)
{
    return RECORDED(show_alert, on);
}

node_ptr recording_interface_t::show_anacoustic(int on)
{
    return RECORDED(show_anacoustic, on);
}

node_ptr recording_interface_t::show_poison_rain(int on)
{
    return RECORDED(show_poison_rain, on);
}

node_ptr recording_interface_t::make_radar(std::int32_t value)
{
    return RECORDED(make_radar, value);
}

node_ptr recording_interface_t::wait_drive(std::function<void()> callback)
{
    auto n = RECORDED(wait_drive, callback);
    n->function = std::move(callback);
    return n;
}

node_ptr recording_interface_t::create_actor(const std::shared_ptr<unit_actor_init_t>& init)
{
    if (!init) return nullptr;
    made_actors.push_back(init);
    if (init->is_unit && init->unit_id != 0) {
        actor_view_unit_t shown;
        shown.unit_id = init->unit_id;
        shown.x = init->cell[0];
        shown.z = init->cell[1];
        if (init->direction < 8) shown.dir = std::int32_t(init->direction);
        shown.is_player = init->front_flag;
        shown.size = init->cell_size;
        actors.place(shown);
    }
    return RECORDED(create_actor, init);
}

node_ptr recording_interface_t::add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp)
{
    actors.set_ally(unit_id);
    actors.set_hp(unit_id, hp, max_hp);
    return RECORDED(add_valet, unit_id, info_id, hp, max_hp);
}

node_ptr recording_interface_t::set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                                               const std::vector<std::pair<std::int32_t, float>>& auras)
{
    actors.set_conditions(unit_id, icons);
    return RECORDED(set_conditions, unit_id, icons, auras);
}

node_ptr recording_interface_t::hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp)
{
    actors.set_hp(unit_id, hp, max_hp);
    return RECORDED(hp_gauge, unit_id, pinch, hp, max_hp);
}

node_ptr recording_interface_t::fade_in(std::int32_t unit_id, bool from_hidden)
{
    return RECORDED(fade_in, unit_id, from_hidden);
}

std::shared_ptr<call_node_t> recording_interface_t::stand_in(const char* command, std::vector<double> values)
{
    auto n = make(command);
    n->values = std::move(values);
    return n;
}

// The view takes the line once its command has played.
node_ptr recording_interface_t::log_line(std::shared_ptr<call_node_t> node, const std::string& text,
                                         std::shared_ptr<void> holder)
{
    node->text = text;
    node->token = std::move(holder);
    node->function = [view = &actors, text] { view->add_log_line(text); };
    return node;
}

node_ptr recording_interface_t::watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units)
{
    auto n = RECORDED(watch_units, watched, units);
    n->units = std::move(units);
    n->done = [watched = std::move(watched)] { return watched.expired(); };
    return n;
}

driver::predicate_t recording_interface_t::is_actors(std::vector<std::int32_t> unit_ids) const
{
    std::erase(unit_ids, 0);
    return [own = interface_t::is_actors(unit_ids), ids = unit_ids](const driver::node_t& node) {
        const auto* call = dynamic_cast<const call_node_t*>(&node);
        if (!call) return own(node);
        for (const std::int32_t id : call->units)
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
        return false;
    };
}

std::shared_ptr<driver::node_t> recording_interface_t::run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                           double seconds_per_cell)
{
    actors.move(unit_id, x, y);
    return interface_t::run(unit_id, x, y, seconds_per_cell);
}

std::optional<stratum::grid_point_t> recording_interface_t::actor_cell(std::int32_t unit_id) const
{
    const actor_view_unit_t* shown = actors.find(unit_id);
    if (!shown) return std::nullopt;
    return stratum::grid_point_t{shown->x, shown->z};
}

node_ptr recording_interface_t::set_footer_text(std::int32_t unit_id, const std::string& text)
{
    auto n = RECORDED(set_footer_text, unit_id, text);
    n->text = text;
    return n;
}

node_ptr recording_interface_t::play_se(const std::string& name, float volume)
{
    auto n = RECORDED(play_se, name, volume);
    n->text = name;
    return n;
}

node_ptr recording_interface_t::set_pc_hp(double hp, double maximum, bool immediate)
{
    return RECORDED(set_pc_hp, hp, maximum, immediate);
}

node_ptr recording_interface_t::set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate)
{
    return RECORDED(set_pc_mp, value, maximum, immediate);
}

node_ptr recording_interface_t::set_pc_level(std::int32_t level)
{
    return RECORDED(set_pc_level, level);
}

node_ptr recording_interface_t::set_valet_hp(std::int32_t unit_id, double hp, double maximum)
{
    actors.set_hp(unit_id, hp, maximum);
    return for_unit(unit_id, RECORDED(set_valet_hp, unit_id, hp, maximum));
}

node_ptr recording_interface_t::set_valet_level(std::int32_t unit_id, std::int32_t level)
{
    return for_unit(unit_id, RECORDED(set_valet_level, unit_id, level));
}

node_ptr recording_interface_t::set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate)
{
    return for_unit(unit_id, RECORDED(set_tp, unit_id, value, maximum, immediate));
}

node_ptr recording_interface_t::set_dp(std::int32_t value, bool immediate)
{
    return RECORDED(set_dp, value, immediate);
}

node_ptr recording_interface_t::show_player_panels(std::int32_t shown_mp, std::int32_t floor)
{
    return RECORDED(show_player_panels, shown_mp, floor);
}

node_ptr recording_interface_t::show_player_tp(std::int32_t tp, std::int32_t cap)
{
    return RECORDED(show_player_tp, tp, cap);
}

node_ptr recording_interface_t::set_player_mp(std::int32_t mp)
{
    return RECORDED(set_player_mp, mp);
}

node_ptr recording_interface_t::mp_flash(std::int32_t pip)
{
    return RECORDED(mp_flash, pip);
}

node_ptr recording_interface_t::set_valet_gauge(std::int32_t value, bool immediate)
{
    return RECORDED(set_valet_gauge, value, immediate);
}

node_ptr recording_interface_t::relocate_valets()
{
    return RECORDED(relocate_valets);
}

node_ptr recording_interface_t::valet_hp(std::int32_t unit_id, double hp)
{
    return RECORDED(valet_hp, unit_id, hp);
}

node_ptr recording_interface_t::darkness(float level, std::int32_t key)
{
    return RECORDED(darkness, level, key);
}

node_ptr recording_interface_t::set_marker_state(std::int32_t state)
{
    return RECORDED(set_marker_state, state);
}

node_ptr recording_interface_t::show_scope2(std::int32_t value, std::shared_ptr<void> source, bool flag)
{
    auto n = RECORDED(show_scope2, value, source, flag);
    n->token = std::move(source);
    return n;
}

node_ptr recording_interface_t::show_member_hp(std::int32_t unit_id, double hp, double max_hp)
{
    return RECORDED(show_member_hp, unit_id, hp, max_hp);
}

node_ptr recording_interface_t::show_valet_level(std::int32_t unit_id, std::int32_t level)
{
    return RECORDED(show_valet_level, unit_id, level);
}

node_ptr recording_interface_t::show_hp(std::int32_t unit_id, double hp, double max_hp)
{
    return RECORDED(show_hp, unit_id, hp, max_hp);
}

node_ptr recording_interface_t::show_mp(std::int32_t mp, std::int32_t max_mp)
{
    return RECORDED(show_mp, mp, max_mp);
}

node_ptr recording_interface_t::show_tp(std::int32_t tp, std::int32_t cap)
{
    return RECORDED(show_tp, tp, cap);
}

node_ptr recording_interface_t::show_dp(std::int32_t dp)
{
    return RECORDED(show_dp, dp);
}

node_ptr recording_interface_t::show_level(std::int32_t unit_id, std::int32_t level)
{
    return RECORDED(show_level, unit_id, level);
}

node_ptr recording_interface_t::set_radar_display(std::int32_t layers)
{
    return RECORDED(set_radar_display, layers);
}

node_ptr recording_interface_t::show_loss(bool on, std::int32_t mode)
{
    return RECORDED(show_loss, on, mode);
}

node_ptr recording_interface_t::show_dark(float level, std::int32_t mode)
{
    return RECORDED(show_dark, level, mode);
}

node_ptr recording_interface_t::music_control(std::int32_t mode)
{
    return RECORDED(music_control, mode);
}

node_ptr recording_interface_t::shake_screen(float strength, double seconds)
{
    return RECORDED(shake_screen, strength, seconds);
}

node_ptr recording_interface_t::show_miasma(std::int32_t level, bool immediate)
{
    return RECORDED(show_miasma, level, immediate);
}

node_ptr recording_interface_t::update_markers(bool force)
{
    return RECORDED(update_markers, force);
}

node_ptr recording_interface_t::stop_follow()
{
    return RECORDED(stop_follow);
}

node_ptr recording_interface_t::set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag)
{
    return RECORDED(set_camera_target, target, follow, lag);
}

node_ptr recording_interface_t::set_camera_view(float first_angle, float second_angle, float distance, float lag)
{
    return RECORDED(set_camera_view, first_angle, second_angle, distance, lag);
}

node_ptr recording_interface_t::set_camera_perspective(float fov, float second, float lag)
{
    return RECORDED(set_camera_perspective, fov, second, lag);
}

node_ptr recording_interface_t::camera_on_cell(stratum::grid_point_t cell)
{
    return RECORDED(camera_on_cell, cell);
}

node_ptr recording_interface_t::camera_follow()
{
    return RECORDED(camera_follow);
}

node_ptr recording_interface_t::snap_camera()
{
    return RECORDED(snap_camera);
}

node_ptr recording_interface_t::effect_camera()
{
    return RECORDED(effect_camera);
}

node_ptr recording_interface_t::light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t mask)
{
    auto n = RECORDED(light, hold, record, mask);
    n->token = std::move(hold);
    return n;
}

node_ptr recording_interface_t::clear_held_object()
{
    return RECORDED(clear_held_object);
}

node_ptr recording_interface_t::camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height)
{
    return RECORDED(camera_to_rect, unit_id, rect, height);
}

node_ptr recording_interface_t::camera_to(std::int32_t unit_id, float x, float z, float height)
{
    return RECORDED(camera_to, unit_id, x, z, height);
}

node_ptr recording_interface_t::follow_actor(std::int32_t unit_id)
{
    return RECORDED(follow_actor, unit_id);
}

node_ptr recording_interface_t::remove_actor(std::int32_t unit_id)
{
    actors.remove(unit_id);
    return for_unit(unit_id, RECORDED(remove_actor, unit_id));
}

node_ptr recording_interface_t::speak_line(std::int32_t speaker, std::int32_t kind, reply_table_t replies)
{
    return RECORDED(speak_line, speaker, kind, replies);
}

node_ptr recording_interface_t::speak_voice(std::shared_ptr<const std::vector<speech_voice_t>> voices,
                                            reply_table_t replies)
{
    return RECORDED(speak_voice, voices, replies);
}

node_ptr recording_interface_t::attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> object)
{
    auto n = RECORDED(attach_to_actor, unit_id, object);
    n->token = std::move(object);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::set_footer(std::int32_t unit_id, std::string text, std::int32_t kind, double maximum,
                                           double value)
{
    auto n = RECORDED(set_footer, unit_id, text, kind, maximum, value);
    n->text = std::move(text);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::set_footer_hp(std::int32_t unit_id, std::int32_t kind, double maximum, double value)
{
    actors.set_hp(unit_id, value, maximum);
    return for_unit(unit_id, RECORDED(set_footer_hp, unit_id, kind, maximum, value));
}

node_ptr recording_interface_t::time_alpha(std::int32_t unit_id, double level, double total, double fade_in,
                                           double fade_out)
{
    return for_unit(unit_id, RECORDED(time_alpha, unit_id, level, total, fade_in, fade_out));
}

node_ptr recording_interface_t::swap(std::int32_t unit_id, bool second, stratum::float_point_t point,
                                     std::weak_ptr<void> watched, double duration)
{
    return for_unit(unit_id, RECORDED(swap, unit_id, second, point, watched, duration));
}

node_ptr recording_interface_t::mark_units(std::set<std::int32_t> unit_ids)
{
    return RECORDED(mark_units, unit_ids);
}

node_ptr recording_interface_t::forget_units(std::set<std::int32_t> unit_ids)
{
    return RECORDED(forget_units, unit_ids);
}

node_ptr recording_interface_t::hug(std::int32_t unit_id, std::int32_t other_id, bool immediate)
{
    return for_unit(unit_id, RECORDED(hug, unit_id, other_id, immediate));
}

node_ptr recording_interface_t::unhug(std::int32_t unit_id)
{
    return for_unit(unit_id, RECORDED(unhug, unit_id));
}

node_ptr recording_interface_t::fade(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out,
                                     fade_spec_t fade_in, std::int32_t priority)
{
    return for_unit(unit_id, RECORDED(fade, unit_id, owner, fade_out, fade_in, priority));
}

node_ptr recording_interface_t::fade_to(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out,
                                        fade_spec_t fade_in, std::int32_t priority)
{
    return for_unit(unit_id, RECORDED(fade_to, unit_id, owner, fade_out, fade_in, priority));
}

node_ptr recording_interface_t::set_facing(std::int32_t unit_id, std::uint32_t direction, bool automatic, bool refresh)
{
    if (direction < 8) actors.turn(unit_id, std::int32_t(direction));
    return for_unit(unit_id, RECORDED(set_facing, unit_id, direction, automatic, refresh));
}

node_ptr recording_interface_t::place_actor(std::int32_t unit_id, stratum::grid_point_t cell)
{
    actors.move(unit_id, cell.x, cell.z);
    return for_unit(unit_id, RECORDED(place_actor, unit_id, cell));
}

node_ptr recording_interface_t::set_position(std::int32_t unit_id, float height)
{
    return for_unit(unit_id, RECORDED(set_position, unit_id, height));
}

node_ptr recording_interface_t::reload_puppet(std::int32_t unit_id, std::int32_t race_id, float scale,
                                              std::int32_t display_class)
{
    return for_unit(unit_id, RECORDED(reload_puppet, unit_id, race_id, scale, display_class));
}

node_ptr recording_interface_t::set_aura(std::int32_t unit_id, std::int32_t kind, float factor, bool on)
{
    return for_unit(unit_id, RECORDED(set_aura, unit_id, kind, factor, on));
}

node_ptr recording_interface_t::play_motion(std::int32_t unit_id, std::string motion, bool play_flag,
                                            std::shared_ptr<void> holder, double seconds)
{
    auto n = RECORDED(play_motion, unit_id, motion, play_flag, holder, seconds);
    n->text = std::move(motion);
    n->token = std::move(holder);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::play_state_motion(std::int32_t unit_id, double seconds, std::shared_ptr<void> holder)
{
    // The state's motion, as the actor's record names it.
    auto n = RECORDED(play_state_motion, unit_id, seconds, holder);
    n->text = "DAMAGE";
    n->token = std::move(holder);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                                           std::shared_ptr<void> holder)
{
    auto n = RECORDED(set_motion, unit_id, state, watched, holder);
    n->token = std::move(holder);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::dead(std::int32_t unit_id, bool at_once)
{
    actors.remove(unit_id);
    return for_unit(unit_id, RECORDED(dead, unit_id, at_once));
}

node_ptr recording_interface_t::launch(std::int32_t unit_id)
{
    return for_unit(unit_id, RECORDED(launch, unit_id));
}

node_ptr recording_interface_t::toss(std::int32_t unit_id, float height, double duration, double span)
{
    return for_unit(unit_id, RECORDED(toss, unit_id, height, duration, span));
}

node_ptr recording_interface_t::subside(std::int32_t unit_id, double time_scale)
{
    return for_unit(unit_id, RECORDED(subside, unit_id, time_scale));
}

node_ptr recording_interface_t::drop(std::int32_t unit_id, double time_scale)
{
    return for_unit(unit_id, RECORDED(drop, unit_id, time_scale));
}

node_ptr recording_interface_t::move2(std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
                                      double duration, bool smoke)
{
    return for_unit(unit_id, RECORDED(move2, unit_id, cell, end_direction, duration, smoke));
}

node_ptr recording_interface_t::recipro(std::int32_t unit_id, stratum::grid_point_t final_cell,
                                        stratum::float_point_t via, double t1, double t2, double t3)
{
    return for_unit(unit_id, RECORDED(recipro, unit_id, final_cell, via, t1, t2, t3));
}

node_ptr recording_interface_t::unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched)
{
    auto n = RECORDED(unit_wait, unit_id, watched);
    n->token = std::move(watched);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds)
{
    return for_unit(unit_id, RECORDED(fly_to, unit_id, cell, seconds));
}

node_ptr recording_interface_t::hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height,
                                        float peak_scale)
{
    return for_unit(unit_id, RECORDED(hiscale, unit_id, token, peak_height, peak_scale));
}

node_ptr recording_interface_t::blur(std::int32_t unit_id, std::weak_ptr<void> token)
{
    return for_unit(unit_id, RECORDED(blur, unit_id, token));
}

node_ptr recording_interface_t::snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height)
{
    return for_unit(unit_id, RECORDED(snap_to_cell, unit_id, point, height));
}

node_ptr recording_interface_t::smoke_puff(std::int32_t unit_id, std::int32_t size)
{
    return for_unit(unit_id, RECORDED(smoke_puff, unit_id, size));
}

node_ptr recording_interface_t::hide_marker(std::int32_t unit_id, std::weak_ptr<void> token)
{
    return for_unit(unit_id, RECORDED(hide_marker, unit_id, token));
}

node_ptr recording_interface_t::mark_radar_cells(std::vector<std::int32_t> cells)
{
    return RECORDED(mark_radar_cells, cells);
}

node_ptr recording_interface_t::scale_actor(std::int32_t unit_id, float scale, double seconds)
{
    return for_unit(unit_id, RECORDED(scale_actor, unit_id, scale, seconds));
}

node_ptr recording_interface_t::face_angle(std::int32_t unit_id, float angle)
{
    return for_unit(unit_id, RECORDED(face_angle, unit_id, angle));
}

node_ptr recording_interface_t::show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle,
                                               const std::string& motion, double first, double second, double third)
{
    auto n = RECORDED(show_satellite, kind_id, point, angle, motion, first, second, third);
    n->text = motion;
    return n;
}

node_ptr recording_interface_t::step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from,
                                     const step_shape_t& shape, std::shared_ptr<void> holder,
                                     std::optional<stratum::float_point_t> target)
{
    auto n = RECORDED(step, unit_id, direction, from, shape, holder, target);
    n->token = std::move(holder);
    return for_unit(unit_id, n);
}

node_ptr recording_interface_t::hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value)
{
    return for_unit(unit_id, RECORDED(hold_actor, unit_id, token, value));
}

node_ptr recording_interface_t::keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token)
{
    return for_unit(unit_id, RECORDED(keep_token_on_actor, unit_id, token));
}

node_ptr recording_interface_t::motion_reset(std::int32_t unit_id)
{
    return for_unit(unit_id, RECORDED(motion_reset, unit_id));
}

node_ptr recording_interface_t::dismiss_actor(std::int32_t unit_id)
{
    actors.remove(unit_id);
    return RECORDED(dismiss_actor, unit_id);
}

node_ptr recording_interface_t::fade_in_actor(std::int32_t unit_id)
{
    return RECORDED(fade_in_actor, unit_id);
}

node_ptr recording_interface_t::fade_out_actor(std::int32_t unit_id)
{
    return RECORDED(fade_out_actor, unit_id);
}

node_ptr recording_interface_t::bogey_fade(std::int32_t unit_id, std::int32_t selector)
{
    return RECORDED(bogey_fade, unit_id, selector);
}

node_ptr recording_interface_t::fade_callback(std::int32_t unit_id, std::int32_t fade)
{
    return RECORDED(fade_callback, unit_id, fade);
}

node_ptr recording_interface_t::show_restored_actor(std::int32_t unit_id)
{
    return RECORDED(show_restored_actor, unit_id);
}

node_ptr recording_interface_t::actor_block(std::int32_t leader, std::int32_t companion)
{
    return RECORDED(actor_block, leader, companion);
}

node_ptr recording_interface_t::hug_at_once(std::int32_t holder, std::int32_t held)
{
    return RECORDED(hug_at_once, holder, held);
}

node_ptr recording_interface_t::place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height)
{
    actors.move(unit_id, cell.x, cell.z);
    return for_unit(unit_id, RECORDED(place_actor_at, unit_id, cell, height));
}

node_ptr recording_interface_t::swap_actors(std::int32_t player, std::int32_t bogey)
{
    return RECORDED(swap_actors, player, bogey);
}

node_ptr recording_interface_t::dynamic_move(std::int32_t unit_id, std::int32_t value, std::int32_t start_direction,
                                             std::int32_t end_direction, std::int32_t target_unit_id,
                                             std::int32_t target_value, double duration, float height)
{
    return for_unit(unit_id, RECORDED(dynamic_move, unit_id, value, start_direction, end_direction, target_unit_id,
                                      target_value, duration, height));
}

node_ptr recording_interface_t::pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag)
{
    return for_unit(unit_id, RECORDED(pop_number, cell, unit_id, value, flag));
}

node_ptr recording_interface_t::pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value,
                                              bool flag)
{
    return for_unit(unit_id, RECORDED(pop_number_at, point, unit_id, value, flag));
}

node_ptr recording_interface_t::pop_image(std::uint32_t id, stratum::grid_point_t cell)
{
    return RECORDED(pop_image, id, cell);
}

node_ptr recording_interface_t::pop_plain_image(stratum::grid_point_t cell)
{
    return RECORDED(pop_plain_image, cell);
}

node_ptr recording_interface_t::pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn,
                                         std::int32_t unit_id)
{
    return for_unit(unit_id, RECORDED(pop_item, kind_id, cell, burn, unit_id));
}

node_ptr recording_interface_t::pop_unit(std::int32_t kind_id, stratum::grid_point_t cell)
{
    return RECORDED(pop_unit, kind_id, cell);
}

node_ptr recording_interface_t::pop_exclamation(stratum::grid_point_t cell)
{
    return RECORDED(pop_exclamation, cell);
}

node_ptr recording_interface_t::dynamic_log(std::uint64_t serial, const std::string& text)
{
    return log_line(RECORDED(dynamic_log, serial, text), text, {});
}

node_ptr recording_interface_t::dynamic_log2(std::uint64_t serial, const std::string& text,
                                             std::shared_ptr<void> holder, bool cancel)
{
    return log_line(RECORDED(dynamic_log2, serial, text, holder, cancel), text, std::move(holder));
}

node_ptr recording_interface_t::pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect)
{
    return for_unit(unit_id, RECORDED(pop_reaction, unit_id, strength, rect));
}

node_ptr recording_interface_t::flash_valet(std::int32_t kind, std::int32_t unit_id)
{
    return for_unit(unit_id, RECORDED(flash_valet, kind, unit_id));
}

node_ptr recording_interface_t::set_marker_blind(bool blind)
{
    return RECORDED(set_marker_blind, blind);
}

node_ptr recording_interface_t::release_token_later(std::shared_ptr<int> token)
{
    auto n = RECORDED(release_token_later, token);
    n->function = [token = std::move(token)]() mutable { token.reset(); };
    return n;
}

node_ptr recording_interface_t::wait_watch_odd(std::weak_ptr<void> token)
{
    return RECORDED(wait_watch_odd, token);
}

node_ptr recording_interface_t::hold_fast_forward(std::weak_ptr<void> token)
{
    return RECORDED(hold_fast_forward, token);
}

node_ptr recording_interface_t::the_world(std::function<void(std::shared_ptr<void> holder)> keep)
{
    return RECORDED(the_world, keep);
}

node_ptr recording_interface_t::wait_watch(std::weak_ptr<void> watched)
{
    auto n = RECORDED(wait_watch, watched);
    n->done = [watched = std::move(watched)] { return watched.expired(); };
    return n;
}

node_ptr recording_interface_t::release_list_later(std::vector<std::shared_ptr<void>> objects)
{
    auto n = RECORDED(release_list_later, objects);
    n->function = [held = std::move(objects)]() mutable { held.clear(); };
    return n;
}

node_ptr recording_interface_t::hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token)
{
    // The object's keeper waits in the secondary lane for the token, then lets go.
    auto n = RECORDED(hold_for_actor, unit_id, holder, token);
    n->function = [this, unit_id, holder = std::move(holder), watched = std::weak_ptr<int>(token)] {
        std::shared_ptr<void> object = holder ? holder(unit_id) : nullptr;
        if (!object) return;
        secondary_lane().push(wait_watch(watched))->push(release_later(std::move(object)));
    };
    return n;
}

node_ptr recording_interface_t::pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound)
{
    return for_unit(unit_id, RECORDED(pop_level, rect, unit_id, with_sound));
}

node_ptr recording_interface_t::play_effect_info(std::int32_t info_id, stratum::grid_rect_t source,
                                                 std::int32_t unit_id, stratum::grid_rect_t target)
{
    return for_unit(unit_id, RECORDED(play_effect_info, info_id, source, unit_id, target));
}

node_ptr recording_interface_t::effect_between(std::int32_t info_id, unit_rect_t source,
                                               std::vector<unit_rect_t> targets)
{
    return for_unit(source.unit_id, RECORDED(effect_between, info_id, source, targets));
}

node_ptr recording_interface_t::play_effect_on_cells(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                     std::int32_t value, std::vector<stratum::grid_point_t> cells)
{
    return RECORDED(play_effect_on_cells, effect_id, rect, value, cells);
}

node_ptr recording_interface_t::call_adv(const std::string& name, std::function<void()> prepare)
{
    // Without the battle's queue the event's preparation runs when played.
    auto n = RECORDED(call_adv, name, prepare);
    n->text = name;
    n->function = [queue = script_events, name, prepare = std::move(prepare)] {
        if (queue)
            queue->push_back({{}, name, prepare, {}});
        else if (prepare)
            prepare();
    };
    return n;
}

node_ptr recording_interface_t::wait_adv()
{
    auto n = RECORDED(wait_adv);
    n->done = [queue = script_events] { return !queue || queue->empty(); };
    return n;
}

node_ptr recording_interface_t::watch_token(std::shared_ptr<void> token)
{
    auto n = RECORDED(watch_token, token);
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::watch_unit(std::int32_t unit_id, std::shared_ptr<void> token)
{
    auto n = RECORDED(watch_unit, unit_id, token);
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::wait_token(std::shared_ptr<void> token)
{
    auto n = RECORDED(wait_token, token);
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::attach_token(std::int32_t unit_id, std::shared_ptr<void> token)
{
    auto n = RECORDED(attach_token, unit_id, token);
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::call(std::int32_t unit_id, std::function<void()> function)
{
    auto n = RECORDED(call, unit_id, function);
    n->function = std::move(function);
    return n;
}

node_ptr recording_interface_t::token_callback(std::weak_ptr<void> token)
{
    auto n = RECORDED(token_callback, token);
    n->function = [token = std::move(token)] {};
    return n;
}

node_ptr recording_interface_t::queue_script_event(const std::string& name, std::function<void()> first,
                                                   std::function<void()> second)
{
    auto n = RECORDED(queue_script_event, name, first, second);
    n->text = name;
    n->function = [queue = script_events, name, first = std::move(first), second = std::move(second)] {
        if (queue) {
            queue->push_back({{}, name, first, second});
            return;
        }
        if (first) first();
        if (second) second();
    };
    return n;
}

node_ptr recording_interface_t::join_leaves()
{
    return RECORDED(join_leaves);
}

node_ptr recording_interface_t::after_actor(std::int32_t unit_id)
{
    return RECORDED(after_actor, unit_id);
}

node_ptr recording_interface_t::preload_puppet(std::int32_t puppet_id)
{
    return RECORDED(preload_puppet, puppet_id);
}

node_ptr recording_interface_t::trap_hit(std::int32_t hit, std::int32_t unit_id)
{
    return RECORDED(trap_hit, hit, unit_id);
}

node_ptr recording_interface_t::play_single_effect(std::int32_t effect, std::int32_t unit_id)
{
    return RECORDED(play_single_effect, effect, unit_id);
}

node_ptr recording_interface_t::show_turn(std::int32_t turn)
{
    return RECORDED(show_turn, turn);
}

node_ptr recording_interface_t::show_hole(const std::string& text, std::weak_ptr<void> menu)
{
    // The node holds the menu weakly: the caption must not keep the menu open.
    auto n = RECORDED(show_hole, text, menu);
    n->text = text;
    n->function = [menu = std::move(menu)] {};
    return n;
}

std::shared_ptr<void> recording_interface_t::arrow(stratum::float_point_t from, stratum::float_point_t to, float width,
                                                   float height, float speed)
{
    return RECORDED(arrow, from, to, width, height, speed);
}

node_ptr recording_interface_t::scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                     std::int32_t unit_id)
{
    return RECORDED(scene_effect_at_rect, effect_id, rect, unit_id);
}

node_ptr recording_interface_t::grid_overlay(grid_overlay_t kind, stratum::grid_rect_t rect)
{
    return RECORDED(grid_overlay, kind, rect);
}

node_ptr recording_interface_t::grid_dir(stratum::grid_rect_t rect, std::int32_t direction)
{
    return RECORDED(grid_dir, rect, direction);
}

node_ptr recording_interface_t::pointer_mark(std::int32_t mark)
{
    return RECORDED(pointer_mark, mark);
}

node_ptr recording_interface_t::clear_actor_flags()
{
    return RECORDED(clear_actor_flags);
}

node_ptr recording_interface_t::stand_in_box(stand_in_box_t kind, const std::string& text)
{
    auto n = RECORDED(stand_in_box, kind, text);
    n->text = text;
    return n;
}

node_ptr recording_interface_t::stand_in_log(std::int32_t offset)
{
    return RECORDED(stand_in_log, offset);
}

node_ptr recording_interface_t::stand_in_log_newest()
{
    return RECORDED(stand_in_log_newest);
}

node_ptr recording_interface_t::play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                      std::int32_t facing, std::vector<stratum::float_point_t> aims,
                                                      std::vector<stratum::float_point_t> struck,
                                                      effect_callback_t on_effect, std::int32_t attach_unit)
{
    auto n = RECORDED(play_effect_on_points, effect_id, rect, facing, aims, struck, on_effect, attach_unit);
    n->function = std::move(on_effect);
    return n;
}

node_ptr recording_interface_t::radar_clear(std::int32_t display_class)
{
    return RECORDED(radar_clear, display_class);
}

void recording_interface_t::play()
{
    primary_container.play();
    secondary_container.play();
    current_container.play();
    // The driver tree runs to its end one frame at a time (a wait on a token that nothing lets
    // go stops it after ten minutes of frames).
    constexpr int frame_limit = 59 * 600;
    for (int frame = 0; frame < frame_limit && !(primary_lane().empty() && secondary_lane().empty()); ++frame) {
        primary_lane().drive(frame_seconds);
        secondary_lane().drive(frame_seconds);
    }
}

std::vector<std::uint8_t> recording_marks_t::save_marks(interface_t*)
{
    auto root = hvdl_writer_t::open_root_array();
    for (const std::int32_t id : ids)
        root.put_int(id);
    return root.finish();
}

std::set<std::int32_t> recording_marks_t::restore_marks(interface_t*, const hvdl_node_t& record)
{
    ids.clear();
    const auto bytes = hvdl_read_binary(record[battle::battle_keys().marker]);
    if (!bytes) return {};
    const hvdl_node_t root = hvdl_deserialize(*bytes).root;
    std::set<std::int32_t> taken;
    for (std::size_t i = 0; i < root.size(); ++i)
        if (const auto id = hvdl_read_i32(root[i])) taken.insert(*id);
    return taken;
}

} // namespace halvex::Interface
