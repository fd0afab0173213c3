// The facade's operations on the actors of units: each node's work is the implement's command
// made by the actor callback or move maker.
#include "battle/floor/floor.h"
#include "interface/actor/hug.h"
#include "interface/callbacks.h"
#include "interface/facade.h"
#include "interface/implement.h"
#include "interface/move/death_warp.h"
#include "interface/move/horizontal_move.h"
#include "interface/move/path_move.h"
#include "interface/move/swap.h"
#include "interface/move/vertical_move.h"

#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

// How long the player and the bogey take to circle into each other's place.
constexpr double trade_places_seconds = 0.5;

} // namespace

bool implement_facade_t::is_fading(std::int32_t unit_id) const
{
    return implement && implement->is_fading(unit_id);
}

node_ptr implement_facade_t::remove_actor(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_remove_actor_callback(at, unit_id); });
}

node_ptr implement_facade_t::speak_line(std::int32_t speaker, std::int32_t kind, reply_table_t replies)
{
    return typed([&](implement_t& at) { return make_speak_line_callback(at, speaker, kind, std::move(replies)); });
}

node_ptr implement_facade_t::speak_voice(std::shared_ptr<const std::vector<speech_voice_t>> voices,
                                         reply_table_t replies)
{
    return typed([&](implement_t& at) { return make_speak_voice_callback(at, std::move(voices), std::move(replies)); });
}

node_ptr implement_facade_t::attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> object)
{
    return typed([&](implement_t& at) { return make_attach_to_actor_callback(at, unit_id, std::move(object)); });
}

node_ptr implement_facade_t::set_footer(std::int32_t unit_id, std::string text, std::int32_t kind, double maximum,
                                        double value)
{
    return typed([&](implement_t& at) {
        return make_set_footer_callback(at, unit_id, basic_string_t<char>(text), kind, maximum, value);
    });
}

node_ptr implement_facade_t::set_footer_hp(std::int32_t unit_id, std::int32_t kind, double maximum, double value)
{
    return typed([&](implement_t& at) { return make_set_footer_hp_callback(at, unit_id, kind, maximum, value); });
}

node_ptr implement_facade_t::time_alpha(std::int32_t unit_id, double level, double total, double fade_in,
                                        double fade_out)
{
    return typed(
        [&](implement_t& at) { return make_time_alpha_callback(at, unit_id, level, total, fade_in, fade_out); });
}

node_ptr implement_facade_t::swap(std::int32_t unit_id, bool second, stratum::float_point_t point,
                                  std::weak_ptr<void> watched, double duration)
{
    return typed(
        [&](implement_t& at) { return make_swap_callback(at, unit_id, second, point, std::move(watched), duration); });
}

node_ptr implement_facade_t::mark_units(std::set<std::int32_t> unit_ids)
{
    return typed([&](implement_t& at) {
        return make_mark_units_callback(at, std::make_shared<const unit_id_set_t>(std::move(unit_ids)));
    });
}

node_ptr implement_facade_t::forget_units(std::set<std::int32_t> unit_ids)
{
    return typed([&](implement_t& at) {
        return make_forget_units_callback(at, std::make_shared<const unit_id_set_t>(std::move(unit_ids)));
    });
}

node_ptr implement_facade_t::update_markers(bool force)
{
    return typed([&](implement_t& at) { return make_update_markers_callback(at, force); });
}

node_ptr implement_facade_t::hug(std::int32_t unit_id, std::int32_t other_id, bool immediate)
{
    return typed([&](implement_t& at) { return make_hug_callback(at, unit_id, other_id, immediate); });
}

node_ptr implement_facade_t::unhug(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_unhug_callback(at, unit_id); });
}

node_ptr implement_facade_t::smoke_puff(std::int32_t unit_id, std::int32_t size)
{
    return typed([&](implement_t& at) { return make_smoke_puff_callback(at, unit_id, size); });
}

node_ptr implement_facade_t::hide_marker(std::int32_t unit_id, std::weak_ptr<void> token)
{
    return typed([&](implement_t& at) { return make_hide_marker_callback(at, unit_id, std::move(token)); });
}

node_ptr implement_facade_t::mark_radar_cells(std::vector<std::int32_t> cells)
{
    return typed([&](implement_t& at) {
        // The floor keeps the radar's marks; one that is gone by then has nothing to mark.
        return at.call([&at, cells = std::move(cells)] {
            stratum::floor_t* floor = at.floor_holder ? at.floor_holder->floor : nullptr;
            if (floor) floor->mark_cells(cells);
        });
    });
}

node_ptr implement_facade_t::fade(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out,
                                  fade_spec_t fade_in, std::int32_t priority)
{
    return typed([&](implement_t& at) {
        return make_fade_callback(at, unit_id, std::move(owner), fade_out, fade_in, priority);
    });
}

node_ptr implement_facade_t::fade_to(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out,
                                     fade_spec_t fade_in, std::int32_t priority)
{
    return typed([&](implement_t& at) {
        return make_fade_to_callback(at, unit_id, std::move(owner), fade_out, fade_in, priority);
    });
}

node_ptr implement_facade_t::set_facing(std::int32_t unit_id, std::uint32_t direction, bool automatic, bool refresh)
{
    return typed([&](implement_t& at) { return make_set_facing_callback(at, unit_id, direction, automatic, refresh); });
}

node_ptr implement_facade_t::place_actor(std::int32_t unit_id, stratum::grid_point_t cell)
{
    return typed([&](implement_t& at) { return make_place_actor_callback(at, unit_id, cell); });
}

node_ptr implement_facade_t::set_position(std::int32_t unit_id, float height)
{
    return typed([&](implement_t& at) { return make_set_position_callback(at, unit_id, height); });
}

node_ptr implement_facade_t::reload_puppet(std::int32_t unit_id, std::int32_t race_id, float scale,
                                           std::int32_t display_class)
{
    return typed(
        [&](implement_t& at) { return make_reload_puppet_callback(at, unit_id, race_id, scale, display_class); });
}

node_ptr implement_facade_t::set_aura(std::int32_t unit_id, std::int32_t kind, float factor, bool on)
{
    return typed([&](implement_t& at) { return make_set_aura_callback(at, unit_id, kind, factor, on); });
}

node_ptr implement_facade_t::play_motion(std::int32_t unit_id, std::string motion, bool play_flag,
                                         std::shared_ptr<void> holder, double seconds)
{
    return typed([&](implement_t& at) {
        return make_play_motion_callback(at, unit_id, basic_string_t<char>(motion), play_flag, seconds,
                                         std::move(holder));
    });
}

node_ptr implement_facade_t::play_state_motion(std::int32_t unit_id, double seconds, std::shared_ptr<void> holder)
{
    return play_motion(unit_id, std::string(actor_t::motion_name(9).view()), false, std::move(holder), seconds);
}

node_ptr implement_facade_t::set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                                        std::shared_ptr<void> holder)
{
    return typed([&](implement_t& at) {
        return make_set_motion_callback(at, unit_id, actor_t::motion_name(std::uint32_t(state)), std::move(watched),
                                        state, std::move(holder));
    });
}

node_ptr implement_facade_t::dead(std::int32_t unit_id, bool at_once)
{
    return typed([&](implement_t& at) { return make_dead(at, unit_id, at_once); });
}

node_ptr implement_facade_t::launch(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_launch(at, unit_id); });
}

node_ptr implement_facade_t::toss(std::int32_t unit_id, float height, double duration, double span)
{
    return typed([&](implement_t& at) { return make_toss(at, unit_id, height, duration, span); });
}

node_ptr implement_facade_t::subside(std::int32_t unit_id, double time_scale)
{
    return typed([&](implement_t& at) { return make_subside(at, unit_id, time_scale); });
}

node_ptr implement_facade_t::fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds)
{
    return typed([&](implement_t& at) { return make_fly(at, unit_id, cell, seconds); });
}

// The moves hold the token weakly; one already gone makes a move that ends at its first tick.
node_ptr implement_facade_t::hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height,
                                     float peak_scale)
{
    return typed([&](implement_t& at) { return make_hiscale(at, unit_id, token.lock(), peak_height, peak_scale); });
}

node_ptr implement_facade_t::blur(std::int32_t unit_id, std::weak_ptr<void> token)
{
    return typed([&](implement_t& at) { return make_blur(at, unit_id, token.lock()); });
}

node_ptr implement_facade_t::snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height)
{
    return typed([&](implement_t& at) { return make_snap_to_cell_callback(at, unit_id, point, height); });
}

node_ptr implement_facade_t::drop(std::int32_t unit_id, double time_scale)
{
    return typed([&](implement_t& at) { return make_drop(at, unit_id, time_scale); });
}

node_ptr implement_facade_t::move2(std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
                                   double duration, bool smoke)
{
    return typed([&](implement_t& at) { return make_move2(at, unit_id, cell, end_direction, duration, smoke); });
}

node_ptr implement_facade_t::recipro(std::int32_t unit_id, stratum::grid_point_t final_cell, stratum::float_point_t via,
                                     double t1, double t2, double t3)
{
    return typed([&](implement_t& at) { return make_recipro(at, unit_id, final_cell, via, t1, t2, t3); });
}

node_ptr implement_facade_t::unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched)
{
    return typed([&](implement_t& at) { return make_unit_wait(at, unit_id, watched); });
}

// A combine's leap: the mover's own value and facings are not the move's, the caller turns the
// actor around it.
node_ptr implement_facade_t::dynamic_move(std::int32_t unit_id, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t target_unit_id, std::int32_t target_value, double duration,
                                          float height)
{
    return typed(
        [&](implement_t& at) { return make_dynamic(at, unit_id, target_unit_id, target_value, height, duration); });
}

node_ptr implement_facade_t::place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height)
{
    return typed([&](implement_t& at) { return make_place_actor_callback2(at, unit_id, cell, height); });
}

node_ptr implement_facade_t::dismiss_actor(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return at.remove_unit(unit_id); });
}

node_ptr implement_facade_t::show_restored_actor(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_fadein_callback(at, unit_id, true, true); });
}

node_ptr implement_facade_t::hug_at_once(std::int32_t holder, std::int32_t held)
{
    return typed([&](implement_t& at) { return make_hug_now_callback(at, holder, held); });
}

node_ptr implement_facade_t::swap_actors(std::int32_t player, std::int32_t bogey)
{
    return typed([&](implement_t& at) {
        return make_trade_places_callback(at, player, bogey, {NAN, NAN}, {}, trade_places_seconds);
    });
}

node_ptr implement_facade_t::actor_block(std::int32_t leader, std::int32_t companion)
{
    return typed([&](implement_t& at) { return make_actor_block_callback(at, {leader, companion}); });
}

node_ptr implement_facade_t::fade_in_actor(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_fadein_callback(at, unit_id, true, false); });
}

node_ptr implement_facade_t::fade_out_actor(std::int32_t unit_id)
{
    return typed([&](implement_t& at) { return make_fadein_callback(at, unit_id, false, false); });
}

// Whatever the selector, a new bogey fades in on its own.
node_ptr implement_facade_t::bogey_fade(std::int32_t unit_id, std::int32_t)
{
    return fade_in_actor(unit_id);
}

node_ptr implement_facade_t::fade_callback(std::int32_t unit_id, std::int32_t)
{
    return fade_in_actor(unit_id);
}

} // namespace halvex::Interface
