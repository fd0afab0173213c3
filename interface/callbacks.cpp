#include "interface/callbacks.h"

#include "base/numeric.h"
#include "core/driver/kept_memory.h"
#include "core/general/general.h"
#include "interface/actor/actor.h"
#include "interface/actor/bogey.h"
#include "interface/actor/decorations.h"
#include "interface/actor/footer.h"
#include "interface/implement.h"
#include "interface/scene/effect_operation.h"
#include "sprite/puppet/puppet.h"

#include <cmath>

namespace halvex::Interface {

namespace {

// One degree: how far a puppet turned by screen quarter tilts.
constexpr float quarter_tilt = 0.017453292f;
constexpr float screen_width = 1280.0f, screen_height = 720.0f;

std::shared_ptr<actor_callback_t> on_actor(implement_t& implement, std::int32_t unit_id,
                                           std::function<void(actor_t&)> function)
{
    return driver::make_kept<actor_callback_t>(&implement, unit_id, std::move(function));
}

std::shared_ptr<callback_t> on_implement(implement_t& implement, std::function<void()> function)
{
    return driver::make_kept<callback_t>(&implement, std::move(function));
}

// Whether the kind's puppet keeps its own turn (it faces at random) or another actor holds it.
bool puppet_turns_itself(const actor_t& actor)
{
    const actorinf_t* record = actor.record();
    return (record && record->has_flag(actorinf_t::random_facing_bit)) || actor.is_held();
}

// −1 in the upper-left and lower-right quarters of the screen, else +1; the centre counts as
// lower right.
float quarter_sign(const actor_t& actor)
{
    const core::vec3_t& at = actor.drawn_position_ref();
    const D3DXVECTOR3 point{at.x, at.y, at.z};
    D3DXVECTOR3 screen;
    project_points(&screen, &point, 1);
    const bool left = screen.x < screen_width / 2, top = screen.y < screen_height / 2;
    return left == top ? -1.0f : 1.0f;
}

void set_facing(actor_t& actor, bool automatic, bool refresh, float angle)
{
    auto* holder = actor.puppet ? actor.puppet->impl().holder.get() : nullptr;
    const bool own_turn = puppet_turns_itself(actor);
    if (automatic) {
        actor.pitch = quarter_sign(actor) * quarter_tilt;
        if (holder && !own_turn) {
            holder->yaw_bias = actor.pitch;
            if (refresh) holder->snap_facing();
        }
    }
    if (std::isnan(angle)) return;
    actor.facing = angle;
    if (holder && !own_turn) {
        holder->yaw = angle + actor.base_facing;
        if (refresh) holder->snap_facing();
    }
}

// Stores the cell, then the position; nothing when the position has no x or z.
void place(actor_t& actor, const std::int32_t (&cell)[2], const D3DXVECTOR3& world, float height)
{
    if (std::isnan(world.x) || std::isnan(world.z)) return;
    actor.set_cell(cell);
    actor.set_position({world.x, height, world.z});
}

D3DXVECTOR3 world_of_cell(stratum::grid_point_t cell)
{
    return stratum::grid_to_world(stratum::point_to_float(cell));
}

void replace_motion_passives(actor_t& actor, std::shared_ptr<void> holder)
{
    actor.motion_passives.clear();
    if (holder) actor.motion_passives.push_back(std::move(holder));
}

} // namespace

std::shared_ptr<actor_callback_t> make_set_aura_callback(implement_t& implement, std::int32_t unit_id,
                                                         std::int32_t kind, float factor, bool on)
{
    return on_actor(implement, unit_id, [kind, factor, on](actor_t& actor) { actor.set_aura(kind, factor, on); });
}

std::shared_ptr<callback_t> make_create_actor_callback(implement_t& implement, std::shared_ptr<const actor_init_t> init)
{
    return on_implement(implement, [at = &implement, init = std::move(init)] {
        if (init) at->create_actor(init.get());
    });
}

std::shared_ptr<callback_t> make_remove_actor_callback(implement_t& implement, std::int32_t unit_id)
{
    return on_implement(implement, [at = &implement, unit_id] { at->remove_actor(unit_id); });
}

std::shared_ptr<callback_t> make_speak_line_callback(implement_t& implement, std::int32_t speaker, std::int32_t kind,
                                                     reply_table_t replies)
{
    return on_implement(implement, [at = &implement, voice = speech_voice_t{speaker, 0, kind},
                                    replies = std::move(replies)] { speak_one(voice, at->core(), replies); });
}

std::shared_ptr<callback_t>
make_speak_voice_callback(implement_t& implement, std::shared_ptr<const speech_list_t> voices, reply_table_t replies)
{
    return on_implement(implement, [at = &implement, voices = std::move(voices), replies = std::move(replies)] {
        if (voices) speak_list(*voices, at->core(), replies);
    });
}

std::shared_ptr<callback_t>
make_speak_voice_callback2(implement_t& implement, std::shared_ptr<const speech_list_t> voices, reply_table_t replies)
{
    return make_speak_voice_callback(implement, std::move(voices), std::move(replies));
}

std::shared_ptr<callback_t> make_footer_hide_callback(implement_t& implement, std::weak_ptr<void> token)
{
    return on_implement(implement, [at = &implement, token = std::move(token)] {
        if (const auto held = token.lock()) add_footer_hide_token(*at, held);
    });
}

std::shared_ptr<actor_callback_t> make_fadein_callback(implement_t& implement, std::int32_t unit_id, bool show,
                                                       bool at_once)
{
    return on_actor(implement, unit_id, [show, at_once](actor_t& actor) { actor.show_hide(show, at_once); });
}

std::shared_ptr<callback_t> make_marker_defer_callback(implement_t& implement, bool value)
{
    return on_implement(implement, [value] { marker_defer() = value; });
}

std::shared_ptr<actor_callback_t> make_set_conditions_callback(implement_t& implement, std::int32_t unit_id,
                                                               std::vector<std::int32_t> condition_ids,
                                                               std::vector<std::pair<std::int32_t, float>> auras)
{
    return on_actor(implement, unit_id, [ids = std::move(condition_ids), auras = std::move(auras)](actor_t& actor) {
        actor.set_conditions(ids, auras);
    });
}

std::shared_ptr<actor_callback_t> make_reload_puppet_callback(implement_t& implement, std::int32_t unit_id,
                                                              std::int32_t race_id, float scale,
                                                              std::int32_t display_class)
{
    return on_actor(implement, unit_id, [race_id, scale, display_class](actor_t& actor) {
        actor.reload_puppet(race_id, scale, display_class);
    });
}

std::shared_ptr<actor_callback_t> make_scale_callback(implement_t& implement, std::int32_t unit_id, float to,
                                                      double duration)
{
    return on_actor(implement, unit_id, [to, duration](actor_t& actor) {
        if (duration > 0.0) {
            actor.scale(to, duration);
        } else if (actor.scale_multiplier != to) {
            actor.scale_multiplier = to;
            actor.apply_scale();
        }
    });
}

std::shared_ptr<actor_callback_t> make_set_footer_text_callback(implement_t& implement, std::int32_t unit_id,
                                                                basic_string_t<char> text)
{
    return on_actor(implement, unit_id, [text = std::move(text)](actor_t& actor) { set_footer_text(actor, text); });
}

std::shared_ptr<actor_callback_t> make_hp_gauge_callback(implement_t& implement, std::int32_t unit_id, bool pinch,
                                                         double hp, double maximum)
{
    return on_actor(implement, unit_id, [pinch, hp, maximum](actor_t& actor) { hp_gauge(actor, pinch, hp, maximum); });
}

std::shared_ptr<actor_callback_t> make_set_footer_hp_callback(implement_t& implement, std::int32_t unit_id,
                                                              std::int32_t kind, double maximum, double value)
{
    return on_actor(implement, unit_id,
                    [kind, maximum, value](actor_t& actor) { set_footer_hp(actor, kind, maximum, value); });
}

std::shared_ptr<actor_callback_t> make_set_footer_callback(implement_t& implement, std::int32_t unit_id,
                                                           basic_string_t<char> text, std::int32_t kind, double maximum,
                                                           double value)
{
    return on_actor(implement, unit_id, [text = std::move(text), kind, maximum, value](actor_t& actor) {
        set_footer(actor, text, kind, maximum, value);
    });
}

std::shared_ptr<actor_callback_t> make_smoke_puff_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::int32_t size)
{
    return on_actor(implement, unit_id,
                    [at = &implement, size](actor_t& actor) { smoke_burst(*at, actor.position(), size); });
}

std::shared_ptr<actor_callback_t> make_time_alpha_callback(implement_t& implement, std::int32_t unit_id, double level,
                                                           double total, double fade_in, double fade_out)
{
    return on_actor(implement, unit_id, [level, total, fade_in, fade_out](actor_t& actor) {
        actor.time_alpha(level, total, fade_in, fade_out);
    });
}

std::shared_ptr<actor_callback_t> make_hide_marker_callback(implement_t& implement, std::int32_t unit_id,
                                                            std::weak_ptr<void> token)
{
    return on_actor(implement, unit_id, [token = std::move(token)](actor_t& actor) {
        if (const auto held = token.lock()) actor.add_marker_hide(held);
    });
}

std::shared_ptr<actor_block_callback_t> make_actor_block_callback(implement_t& implement,
                                                                  std::vector<std::int32_t> unit_ids)
{
    return driver::make_kept<actor_block_callback_t>(&implement, std::move(unit_ids),
                                                     [](std::vector<actor_ptr>& actors) {
                                                         if (actors.size() < 2 || !actors.front()) return;
                                                         for (std::size_t k = 1; k < actors.size(); ++k)
                                                             if (actors[k]) connect_bogey(*actors.front(), *actors[k]);
                                                     });
}

std::shared_ptr<actor_callback_t> make_suspend_bogeys_callback(implement_t& implement, std::int32_t unit_id,
                                                               std::weak_ptr<void> token, std::int32_t flags)
{
    return on_actor(implement, unit_id,
                    [token = std::move(token), flags](actor_t& actor) { suspend_bogeys(actor, token, flags); });
}

std::shared_ptr<actor_callback_t> make_place_puppet_callback(implement_t& implement, std::int32_t unit_id,
                                                             bool as_companion, stratum::float_point_t point)
{
    return on_actor(implement, unit_id, [as_companion, point](actor_t& actor) {
        if (actor.puppet) place_puppet(actor, as_companion, point.x, point.z);
    });
}

std::shared_ptr<actors_callback_t> make_place_pair_callback(implement_t& implement, std::vector<std::int32_t> unit_ids,
                                                            stratum::float_point_t point)
{
    return driver::make_kept<actors_callback_t>(&implement, std::move(unit_ids),
                                                [point, count = 0](actor_t& actor) mutable {
                                                    ++count;
                                                    if (!actor.puppet) return;
                                                    if (count == 1) place_puppet(actor, true, point.x, point.z);
                                                    if (count == 2) place_puppet(actor, false, point.x, point.z);
                                                });
}

std::shared_ptr<callback_t> make_mark_units_callback(implement_t& implement,
                                                     std::shared_ptr<const unit_id_set_t> unit_ids)
{
    return on_implement(implement,
                        [at = &implement, ids = std::move(unit_ids)] { at->mark_units(ids ? *ids : unit_id_set_t{}); });
}

std::shared_ptr<callback_t> make_forget_units_callback(implement_t& implement,
                                                       std::shared_ptr<const unit_id_set_t> unit_ids)
{
    return on_implement(implement, [at = &implement, ids = std::move(unit_ids)] {
        if (!ids) return;
        for (const auto& [id, actor] : at->actors)
            if (actor && ids->count(id)) actor->marker.forget(*at);
    });
}

std::shared_ptr<callback_t> make_update_markers_callback(implement_t& implement, bool force)
{
    return on_implement(implement, [at = &implement, force] { at->update_markers(force); });
}

std::shared_ptr<actor_callback_t> make_fade_to_callback(implement_t& implement, std::int32_t unit_id,
                                                        std::weak_ptr<void> owner, fade_spec_t fade_out,
                                                        fade_spec_t fade_in, std::int32_t priority)
{
    return on_actor(implement, unit_id, [owner = std::move(owner), fade_out, fade_in, priority](actor_t& actor) {
        fade(actor, owner, fade_out, fade_in, priority);
    });
}

std::shared_ptr<actor_callback_t> make_fade_callback(implement_t& implement, std::int32_t unit_id,
                                                     std::weak_ptr<void> owner, fade_spec_t fade_out,
                                                     fade_spec_t fade_in, std::int32_t priority)
{
    return on_actor(implement, unit_id, [owner = std::move(owner), fade_out, fade_in, priority](actor_t& actor) {
        Interface::fade_out(actor, owner, fade_out, fade_in, priority);
    });
}

std::shared_ptr<actor_callback_t> make_attach_to_actor_callback(implement_t& implement, std::int32_t unit_id,
                                                                std::shared_ptr<void> object)
{
    return on_actor(implement, unit_id, [object = std::move(object)](actor_t& actor) {
        if (object) actor.keep_alive.push_back(object);
    });
}

std::shared_ptr<actor_callback_t> make_radar_hide_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::weak_ptr<void> token)
{
    return on_actor(implement, unit_id, [token = std::move(token)](actor_t& actor) {
        if (token.expired()) return;
        auto& tokens = actor.marker.radar_hide_tokens;
        while (!tokens.empty() && tokens.back().expired())
            tokens.pop_back();
        tokens.push_back(token);
    });
}

std::shared_ptr<actor_callback_t> make_set_facing_callback2(implement_t& implement, std::int32_t unit_id,
                                                            bool automatic, bool refresh, float angle)
{
    return on_actor(implement, unit_id,
                    [automatic, refresh, angle](actor_t& actor) { set_facing(actor, automatic, refresh, angle); });
}

std::shared_ptr<actor_callback_t> make_set_facing_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::uint32_t direction, bool automatic, bool refresh)
{
    return make_set_facing_callback2(implement, unit_id, automatic, refresh, facing_of_direction(direction));
}

std::shared_ptr<actor_callback_t> make_snap_to_cell_callback(implement_t& implement, std::int32_t unit_id,
                                                             stratum::float_point_t point, float height)
{
    return on_actor(implement, unit_id, [point, height](actor_t& actor) {
        const std::int32_t cell[2] = {round_half_even_int(point.x), round_half_even_int(point.z)};
        place(actor, cell, stratum::grid_to_world(point), std::isnan(height) ? 0.0f : height);
    });
}

std::shared_ptr<actor_callback_t> make_place_actor_callback2(implement_t& implement, std::int32_t unit_id,
                                                             stratum::grid_point_t cell, float height)
{
    return on_actor(implement, unit_id, [cell, height](actor_t& actor) {
        const std::int32_t at[2] = {cell.x, cell.z};
        place(actor, at, world_of_cell(cell), std::isnan(height) ? 0.0f : height);
    });
}

std::shared_ptr<actor_callback_t> make_place_actor_callback(implement_t& implement, std::int32_t unit_id,
                                                            stratum::grid_point_t cell)
{
    return on_actor(implement, unit_id, [cell](actor_t& actor) {
        const std::int32_t at[2] = {cell.x, cell.z};
        place(actor, at, world_of_cell(cell), actor.position().y);
    });
}

std::shared_ptr<actor_callback_t> make_set_position_callback(implement_t& implement, std::int32_t unit_id, float height)
{
    return on_actor(implement, unit_id, [height](actor_t& actor) {
        if (std::isnan(height)) return;
        core::vec3_t position = actor.position();
        position.y = height;
        actor.set_position(position);
    });
}

std::shared_ptr<actor_callback_t> make_play_motion_callback(implement_t& implement, std::int32_t unit_id,
                                                            basic_string_t<char> name, bool play_flag, double seconds,
                                                            std::shared_ptr<void> holder)
{
    return on_actor(implement, unit_id,
                    [name = std::move(name), play_flag, seconds, holder = std::move(holder)](actor_t& actor) {
                        // The puppet plays a motion once whichever way the flag points; the flag
                        // only tells the act playback's callers apart.
                        (void)play_flag;
                        if (!name.view().empty() && actor.puppet) actor.puppet->play_motion(name, seconds);
                        replace_motion_passives(actor, holder);
                    });
}

// The puppet has no locked passives: a current passive is never one to stop here.
std::shared_ptr<actor_callback_t> make_reselect_passive_callback(implement_t& implement, std::int32_t unit_id)
{
    return on_actor(implement, unit_id, [](actor_t&) {});
}

std::shared_ptr<actor_callback_t> make_set_motion_callback(implement_t& implement, std::int32_t unit_id,
                                                           basic_string_t<char> name, std::weak_ptr<void> watched,
                                                           std::int32_t priority, std::shared_ptr<void> holder)
{
    return on_actor(implement, unit_id,
                    [at = &implement, name = std::move(name), watched = std::move(watched), priority,
                     holder = std::move(holder)](actor_t& actor) {
                        if (actor.puppet && !name.view().empty() && !watched.expired())
                            if (auto handle = actor.puppet->add_passive(name, priority, false))
                                general::watcher_1_t::make(at->core(), watched, std::move(handle));
                        replace_motion_passives(actor, holder);
                    });
}

} // namespace halvex::Interface
