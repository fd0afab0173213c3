// The presentation of one action: the camera, the user's facing and motion, the motion's parts,
// the voices, the thrown and scattered objects, every unit's outcome, the suborders and the
// falls, all scheduled on the action's two timelines, and the tokens that keep every unit of
// the action busy until the user's sequence is done.
#include "app/settings.h"
#include "battle/act/flights.h"
#include "battle/act/motion.h"
#include "battle/act/playback.h"
#include "battle/act/presentation_steps.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"
#include "battle/data/reset.h"
#include "battle/floor/geometry.h"
#include "battle/unit/unit.h"
#include "platform/d3d9/d3dx9math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace halvex::battle::act {

namespace {

using presentation::skill_bit;

constexpr std::int32_t plain_attack = 0x23000001, throw_motion = 0x23000003, direct_action = 0x23000005,
                       blur_throw = 0x23000008;
// The pause the camera cases and the facing pause take.
constexpr double camera_pause = 0.3;
constexpr double start_effect_seconds = 0.75;
constexpr std::int32_t start_effect_plain = 10, start_effect_charged = 11, extra_burst_effect = 80;
constexpr std::int32_t voice_start = 8, voice_attack = 5, voice_missed = 3;
constexpr std::int32_t radar_struck_player = 13;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Where the camera goes once the action's own camera work is done.
struct focus_t {
    unit_id_t unit = 0;
    area_t area = unset_area;
};

bool is_player(const detail::pre_unit_t& u)
{
    return (u.party_flags & 1) != 0;
}

focus_t focus_of(const action_t& a)
{
    focus_t focus{a.player_id, a.player_area};
    if (is_player(a.user)) return {a.user.unit_id, a.user.area2};
    for (const auto& [id, u] : a.unit_snapshots)
        if (is_player(u)) focus = {u.unit_id, u.area2};
    for (const subject_t& s : a.subjects)
        if (is_player(s)) focus = {s.unit_id, s.area2};
    return focus;
}

void pend_camera(play_context_t& ctx, const focus_t& focus)
{
    ctx.camera_rect = rect_of(focus.area);
    ctx.camera_unit = focus.unit;
    ctx.camera_pending = true;
}

// The point over the rectangle's centre at that height, x and z in cells.
D3DXVECTOR3 over_centre(const area_t& area, float height)
{
    const stratum::float_point_t c = stratum::rect_center(rect_of(area));
    return {c.x, height, c.z};
}

float half_height(Interface::interface_t& iface, unit_id_t unit)
{
    return 0.5f * iface.actor_extent(view_id(unit), 0.0f).second;
}

// The camera onto the sphere around the points; false when there is none.
bool camera_to_sphere(Interface::interface_t& iface, const node_ptr& node, const std::vector<D3DXVECTOR3>& points)
{
    D3DXVECTOR3 centre{};
    float radius = 0.0f;
    if (points.empty() ||
        FAILED(D3DXComputeBoundingSphere(points.data(), DWORD(points.size()), sizeof(D3DXVECTOR3), &centre, &radius)))
        return false;
    const node_ptr cleared = push_command(iface, node, iface.clear_held_object());
    push_command(iface, cleared, iface.camera_to(0, centre.x, centre.z, centre.y));
    return true;
}

void camera_to_area(Interface::interface_t& iface, const node_ptr& node, unit_id_t unit, const area_t& area,
                    double height)
{
    const node_ptr cleared = push_command(iface, node, iface.clear_held_object());
    push_command(iface, cleared, iface.camera_to_rect(view_id(unit), rect_of(area), height));
}

// The user's motion timing: none for a direct action, else the actor's; a user without an
// actor takes the timing on its kind's puppet.
puppet::timing_t user_motion_timing(Interface::interface_t& iface, const user_t& user, const std::string& name)
{
    const puppet::timing_t on_actor = iface.motion_timing(view_id(user.unit_id), name);
    const bool none = on_actor.L == 0.0 && on_actor.H == 0.0 && on_actor.D == 0.0 && on_actor.end == 0.0;
    if (!none || !user.info) return on_actor;
    const std::int32_t puppet = user.info->puppet_id();
    return iface.kind_motion_timing(puppet == info::unitinf_t::own_puppet ? user.kind_id : puppet, name);
}

// The holder a warp keeps on the user's actor: the warp itself, until the hold is released.
Interface::interface_t::actor_holder_t warp_holder(const std::shared_ptr<warp_state_t>& warp)
{
    return [warp](std::int32_t) -> std::shared_ptr<void> { return warp; };
}

} // namespace

std::int32_t& warp_serial()
{
    static std::int32_t serial = 0;
    return serial;
}

std::int32_t& presentation_serial_counter()
{
    static std::int32_t serial = 0;
    return serial;
}

void reset_presentation_counters()
{
    warp_serial() = 0;
    presentation_serial_counter() = 0;
}

void register_presentation_reset()
{
    data::set_reset_hook(data::reset_hook::act_counters, reset_presentation_counters);
}

driver::node_ptr action_t::build_presentation(play_context_t& ctx)
{
    Interface::interface_t& iface = *ctx.iface;
    const info::skillinf_t& u = effective_skill();
    const auto bit = [&u](int n) { return skill_bit(u, n); };
    const std::int32_t user_id = view_id(user.unit_id);
    const bool user_is_player = is_player(user);

    // 1. Warps of consecutive actions count up; an action without one starts the count again.
    if (warp)
        warp->serial = warp_serial()++;
    else
        warp_serial() = 0;

    // 2. to 4. The node, the timelines and the action's token.
    const std::int32_t value = user.info && user.info->fixed_hp() ? action_value : 0;
    const driver::node_ptr node = ctx.action_node(user.unit_id, subjects, value, warp != nullptr);
    timeline_pair_t timelines{{&iface, node}, {&iface, iface.fork_node(node)}};
    auto token = std::make_shared<int>(0);

    // 5. and 6. Built afresh, so that an action shown again (a replayed order list) does not
    // list its struck and fallen units twice.
    struck.clear();
    answering.clear();
    fallen.clear();
    struck.reserve(subjects.size());
    for (subject_t& s : subjects) {
        if (!s.evaded && s.hit_state >= 2)
            struck.push_back(&s);
        else if (s.substitute_race != 0)
            answering.push_back(&s);
    }
    presentation::collect_fallen(*this);

    // 7. and 8.
    const bool direct = motion_id == direct_action;
    const motion_t* m1 = find_motion(motion_id, user.kind_id);
    const focus_t focus = focus_of(*this);

    // 9. and 10.
    if (user.hidden)
        push_command(iface, timelines.side.base,
                     iface.fade_to(user_id, token, Interface::fade_spec_t::at_once(false),
                                   Interface::fade_spec_t::at_once(false), 0));
    if (user.details) {
        user.details = false;
        push_command(iface, timelines.side.base, iface.set_conditions(user_id, user.detail_ids, user.passive95));
    }

    // 11. The opening camera.
    bool camera_open = true;
    if (user_is_player) {
        camera_to_area(iface, timelines.side.base, user.unit_id, user.area, nan);
        ctx.camera_pending = false;
    } else if (bit(49)) {
        if (announce == 0) {
            push_command(iface, push_command(iface, timelines.side.base, iface.clear_held_object()),
                         iface.wait_time(0.0));
        } else {
            bool set = false;
            if (bit(61) && !bit(50)) {
                std::vector<D3DXVECTOR3> points{over_centre(user.area, half_height(iface, user.unit_id))};
                for (const subject_t& s : subjects)
                    points.push_back(over_centre(s.area, half_height(iface, s.unit_id)));
                set = camera_to_sphere(iface, timelines.side.base, points);
            }
            if (!set)
                camera_to_area(iface, timelines.side.base, user.unit_id, user.area, half_height(iface, user.unit_id));
        }
        timelines.advance(iface, camera_pause);
        pend_camera(ctx, focus);
        camera_open = false;
    } else if (ctx.flush_camera(timelines.side.base)) {
        timelines.advance(iface, camera_pause);
    } else if (const auto player = std::find_if(subjects.begin(), subjects.end(), is_player);
               bit(10) && user.info && (user.info->trap_flags() & info::unitinf_t::player_camera_bit) &&
               player != subjects.end()) {
        camera_to_area(iface, timelines.side.base, player->unit_id, player->area, 0.0);
        pend_camera(ctx, focus);
        camera_open = false;
    } else if (bit(18)) {
        push_command(iface, timelines.side.base, iface.clear_held_object());
        ctx.camera_pending = false;
    }

    // 12. and 13.
    if (warp) ctx.hold_on_actor(timelines.side.base, user.unit_id, warp_holder(warp));
    if (!direct) {
        push_command(iface, timelines.side.base,
                     iface.set_facing(user_id, std::uint32_t(user.dir), !user_is_player, false));
        if (facing_pause && user.info && (user.info->behaviour_flags() & info::unitinf_t::trailing_bit))
            timelines.advance(iface, camera_pause);
    }

    // 14. The start effect.
    const flight_t* flight = flights && !flights->empty() ? &flights->front() : nullptr;
    if (!flight && (!m1 || !m1->flags.has_valets_flash) && !bit(51) && !ctx.hold_token) {
        std::int32_t effect = 0;
        if (bit(42) || bit(32)) {
            effect = start_effect_plain;
        } else if ((bit(40) || bit(12)) && !bit(41)) {
            effect = start_effect_charged;
            if (bit(7) && !user.held)
                push_command(iface, timelines.side.base, iface.speak_line(user.kind_id, voice_start, {}));
        }
        if (effect != 0) {
            push_command(iface, timelines.side.base,
                         iface.play_effect_info(effect, rect_of(user.area), user_id, rect_of(user.area)));
            timelines.advance(iface, start_effect_seconds);
        }
    }

    // 15. and 16. The motion and its timing.
    const motion_t* m2 = nullptr;
    if (flight) m2 = find_motion(direct ? direct_action : flight->pierce ? blur_throw : throw_motion, user.kind_id);
    const std::string name = m2 ? m2->name.str() : m1 ? m1->name.str() : "ATTACK0";
    const puppet::timing_t m = direct || name.empty() ? puppet::timing_t{} : user_motion_timing(iface, user, name);
    timing_t timing;
    timing.context = &ctx;
    auto& p = timing.entry;
    p = {m.L, m.H, m.D, m.end, 0.0, 0.0, std::max(m.D, m.H), 0.0, m.end, std::max(m.D, m.H) - m.H, 0.0};
    timing.flags = m.flag ? 1u : 0u;

    // 17. and 18.
    if (m1 || m2) {
        std::int32_t& serial = presentation_serial_counter();
        // Wraps past the largest int without overflowing; 0 is never handed out.
        serial = std::int32_t(std::uint32_t(serial) + 1u);
        if (serial == 0) serial = 1;
        presentation_serial = serial;
    }
    if (m2) {
        const double d = double(flight_distance(*flight));
        const double delay = std::pow(std::max(0.0, d - 1.0), 0.6666666666666666) * flight->time_factor + 0.17;
        const double s = p[0];
        p[5] = s;
        p[10] = delay;
        p[0] = p[1] = p[2] = p[6] = p[7] = s + delay;
        p[3] = std::max(p[3], s + delay + 2.220446049250313e-16);
        p[8] = std::max(p[8], p[3]);
    }

    // 19. and 20. The parts may move the points; point 3 always ends after point 2.
    const bool run_parts = m1 && (!m2 || flight->outcome != flight_landed);
    if (!(use_flags & 0x02)) p[2] = std::min(p[2], p[3]);
    if (run_parts) m1->prepare(ctx, *this, timing);
    p[2] = std::max(p[2], std::nextafter(p[1], std::numeric_limits<double>::infinity()));
    p[6] = std::max(p[2], p[1]);
    p[7] = m2 ? p[2] - p[1] + p[5] : p[2];

    // 21. Timed extras.
    if (!target_areas.empty()) {
        std::vector<Interface::interface_t::unit_rect_t> targets;
        for (const auto& [id, area] : target_areas)
            targets.push_back({view_id(id), rect_of(area)});
        const node_ptr burst =
            push_command(iface, timelines.side.node_at(timing.at(2)),
                         iface.effect_between(extra_burst_effect, {user_id, rect_of(user.area)}, std::move(targets)));
        push_command(iface, burst, iface.play_se("ef228", 1.0f));
    }
    if (direct) push_command(iface, timelines.side.node_at(timing.at(6)), iface.play_se("ef014", 1.0f));

    // 22. and 23. The user's motion and the motion's parts.
    const bool strong = result_level >= 2;
    if (!name.empty()) {
        if (const std::shared_ptr<timing_t::delay_t> d = timing.delay) {
            if (!d->motion.view().empty())
                push_command(iface, timelines.main.base,
                             iface.play_motion(user_id, d->motion.str(), false, nullptr, d->seconds));
            const node_ptr waited = push_wait_time(iface, timelines.main.base, d->seconds);
            push_command(iface, waited,
                         iface.play_motion(user_id, name, strong, nullptr, timing.step ? 0.0 : d->ninth_before));
        } else {
            push_command(iface, timelines.main.base,
                         iface.play_motion(user_id, name, strong, nullptr, timing.step ? 0.0 : timing.at(9)));
        }
    }
    if (run_parts) m1->run(timelines, ctx, *this, timing, m2 != nullptr);

    // 24. and 25. The camera at point 2, or a late camera target.
    if (bit(50)) {
        const node_ptr at = timelines.side.node_at(std::max(0.0, timing.at(2) - 0.2));
        if (announce == 0) {
            push_command(iface, push_command(iface, at, iface.clear_held_object()), iface.wait_time(0.0));
        } else {
            bool set = false;
            if (bit(61)) {
                std::vector<D3DXVECTOR3> points{over_centre(use_area, 0.0f)};
                for (const subject_t& s : subjects)
                    points.push_back(over_centre(s.area2, half_height(iface, s.unit_id)));
                set = camera_to_sphere(iface, at, points);
            }
            if (!set) camera_to_area(iface, at, 0, use_area, nan);
        }
        pend_camera(ctx, focus);
        camera_open = false;
    }
    if (bit(59) && camera_open) {
        push_command(iface, timelines.side.base, iface.clear_held_object());
        pend_camera(ctx, focus);
    }

    // 26. to 28.
    if (!user.held && (m2 || motion_id == plain_attack))
        push_command(iface, timelines.side.node_at(timing.at(6)), iface.speak_line(user.kind_id, voice_attack, {}));
    presentation::present_unit_voices(iface, timelines, timing, *this);
    if (flights) present_flights(*flights, iface, timelines, timing, sequence);
    if (item_drops) present_scatter(*item_drops, iface, timelines, timing, sequence);
    if (carried) present_popups(*carried, iface, timelines, user.area, bit(43));

    // 29. and 30. Every unit's outcome; the user regrets a use that missed everyone.
    int hits = 0, misses = 0;
    for (subject_t& s : subjects)
        ++(s.present_result(iface, timelines, timing, *this) ? hits : misses);
    user.present_result(iface, timelines, timing, *this);
    for (auto& [id, shown] : unit_snapshots)
        shown.present_result(iface, timelines, timing, *this);
    if (misses > 0 && hits == 0 && user.info && user.info->speaks_reactions() && !user.held) {
        const auto missed = std::find_if(subjects.begin(), subjects.end(),
                                         [](const subject_t& s) { return s.hit_state < 2 && !s.settled; });
        if (missed != subjects.end())
            push_command(iface, timelines.side.node_at(timing.at(4)),
                         iface.speak({{user.kind_id, 0, voice_missed}}, user.marks));
    }

    // 31. to 33.
    for (const suborder_ptr& s : suborders)
        if (s) s->play(iface, timelines, timing);
    presentation::present_fallen(iface, timelines, timing, *this);
    if (ctx.hold_token) ctx.release_hold(timelines.side.node_at(timing.at(9)));

    // 34. Fast-forward waits until the action's hits and its end have shown, unless the option
    // lets it run free.
    if (app::shell_settings().BtlSkipEnable) {
        push_command(iface, timelines.side.base, iface.hold_fast_forward(token));
    } else {
        auto hold = std::make_shared<int>(0);
        push_command(iface, timelines.side.base, iface.hold_fast_forward(hold));
        push_command(iface, timelines.side.node_at(std::max(timing.at(3), timing.at(9)) + 0.2),
                     iface.release_later(std::move(hold)));
    }

    // 35. Every unit of the action is busy until point 9; later steps wait for that.
    auto sync = std::make_shared<driver::stopper_t>();
    ctx.sync_node = sync;
    sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(user_id, token)));
    for (const subject_t& s : subjects)
        sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(view_id(s.unit_id), token)));
    const driver::node_ptr released =
        push_command(iface, timelines.main.node_at(timing.at(9)), iface.release_later(token));
    sync->watch(released);

    // 36. and 37.
    if ((user.party_flags & 0xFF) != 0 && !name.empty()) {
        const double at = warp ? timing.at(8) + 0.005 : std::max(timing.at(9), timing.at(8) + 0.4);
        ctx.secondary_sync_node =
            make_stopper(push_command(iface, timelines.main.node_at(at), iface.release_later(nullptr)));
    }
    if (bit(19) && std::any_of(struck.begin(), struck.end(), [](const subject_t* s) { return is_player(*s); }))
        push_command(iface, released, iface.radar_clear(radar_struck_player));

    // 38. to 40. Late hits, the extra hold and the warp keep their units busy longer.
    if (!struck.empty() && timing.at(3) > timing.at(9)) {
        auto late = std::make_shared<int>(0);
        for (const subject_t* s : struck)
            sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(view_id(s->unit_id), late)));
        sync->watch(push_command(iface, timelines.main.node_at(timing.at(3)), iface.release_later(std::move(late))));
    }
    if (extra_hold > 0.0) {
        auto hold = std::make_shared<int>(0);
        push_command(iface, timelines.main.base, iface.wait_watch_odd(hold));
        push_command(iface, timelines.side.node_at(timing.at(9) + extra_hold), iface.release_later(std::move(hold)));
    }
    if (warp) {
        auto held = std::make_shared<int>(0);
        iface.primary_lane().push(iface.wait_watch(held));
        push_command(iface, timelines.side.node_at(std::max(timing.at(3) + 0.1, timing.at(9) - 0.5)),
                     iface.release_later(std::move(held)));
    }
    ctx.flush_schedule();
    return timelines.main.base;
}

driver::node_ptr play_standalone_action(Interface::interface_t& iface, std::int32_t motion_id, const logic_unit_t& unit)
{
    // Its own cue bits: codes 12 and 13 early, 33 and 34 late, at no cost.
    constexpr std::uint8_t cues = 0x03;
    const info::skillinf_t no_skill{};
    action_t action(user_t(unit, false, false), 0, false, nullptr, cues, no_skill, nullptr);
    action.subjects.emplace_back(unit).hit_state = 2;
    action.motion_id = motion_id;
    action.result_level = 2;
    playback_state_t state;
    play_context_t context(iface, state);
    driver::node_ptr node = action.build_presentation(context);
    context.finish();
    return node;
}

} // namespace halvex::battle::act
