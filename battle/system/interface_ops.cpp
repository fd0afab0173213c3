// The battle's own steps of floors, placements, turns and input as recorded commands: each
// node carries the step's name and plain values, which the tests read and the interface module
// serves by name.
#include "battle/system/interface.h"

#include <climits>
#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

double ops_flag(bool on)
{
    return on ? 1.0 : 0.0;
}

double ops_axis(std::int32_t at)
{
    return at == INT_MIN ? std::nan("") : double(at);
}

// The step concerns the unit: joins on it wait for the command.
interface_t::step_t ops_for_unit(std::int32_t unit_id, interface_t::step_t step)
{
    step.units = {unit_id};
    return step;
}

} // namespace

node_ptr interface_t::watch_token(std::shared_ptr<void> token)
{
    return recorded({"wait_watch", {}, {}, {}, std::move(token)});
}

node_ptr interface_t::watch_unit(std::int32_t unit_id, std::shared_ptr<void> token)
{
    return recorded({"wait_watch", {double(unit_id)}, {}, {}, std::move(token)});
}

node_ptr interface_t::wait_token(std::shared_ptr<void> token)
{
    return recorded({"wait_token", {}, {}, {}, std::move(token)});
}

node_ptr interface_t::attach_token(std::int32_t unit_id, std::shared_ptr<void> token)
{
    return recorded({"attach_token", {double(unit_id)}, {}, {}, std::move(token)});
}

node_ptr interface_t::call(std::int32_t unit_id, std::function<void()> function)
{
    return recorded("call", {double(unit_id)}, std::move(function));
}

node_ptr interface_t::token_callback(std::weak_ptr<void> token)
{
    return recorded("token_callback", {}, [token = std::move(token)] {});
}

node_ptr interface_t::queue_script_event(const std::string& name, std::function<void()> first,
                                         std::function<void()> second)
{
    return recorded({"queue_script_event",
                     {},
                     [queue = script_events, name, first = std::move(first), second = std::move(second)] {
                         if (queue) {
                             queue->push_back({{}, name, first, second});
                             return;
                         }
                         if (first) first();
                         if (second) second();
                     },
                     name});
}

node_ptr interface_t::join_leaves()
{
    return recorded("join_leaves");
}

node_ptr interface_t::after_actor(std::int32_t unit_id)
{
    return recorded("join_actor", {double(unit_id)});
}

node_ptr interface_t::dismiss_actor(std::int32_t unit_id)
{
    return recorded("remove_actor", {double(unit_id)});
}

node_ptr interface_t::dynamic_move(std::int32_t unit_id, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t target_unit_id, std::int32_t target_value, double duration,
                                   float height)
{
    // The mover's value and facings are not the move's: the caller turns the actor around it.
    return dynamic(unit_id, target_unit_id, target_value, height, duration);
}

node_ptr interface_t::place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height)
{
    return recorded(ops_for_unit(unit_id, {"place_actor", {double(unit_id), double(cell.x), double(cell.z), height}}));
}

node_ptr interface_t::face(std::int32_t unit_id, std::int32_t direction)
{
    return recorded("set_facing", {double(unit_id), double(direction)});
}

node_ptr interface_t::face_in_view(std::int32_t unit_id, std::int32_t direction)
{
    return recorded("set_facing", {double(unit_id), double(direction), 0.0});
}

node_ptr interface_t::show_restored_actor(std::int32_t unit_id)
{
    return recorded("show_actor", {double(unit_id)});
}

node_ptr interface_t::restore_hug(std::int32_t holder, std::int32_t held)
{
    return recorded("hug", {double(holder), double(held)});
}

node_ptr interface_t::keep_hug(std::int32_t holder, std::int32_t held)
{
    return recorded("hug_actor", {double(holder), double(held)});
}

node_ptr interface_t::swap_actors(std::int32_t player, std::int32_t bogey)
{
    return recorded("swap_actors", {double(player), double(bogey)});
}

node_ptr interface_t::actor_block(std::int32_t leader, std::int32_t companion)
{
    return recorded("actor_block", {double(leader), double(companion)});
}

node_ptr interface_t::fade_in_actor(std::int32_t unit_id)
{
    return recorded("fade", {double(unit_id)});
}

node_ptr interface_t::fade_by_sight(std::int32_t unit_id, bool seen)
{
    return recorded("fade", {double(unit_id), ops_flag(seen)});
}

node_ptr interface_t::fade_out_actor(std::int32_t unit_id)
{
    // −2: out, where a fade's second value otherwise says whether the unit is seen.
    return recorded("fade", {double(unit_id), -2.0});
}

node_ptr interface_t::bogey_fade(std::int32_t unit_id, std::int32_t selector)
{
    return recorded(selector == 0 ? "fade_in" : selector == 1 ? "fade_with" : "fade", {double(unit_id)});
}

node_ptr interface_t::fade_callback(std::int32_t unit_id, std::int32_t fade)
{
    return recorded("fade_callback", {double(unit_id), double(fade)});
}

node_ptr interface_t::reload_form(std::int32_t unit_id, std::int32_t puppet_id, float scale)
{
    return recorded("reload_puppet", {double(unit_id), double(puppet_id), scale});
}

node_ptr interface_t::preload_puppet(std::int32_t puppet_id)
{
    return recorded("preload_puppet", {double(puppet_id)});
}

node_ptr interface_t::trap_hit(std::int32_t hit, std::int32_t unit_id)
{
    return recorded("trap_hit", {double(hit), double(unit_id)});
}

node_ptr interface_t::play_single_effect(std::int32_t effect, std::int32_t unit_id)
{
    return recorded("play_single_effect", {double(effect), double(unit_id)});
}

node_ptr interface_t::show_turn(std::int32_t turn)
{
    return recorded("show_turn", {double(turn)});
}

node_ptr interface_t::show_hole(const std::string& text, std::weak_ptr<void> menu)
{
    // The node holds the menu weakly: the caption must not keep the menu open.
    return recorded({"show_hole", {}, [menu = std::move(menu)] {}, text});
}

std::shared_ptr<void> interface_t::arrow(stratum::float_point_t from, stratum::float_point_t to, float width,
                                         float height, float speed)
{
    return recorded("arrow", {from.x, from.z, to.x, to.z, width, height, speed});
}

node_ptr interface_t::scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t unit_id)
{
    return recorded("scene_effect_at_rect", {double(effect_id), double(rect.x0), double(rect.z0), double(rect.x1),
                                             double(rect.z1), double(unit_id)});
}

node_ptr interface_t::grid_overlay(grid_overlay_t kind, stratum::grid_rect_t rect)
{
    const char* name = kind == grid_overlay_t::enclosed  ? "grid_enclosed"
                       : kind == grid_overlay_t::oblique ? "grid_oblique"
                                                         : "target_marker";
    return recorded(name, {double(rect.x0), double(rect.z0), double(rect.x1), double(rect.z1)});
}

node_ptr interface_t::grid_dir(stratum::grid_rect_t rect, std::int32_t direction)
{
    return recorded("grid_dir",
                    {double(rect.x0), double(rect.z0), double(rect.x1), double(rect.z1), double(direction)});
}

node_ptr interface_t::pointer_mark(std::int32_t mark)
{
    return recorded("pointer_mark", {double(mark)});
}

node_ptr interface_t::clear_actor_flags()
{
    return recorded("clear_actor_flags");
}

node_ptr interface_t::stand_in_box(stand_in_box_t kind, const std::string& text)
{
    return recorded({kind == stand_in_box_t::notice  ? "notice_msgbox"
                     : kind == stand_in_box_t::query ? "query_msgbox"
                                                     : "manual",
                     {},
                     {},
                     text});
}

node_ptr interface_t::stand_in_log(std::int32_t offset)
{
    return recorded("log_click_wait", {double(offset)});
}

node_ptr interface_t::stand_in_log_newest()
{
    return recorded("log_click_wait");
}

// ---- The presentation parts' operations ----

interface_t::effect_times_t interface_t::effect_info_timing(std::int32_t, stratum::grid_rect_t,
                                                            stratum::float_point_t) const
{
    return {};
}

node_ptr interface_t::play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t facing,
                                            std::vector<stratum::float_point_t> aims,
                                            std::vector<stratum::float_point_t> struck, effect_callback_t on_effect,
                                            std::int32_t attach_unit)
{
    return recorded("play_effect_on_points",
                    {double(effect_id), ops_axis(rect.x0), ops_axis(rect.z0), double(facing), double(aims.size()),
                     double(struck.size()), double(attach_unit)},
                    std::move(on_effect));
}

node_ptr interface_t::scale_actor(std::int32_t unit_id, float scale, double seconds)
{
    return recorded(ops_for_unit(unit_id, {"scale_actor", {double(unit_id), scale, seconds}}));
}

node_ptr interface_t::face_angle(std::int32_t unit_id, float angle)
{
    return recorded(ops_for_unit(unit_id, {"face_angle", {double(unit_id), angle}}));
}

node_ptr interface_t::show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle,
                                     const std::string& motion, double first, double second, double third)
{
    return recorded(
        {"show_satellite", {double(kind_id), point.x, point.y, point.z, angle, first, second, third}, {}, motion});
}

node_ptr interface_t::step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from,
                           const step_shape_t& shape, std::shared_ptr<void> holder,
                           std::optional<stratum::float_point_t> target)
{
    const stratum::float_point_t to = target.value_or(stratum::float_point_t{stratum::nan_f, stratum::nan_f});
    return recorded({"step",
                     {double(unit_id), double(direction), ops_axis(from.x0), ops_axis(from.z0), shape.height,
                      shape.back_height, shape.out_time, shape.back_at, shape.back_time, shape.distance, to.x, to.z},
                     {},
                     {},
                     std::move(holder),
                     {unit_id}});
}

node_ptr interface_t::fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds)
{
    return recorded(ops_for_unit(unit_id, {"fly", {double(unit_id), ops_axis(cell.x), ops_axis(cell.z), seconds}}));
}

node_ptr interface_t::hiscale(std::int32_t unit_id, std::weak_ptr<void>, float peak_height, float peak_scale)
{
    return recorded(ops_for_unit(unit_id, {"hiscale", {double(unit_id), peak_height, peak_scale}}));
}

node_ptr interface_t::blur(std::int32_t unit_id, std::weak_ptr<void>)
{
    return recorded(ops_for_unit(unit_id, {"blur", {double(unit_id)}}));
}

node_ptr interface_t::snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height)
{
    return recorded(ops_for_unit(unit_id, {"snap_to_cell", {double(unit_id), point.x, point.z, height}}));
}

node_ptr interface_t::smoke_puff(std::int32_t unit_id, std::int32_t size)
{
    return recorded(ops_for_unit(unit_id, {"smoke_puff", {double(unit_id), double(size)}}));
}

node_ptr interface_t::hide_marker(std::int32_t unit_id, std::weak_ptr<void>)
{
    return recorded(ops_for_unit(unit_id, {"hide_marker", {double(unit_id)}}));
}

node_ptr interface_t::mark_radar_cells(std::vector<std::int32_t> cells)
{
    return recorded("mark_radar_cells", std::vector<double>(cells.begin(), cells.end()));
}

node_ptr interface_t::radar_clear(std::int32_t display_class)
{
    return recorded("radar_clear", {double(display_class)});
}

} // namespace halvex::Interface
