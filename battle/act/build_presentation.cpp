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
#include "core/driver/kept_memory.h"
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

namespace {

// The skill flag bits the builder reads, numbered as `skill_bit` numbers them: `flags2` bits
// 0 to 31, then `flags` bits from 32.
constexpr int of_flags(int bit)
{
    return 32 + bit;
}
constexpr int start_voice_bit = 7; // the charged start effect comes with the user's start voice
// With a trap's player-camera flag, the opening camera turns to the player it aims at.
constexpr int trap_player_camera_bit = 10;
constexpr int charged_start_bit = 12; // beside the chant bit: the charged start effect
constexpr int clear_camera_bit = 18;  // the opening camera lets go of what it held
constexpr int radar_clear_bit = 19;   // a struck player clears its radar mark at the release
constexpr int plain_start_bit = of_flags(0);
constexpr int chant_bit = of_flags(info::skillinf_t::chant_bit);
constexpr int uncharged_bit = of_flags(9); // no charged start effect, whatever else says so
constexpr int item_use_bit = of_flags(info::skillinf_t::item_use_bit);
constexpr int early_popups_bit = of_flags(11);
constexpr int user_camera_bit = of_flags(17);     // the opening camera goes to the user
constexpr int hit_camera_bit = of_flags(18);      // the camera goes to the use's area at point 2
constexpr int no_start_effect_bit = of_flags(19); // no start effect at all
constexpr int camera_release_bit = of_flags(27);  // the camera lets go once the action shows
constexpr int sphere_camera_bit = of_flags(29);   // the camera takes in every unit of the use

// What the steps of one action's presentation share: the action and its context, the node and
// the two timelines, the token that keeps the units busy, the motions and their timing, and
// whether the camera is still the action's to move.
struct presentation_run_t {
    presentation_run_t(action_t& action, play_context_t& context, const driver::node_ptr& action_node)
        : a(action), ctx(context), iface(*context.iface), skill(action.effective_skill()),
          user_id(view_id(action.user.unit_id)), user_is_player(is_player(action.user)),
          node(action_node), timelines{{&iface, action_node}, {&iface, iface.fork_node(action_node)}}
    {
    }

    action_t& a;
    play_context_t& ctx;
    Interface::interface_t& iface;
    const info::skillinf_t& skill;
    std::int32_t user_id;
    bool user_is_player;
    driver::node_ptr node;
    timeline_pair_t timelines;
    std::shared_ptr<int> token = driver::make_kept<int>(0);
    bool direct = false;
    const motion_t* m1 = nullptr;
    const motion_t* m2 = nullptr;
    focus_t focus;
    const flight_t* flight = nullptr;
    std::string name;
    timing_t timing;
    bool run_parts = false;
    bool camera_open = true;

    bool bit(int n) const { return skill_bit(skill, n); }
};

driver::node_ptr open_action_node(action_t& a, play_context_t& ctx)
{
    const std::int32_t value = a.user.info && a.user.info->fixed_hp() ? a.action_value : 0;
    return ctx.action_node(a.user.unit_id, a.subjects, value, a.warp != nullptr);
}

// Warps of consecutive actions count up; an action without one starts the count again.
void count_warps(action_t& a)
{
    if (a.warp)
        a.warp->serial = warp_serial()++;
    else
        warp_serial() = 0;
}

// Built afresh, so that an action shown again (a replayed order list) does not list its struck
// and fallen units twice.
void collect_struck(action_t& a)
{
    a.struck.clear();
    a.answering.clear();
    a.fallen.clear();
    a.struck.reserve(a.subjects.size());
    for (subject_t& s : a.subjects) {
        if (!s.evaded && s.hit_state >= 2)
            a.struck.push_back(&s);
        else if (s.substitute_race != 0)
            a.answering.push_back(&s);
    }
    presentation::collect_fallen(a);
}

// A hidden user is hidden at once; its detail icons are brought up to date once.
void show_user_state(presentation_run_t& r)
{
    user_t& user = r.a.user;
    if (user.hidden)
        push_command(r.iface, r.timelines.side.base,
                     r.iface.fade_to(r.user_id, r.token, Interface::fade_spec_t::at_once(false),
                                     Interface::fade_spec_t::at_once(false), 0));
    if (user.details) {
        user.details = false;
        push_command(r.iface, r.timelines.side.base,
                     r.iface.set_conditions(r.user_id, user.detail_ids, user.passive95));
    }
}

// The camera onto the user and its subjects together, else onto the user alone.
void camera_to_user(presentation_run_t& r)
{
    const user_t& user = r.a.user;
    bool set = false;
    if (r.bit(sphere_camera_bit) && !r.bit(hit_camera_bit)) {
        std::vector<D3DXVECTOR3> points{over_centre(user.area, half_height(r.iface, user.unit_id))};
        for (const subject_t& s : r.a.subjects)
            points.push_back(over_centre(s.area, half_height(r.iface, s.unit_id)));
        set = camera_to_sphere(r.iface, r.timelines.side.base, points);
    }
    if (!set)
        camera_to_area(r.iface, r.timelines.side.base, user.unit_id, user.area, half_height(r.iface, user.unit_id));
}

void open_camera(presentation_run_t& r)
{
    const user_t& user = r.a.user;
    timeline_t& side = r.timelines.side;
    if (r.user_is_player) {
        camera_to_area(r.iface, side.base, user.unit_id, user.area, nan);
        r.ctx.camera_pending = false;
    } else if (r.bit(user_camera_bit)) {
        if (r.a.announce == 0)
            push_command(r.iface, push_command(r.iface, side.base, r.iface.clear_held_object()),
                         r.iface.wait_time(0.0));
        else
            camera_to_user(r);
        r.timelines.advance(r.iface, camera_pause);
        pend_camera(r.ctx, r.focus);
        r.camera_open = false;
    } else if (r.ctx.flush_camera(side.base)) {
        r.timelines.advance(r.iface, camera_pause);
    } else if (const auto player = std::find_if(r.a.subjects.begin(), r.a.subjects.end(), is_player);
               r.bit(trap_player_camera_bit) && user.info &&
               (user.info->trap_flags() & info::unitinf_t::player_camera_bit) && player != r.a.subjects.end()) {
        camera_to_area(r.iface, side.base, player->unit_id, player->area, 0.0);
        pend_camera(r.ctx, r.focus);
        r.camera_open = false;
    } else if (r.bit(clear_camera_bit)) {
        push_command(r.iface, side.base, r.iface.clear_held_object());
        r.ctx.camera_pending = false;
    }
}

// A warp holds the user's actor; the user faces its direction, with a pause for a trailing kind.
void face_user(presentation_run_t& r)
{
    const user_t& user = r.a.user;
    if (r.a.warp) r.ctx.hold_on_actor(r.timelines.side.base, user.unit_id, warp_holder(r.a.warp));
    if (r.direct) return;
    push_command(r.iface, r.timelines.side.base,
                 r.iface.set_facing(r.user_id, std::uint32_t(user.dir), !r.user_is_player, false));
    if (r.a.facing_pause && user.info && (user.info->behaviour_flags() & info::unitinf_t::trailing_bit))
        r.timelines.advance(r.iface, camera_pause);
}

void start_effect(presentation_run_t& r)
{
    const user_t& user = r.a.user;
    if (r.flight || (r.m1 && r.m1->flags.has_valets_flash) || r.bit(no_start_effect_bit) || r.ctx.hold_token) return;
    std::int32_t effect = 0;
    if (r.bit(item_use_bit) || r.bit(plain_start_bit)) {
        effect = start_effect_plain;
    } else if ((r.bit(chant_bit) || r.bit(charged_start_bit)) && !r.bit(uncharged_bit)) {
        effect = start_effect_charged;
        if (r.bit(start_voice_bit) && !user.held)
            push_command(r.iface, r.timelines.side.base, r.iface.speak_line(user.kind_id, voice_start, {}));
    }
    if (effect == 0) return;
    push_command(r.iface, r.timelines.side.base,
                 r.iface.play_effect_info(effect, rect_of(user.area), r.user_id, rect_of(user.area)));
    r.timelines.advance(r.iface, start_effect_seconds);
}

// The motion (a thrown object's own when the action throws) and its timing points; a thrown
// object's flight delays the points after its start. The motion's parts may then move the
// points; point 3 always ends after point 2.
void time_motion(presentation_run_t& r)
{
    const user_t& user = r.a.user;
    if (r.flight)
        r.m2 = find_motion(r.direct ? direct_action : r.flight->pierce ? blur_throw : throw_motion, user.kind_id);
    r.name = r.m2 ? r.m2->name.str() : r.m1 ? r.m1->name.str() : "ATTACK0";
    const puppet::timing_t m =
        r.direct || r.name.empty() ? puppet::timing_t{} : user_motion_timing(r.iface, user, r.name);
    r.timing.context = &r.ctx;
    auto& p = r.timing.entry;
    p = {m.L, m.H, m.D, m.end, 0.0, 0.0, std::max(m.D, m.H), 0.0, m.end, std::max(m.D, m.H) - m.H, 0.0};
    r.timing.flags = m.flag ? 1u : 0u;

    if (r.m1 || r.m2) {
        std::int32_t& serial = presentation_serial_counter();
        // Wraps past the largest int without overflowing; 0 is never handed out.
        serial = std::int32_t(std::uint32_t(serial) + 1u);
        if (serial == 0) serial = 1;
        r.a.presentation_serial = serial;
    }
    if (r.m2) {
        const double d = double(flight_distance(*r.flight));
        const double delay = std::pow(std::max(0.0, d - 1.0), 0.6666666666666666) * r.flight->time_factor + 0.17;
        const double s = p[0];
        p[5] = s;
        p[10] = delay;
        p[0] = p[1] = p[2] = p[6] = p[7] = s + delay;
        p[3] = std::max(p[3], s + delay + 2.220446049250313e-16);
        p[8] = std::max(p[8], p[3]);
    }

    r.run_parts = r.m1 && (!r.m2 || r.flight->outcome != flight_landed);
    if (!(r.a.use_flags & 0x02)) p[2] = std::min(p[2], p[3]);
    if (r.run_parts) r.m1->prepare(r.ctx, r.a, r.timing);
    p[2] = std::max(p[2], std::nextafter(p[1], std::numeric_limits<double>::infinity()));
    p[6] = std::max(p[2], p[1]);
    p[7] = r.m2 ? p[2] - p[1] + p[5] : p[2];
}

// A burst toward the target areas at point 2; a direct action's sound at point 6.
void timed_extras(presentation_run_t& r)
{
    if (!r.a.target_areas.empty()) {
        std::vector<Interface::interface_t::unit_rect_t> targets;
        for (const auto& [id, area] : r.a.target_areas)
            targets.push_back({view_id(id), rect_of(area)});
        const node_ptr burst = push_command(
            r.iface, r.timelines.side.node_at(r.timing.at(2)),
            r.iface.effect_between(extra_burst_effect, {r.user_id, rect_of(r.a.user.area)}, std::move(targets)));
        push_command(r.iface, burst, r.iface.play_se("ef228", 1.0f));
    }
    if (r.direct) push_command(r.iface, r.timelines.side.node_at(r.timing.at(6)), r.iface.play_se("ef014", 1.0f));
}

// The user's motion, after a move's delay when it had one, then the motion's parts.
void play_user_motion(presentation_run_t& r)
{
    const bool strong = r.a.result_level >= 2;
    if (!r.name.empty()) {
        if (const std::shared_ptr<timing_t::delay_t> d = r.timing.delay) {
            if (!d->motion.view().empty())
                push_command(r.iface, r.timelines.main.base,
                             r.iface.play_motion(r.user_id, d->motion.str(), false, nullptr, d->seconds));
            const node_ptr waited = push_wait_time(r.iface, r.timelines.main.base, d->seconds);
            push_command(
                r.iface, waited,
                r.iface.play_motion(r.user_id, r.name, strong, nullptr, r.timing.step ? 0.0 : d->ninth_before));
        } else {
            push_command(r.iface, r.timelines.main.base,
                         r.iface.play_motion(r.user_id, r.name, strong, nullptr, r.timing.step ? 0.0 : r.timing.at(9)));
        }
    }
    if (r.run_parts) r.m1->run(r.timelines, r.ctx, r.a, r.timing, r.m2 != nullptr);
}

// The camera onto the use's area just before point 2, or a release of the opening camera.
void late_camera(presentation_run_t& r)
{
    if (r.bit(hit_camera_bit)) {
        const node_ptr at = r.timelines.side.node_at(std::max(0.0, r.timing.at(2) - 0.2));
        if (r.a.announce == 0) {
            push_command(r.iface, push_command(r.iface, at, r.iface.clear_held_object()), r.iface.wait_time(0.0));
        } else {
            bool set = false;
            if (r.bit(sphere_camera_bit)) {
                std::vector<D3DXVECTOR3> points{over_centre(r.a.use_area, 0.0f)};
                for (const subject_t& s : r.a.subjects)
                    points.push_back(over_centre(s.area2, half_height(r.iface, s.unit_id)));
                set = camera_to_sphere(r.iface, at, points);
            }
            if (!set) camera_to_area(r.iface, at, 0, r.a.use_area, nan);
        }
        pend_camera(r.ctx, r.focus);
        r.camera_open = false;
    }
    if (r.bit(camera_release_bit) && r.camera_open) {
        push_command(r.iface, r.timelines.side.base, r.iface.clear_held_object());
        pend_camera(r.ctx, r.focus);
    }
}

// The attack voice, the units' voices, the thrown and scattered objects and the carried items.
void voices_and_objects(presentation_run_t& r)
{
    action_t& a = r.a;
    if (!a.user.held && (r.m2 || a.motion_id == plain_attack))
        push_command(r.iface, r.timelines.side.node_at(r.timing.at(6)),
                     r.iface.speak_line(a.user.kind_id, voice_attack, {}));
    presentation::present_unit_voices(r.iface, r.timelines, r.timing, a);
    if (a.flights) present_flights(*a.flights, r.iface, r.timelines, r.timing, a.sequence);
    if (a.item_drops) present_scatter(*a.item_drops, r.iface, r.timelines, r.timing, a.sequence);
    if (a.carried) present_popups(*a.carried, r.iface, r.timelines, a.user.area, r.bit(early_popups_bit));
}

// Every unit's outcome; the user regrets a use that missed everyone.
void present_outcomes(presentation_run_t& r)
{
    action_t& a = r.a;
    int hits = 0, misses = 0;
    for (subject_t& s : a.subjects)
        ++(s.present_result(r.iface, r.timelines, r.timing, a) ? hits : misses);
    a.user.present_result(r.iface, r.timelines, r.timing, a);
    for (auto& [id, shown] : a.unit_snapshots)
        shown.present_result(r.iface, r.timelines, r.timing, a);
    if (misses == 0 || hits != 0 || !a.user.info || !a.user.info->speaks_reactions() || a.user.held) return;
    const auto missed = std::find_if(a.subjects.begin(), a.subjects.end(),
                                     [](const subject_t& s) { return s.hit_state < 2 && !s.settled; });
    if (missed != a.subjects.end())
        push_command(r.iface, r.timelines.side.node_at(r.timing.at(4)),
                     r.iface.speak({{a.user.kind_id, 0, voice_missed}}, a.user.marks));
}

// Fast-forward waits until the action's hits and its end have shown, unless the option lets it
// run free.
void hold_fast_forward_until_shown(presentation_run_t& r)
{
    if (app::shell_settings().BtlSkipEnable) {
        push_command(r.iface, r.timelines.side.base, r.iface.hold_fast_forward(r.token));
        return;
    }
    auto hold = driver::make_kept<int>(0);
    push_command(r.iface, r.timelines.side.base, r.iface.hold_fast_forward(hold));
    push_command(r.iface, r.timelines.side.node_at(std::max(r.timing.at(3), r.timing.at(9)) + 0.2),
                 r.iface.release_later(std::move(hold)));
}

// Every unit of the action is busy until point 9, and later steps wait for that; late hits,
// the extra hold and the warp keep their units busy longer.
void keep_units_busy(presentation_run_t& r)
{
    action_t& a = r.a;
    Interface::interface_t& iface = r.iface;
    timeline_pair_t& timelines = r.timelines;
    const timing_t& timing = r.timing;
    auto sync = driver::make_kept<driver::stopper_t>();
    r.ctx.sync_node = sync;
    sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(r.user_id, r.token)));
    for (const subject_t& s : a.subjects)
        sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(view_id(s.unit_id), r.token)));
    const driver::node_ptr released =
        push_command(iface, timelines.main.node_at(timing.at(9)), iface.release_later(r.token));
    sync->watch(released);

    if ((a.user.party_flags & 0xFF) != 0 && !r.name.empty()) {
        const double at = a.warp ? timing.at(8) + 0.005 : std::max(timing.at(9), timing.at(8) + 0.4);
        r.ctx.secondary_sync_node =
            make_stopper(push_command(iface, timelines.main.node_at(at), iface.release_later(nullptr)));
    }
    if (r.bit(radar_clear_bit) &&
        std::any_of(a.struck.begin(), a.struck.end(), [](const subject_t* s) { return is_player(*s); }))
        push_command(iface, released, iface.radar_clear(radar_struck_player));

    if (!a.struck.empty() && timing.at(3) > timing.at(9)) {
        auto late = driver::make_kept<int>(0);
        for (const subject_t* s : a.struck)
            sync->watch(push_command(iface, timelines.main.base, iface.unit_wait(view_id(s->unit_id), late)));
        sync->watch(push_command(iface, timelines.main.node_at(timing.at(3)), iface.release_later(std::move(late))));
    }
    if (a.extra_hold > 0.0) {
        auto hold = driver::make_kept<int>(0);
        push_command(iface, timelines.main.base, iface.wait_watch_odd(hold));
        push_command(iface, timelines.side.node_at(timing.at(9) + a.extra_hold), iface.release_later(std::move(hold)));
    }
    if (a.warp) {
        auto held = driver::make_kept<int>(0);
        iface.primary_lane().push(iface.wait_watch(held));
        push_command(iface, timelines.side.node_at(std::max(timing.at(3) + 0.1, timing.at(9) - 0.5)),
                     iface.release_later(std::move(held)));
    }
}

} // namespace

driver::node_ptr action_t::build_presentation(play_context_t& ctx)
{
    Interface::interface_t& iface = *ctx.iface;
    count_warps(*this);
    const driver::node_ptr node = open_action_node(*this, ctx);
    presentation_run_t r(*this, ctx, node);
    collect_struck(*this);
    r.direct = motion_id == direct_action;
    r.m1 = find_motion(motion_id, user.kind_id);
    r.focus = focus_of(*this);
    r.flight = flights && !flights->empty() ? &flights->front() : nullptr;

    show_user_state(r);
    open_camera(r);
    face_user(r);
    start_effect(r);
    time_motion(r);
    timed_extras(r);
    play_user_motion(r);
    late_camera(r);
    voices_and_objects(r);
    present_outcomes(r);
    for (const suborder_ptr& s : suborders)
        if (s) s->play(iface, r.timelines, r.timing);
    presentation::present_fallen(iface, r.timelines, r.timing, *this);
    if (ctx.hold_token) ctx.release_hold(r.timelines.side.node_at(r.timing.at(9)));
    hold_fast_forward_until_shown(r);
    keep_units_busy(r);
    ctx.flush_schedule();
    return r.timelines.main.base;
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
