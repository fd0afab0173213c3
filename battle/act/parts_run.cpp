// What each presentation part shows when the run pass reaches it.
#include "battle/act/action.h"
#include "battle/act/parts.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::battle::act {

namespace {

using part_iface_t = Interface::interface_t;

constexpr std::int32_t mark_weak = 52, mark_special = 51, mark_strong = 50;
// 40 degrees, the turn between a supporter and the user's facing.
constexpr float support_turn = 0.6981317f;

part_iface_t& iface_of(play_context_t& context)
{
    return *context.iface;
}

bool is_strong(const subject_t& s)
{
    return s.hit_state >= 3;
}

// The facing as an angle in radians; NaN for a value that is no direction.
float facing_angle(std::int32_t facing)
{
    if (facing < 0 || facing >= 8) return std::numeric_limits<float>::quiet_NaN();
    return float(facing) * 6.2831855f / 8.0f;
}

// The units the group selects: the user first when asked, then the subjects in order.
template <class F> void for_each_selected(const target_group_t& g, action_t& action, F f)
{
    if (g.on_user) f(action.user.unit_id);
    for (const subject_t& s : action.subjects)
        if (g.selects(s)) f(s.unit_id);
}

// A time below 0 is that fraction of the whole.
double fraction_of(double t, double whole)
{
    return t < 0.0 ? -t * whole : t;
}

} // namespace

bool target_group_t::selects(const subject_t& s) const
{
    if (s.hit_state >= 2 && s.evaded == 0) return on_struck;
    return s.substitute_race != 0 ? on_answered : on_targets;
}

namespace parts {

void se_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&, bool) const
{
    part_iface_t& iface = iface_of(context);
    const bool strong_hit =
        on_hit_sound && std::any_of(action.struck.begin(), action.struck.end(),
                                    [](const subject_t* s) { return s && (is_strong(*s) || s->special != 0); });
    if (strong_hit)
        push_command(iface, nodes.side, iface.play_se((action.user.party_flags & 0xFF) == 0 ? "ef073" : "sb022", 1.0f));
    else
        push_command(iface, nodes.side, iface.play_se(name, volume));
}

void voice_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                  bool) const
{
    const std::int32_t k = kind != 0 ? kind : action.user.kind_id;
    std::int32_t speaker = k;
    if (k == 2) {
        // The partner speaks whatever its own state.
        speaker = action.partner_kind_id;
        if (speaker == 0) return;
    } else {
        if (k == action.user.kind_id && action.user.held) return;
        const auto first = std::find_if(action.subjects.begin(), action.subjects.end(),
                                        [k](const subject_t& s) { return s.kind_id == k; });
        if (first != action.subjects.end() && first->held) return;
    }
    part_iface_t& iface = iface_of(context);
    push_command(iface, nodes.side, iface.speak_line(speaker, std::int32_t(voice), {}));
}

void hitmark_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                    bool) const
{
    if (mark == 0) return;
    part_iface_t& iface = iface_of(context);
    const stratum::grid_rect_t from = rect_of(action.user.area);
    const bool per_group = grouped || action.many_hit_marks != 0;
    if (action.struck.size() == 1 && !per_group && action.struck.front()) {
        const subject_t& s = *action.struck.front();
        std::int32_t shown = std::int32_t(mark);
        if (shown == mark_weak) shown = s.special != 0 ? mark_special : !is_strong(s) ? mark_weak : mark_strong;
        push_command(iface, nodes.side, iface.play_effect_info(shown, from, view_id(s.unit_id), rect_of(s.area)));
        return;
    }
    const part_iface_t::unit_rect_t user{view_id(action.user.unit_id), from};
    std::vector<part_iface_t::unit_rect_t> weak, strong;
    for (const subject_t* s : action.struck) {
        if (!s) continue;
        const part_iface_t::unit_rect_t target{view_id(s->unit_id), rect_of(per_group ? action.user.area2 : s->area2)};
        (mark == mark_weak && is_strong(*s) ? strong : weak).push_back(target);
    }
    if (mark != mark_weak) {
        push_command(iface, nodes.side, iface.effect_between(std::int32_t(mark), user, std::move(weak)));
        return;
    }
    if (!weak.empty()) push_command(iface, nodes.side, iface.effect_between(mark_weak, user, std::move(weak)));
    if (!strong.empty()) push_command(iface, nodes.side, iface.effect_between(mark_strong, user, std::move(strong)));
}

void singly_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                   bool) const
{
    if (effect == 0) return;
    part_iface_t& iface = iface_of(context);
    const stratum::grid_rect_t user = rect_of(action.user.area);
    push_command(iface, nodes.side,
                 iface.play_effect_info(std::int32_t(effect), user, view_id(action.user.unit_id), user));
}

void shake_t::run(const node_pair_t& nodes, play_context_t& context, action_t&, double, const timing_t&, bool) const
{
    part_iface_t& iface = iface_of(context);
    push_command(iface, nodes.side, iface.shake_screen(strength, seconds));
}

void dark_t::run(const node_pair_t& nodes, play_context_t& context, action_t&, double, const timing_t&, bool) const
{
    part_iface_t& iface = iface_of(context);
    driver::node_ptr n = push_command(iface, nodes.side, iface.show_dark(float(1.0 - darkness), 0));
    n = push_wait_time(iface, n, seconds);
    push_command(iface, n, iface.show_dark(0.0f, 0));
}

void scale_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                  bool) const
{
    part_iface_t& iface = iface_of(context);
    const double in = fraction_of(in_time, seconds), out = fraction_of(out_time, seconds);
    node_ptr n = nodes.side;
    for_each_selected(group, action, [&](unit_id_t unit) {
        n = push_command(iface, n, iface.scale_actor(view_id(unit), scale, in));
        n = push_wait_time(iface, n, std::max(0.0, seconds - out));
        n = push_command(iface, n, iface.scale_actor(view_id(unit), 1.0f, out));
    });
}

void alpha_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                  bool) const
{
    part_iface_t& iface = iface_of(context);
    for_each_selected(group, action, [&](unit_id_t unit) {
        push_command(iface, nodes.side, iface.time_alpha(view_id(unit), value, seconds, in_time, out_time));
    });
}

void valets_flash_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                         bool) const
{
    part_iface_t& iface = iface_of(context);
    for (const unit_id_t valet : action.alive_units)
        push_command(iface, nodes.side, iface.flash_valet(11, view_id(valet)));
}

void end_regard_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                       bool) const
{
    const auto player = std::find_if(action.subjects.begin(), action.subjects.end(),
                                     [](const subject_t& s) { return (s.party_flags & 1) != 0; });
    if (player == action.subjects.end()) return;
    part_iface_t& iface = iface_of(context);
    const driver::node_ptr n = push_command(iface, nodes.side, iface.clear_held_object());
    push_command(iface, n,
                 iface.camera_to_rect(view_id(player->unit_id), rect_of(player->area2),
                                      std::numeric_limits<double>::quiet_NaN()));
}

void resume_music_t::run(const node_pair_t& nodes, play_context_t& context, action_t&, double, const timing_t&,
                         bool) const
{
    if (mode != 1 && mode != 2) return;
    part_iface_t& iface = iface_of(context);
    // 1 lowers the music and remembers it; 2 stops it.
    push_command(iface, nodes.side, iface.music_control(mode - 1));
}

void passive_anime_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                          bool) const
{
    if (state == 0) return;
    part_iface_t& iface = iface_of(context);
    const auto token = std::make_shared<int>(0);
    const std::int32_t user = view_id(action.user.unit_id);
    push_command(iface, nodes.side, iface.set_motion(user, std::int32_t(state), token, {}));
    // The pose lasts until the token goes.
    const driver::node_ptr wait = push_wait_time(iface, nodes.side, seconds);
    push_command(iface, wait, iface.release_later(token));
}

void pause_bogey_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                        bool) const
{
    part_iface_t& iface = iface_of(context);
    const auto token = std::make_shared<int>(0);
    driver::node_ptr n = push_command(iface, nodes.side, iface.hold_actor(view_id(action.user.unit_id), token, 1));
    n = push_wait_time(iface, n, seconds);
    push_command(iface, n, iface.release_later(token));
}

void support_t::run(const node_pair_t& nodes, play_context_t& context, action_t& action, double, const timing_t&,
                    bool) const
{
    if (support_value == 2 && action.partner_kind_id == 0) return;
    const std::int32_t k = support_value == 2 ? action.partner_kind_id : support_value;
    const float phi = facing_angle(action.user.dir);
    part_iface_t& iface = iface_of(context);
    const Interface::pairing_t pairing = iface.latest_pairing();
    const bool paired = pairing.unit_id != 0;
    if (paired && pairing.kind_id == k) {
        const auto token = std::make_shared<int>(0);
        node_ptr n = nodes.side;
        if (pairing.other_unit_id != 0) n = push_command(iface, n, iface.hold_actor(pairing.other_unit_id, token, 1));
        n = push_command(iface, n, iface.face_angle(pairing.unit_id, phi - support_turn));
        n = push_command(iface, n, iface.play_motion(pairing.unit_id, motion, true, nullptr, 0.0));
        n = push_wait_time(iface, n, times[0]);
        push_command(iface, n, iface.release_later(token));
        return;
    }
    // The satellite stands behind the user, to the side away from a live pairing of another kind.
    const float side = paired ? 1.0f : -1.0f;
    const float theta = phi + (paired ? 3.9095376f : 2.3736477f);
    D3DXVECTOR3 point = stratum::rect_center_world(rect_of(action.user.area2));
    point.x += 3.75f * std::sin(theta);
    point.z += 3.75f * std::cos(theta);
    push_command(iface, nodes.side,
                 iface.show_satellite(k, point, phi + side * support_turn, motion, times[0], times[1], times[2]));
}

} // namespace parts

} // namespace halvex::battle::act
