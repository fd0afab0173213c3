// The recording facade's operations: each records its typed call, and plays as a battle without
// a presentation needs it (the functions it runs, what it waits for, the units it concerns, what
// its view shows). The operations on actors are in recording_actors.cpp.
#include "testing/recording_interface.h"

#include <utility>

namespace halvex::Interface {

// The typed call of the facade's operation with the arguments it was given.
#define RECORDED(op, ...) typed<&interface_t::op>(#op __VA_OPT__(, ) __VA_ARGS__)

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

node_ptr recording_interface_t::watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units)
{
    auto n = RECORDED(watch_units, watched, units);
    n->units = std::move(units);
    n->done = [watched = std::move(watched)] { return watched.expired(); };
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

} // namespace halvex::Interface
