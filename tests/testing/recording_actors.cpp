// The recording facade's operations on the actors of units: each records its typed call, and
// the view follows what the call shows of the unit.
#include "testing/recording_interface.h"

#include <utility>

namespace halvex::Interface {

// The typed call of the facade's operation with the arguments it was given.
#define RECORDED(op, ...) typed<&interface_t::op>(#op __VA_OPT__(, ) __VA_ARGS__)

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

node_ptr recording_interface_t::set_footer_text(std::int32_t unit_id, const std::string& text)
{
    auto n = RECORDED(set_footer_text, unit_id, text);
    n->text = text;
    return n;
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

} // namespace halvex::Interface
