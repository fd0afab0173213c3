// What the unit records of an action show at its end: each unit's HP change with its number,
// the gauges of a struck player, and a reaction and a hurt voice for a unit the action missed.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/record_line.h"
#include "battle/act/suborders.h"
#include "battle/act/timeline.h"
#include "battle/floor/geometry.h"

#include <cmath>
#include <numbers>

namespace halvex::battle::act {

namespace {

// How far ahead of point 7 the displays start.
double lead_time(const action_t& action, const timing_t& t)
{
    const double span = t.at(7) - t.at(1);
    if (action.presentation_flags & (1u << 5)) return span;
    if (action.presentation_flags & (1u << 6)) return span * 0.5;
    if (action.presentation_flags & (1u << 7)) return span * 0.25;
    return 0.0;
}

// A missed unit's flinch is stronger the more it faced the blow.
float reaction_strength(std::int32_t facing)
{
    switch (facing) {
    case 0: return 5.0f;
    case 1:
    case 7: return 4.0f;
    case 3:
    case 5: return 2.0f;
    case 4: return 1.0f;
    default: return 3.0f;
    }
}

bool present(const gauge_change_t& g)
{
    return g.before != INT_MIN;
}

} // namespace

std::int32_t direction_of_offset(std::int32_t dx, std::int32_t dz)
{
    if (dx == 0 && dz == 0) return -1;
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    float a = std::atan2(float(dz), float(dx)) + std::numbers::pi_v<float> / 2.0f;
    while (a < 0.0f)
        a += turn;
    while (a >= turn)
        a -= turn;
    return std::int32_t(std::nearbyint(a * 8.0f / turn)) % 8;
}

node_ptr show_hp_change(iface_t& iface, const node_ptr& node, const hp_shown_t& shown_change)
{
    const std::int32_t id = view_id(shown_change.unit);
    const std::int32_t party_flags = shown_change.party_flags;
    const hp_ex_t* const change = shown_change.change;
    const double extra = shown_change.extra;
    // The number rises from the midpoint of the two rectangles.
    const auto centre = [](const area_t& a) {
        return stratum::float_point_t{(a[0] + a[2]) * 0.5f, (a[1] + a[3]) * 0.5f};
    };
    const stratum::float_point_t c1 = centre(shown_change.first), c2 = centre(shown_change.second);
    const stratum::float_point_t at{(c1.x + c2.x) * 0.5f, (c1.z + c2.z) * 0.5f};
    node_ptr n = node;
    if (change) {
        if (party_flags & 1)
            push_command(iface, n, iface.set_pc_hp(change->value_last, change->value_ref, false));
        else if (party_flags & 2)
            push_command(iface, n, iface.set_valet_hp(id, change->value_last, change->value_ref));
        push_command(iface, n, iface.set_footer_hp(id, change->pinch, change->value_ref, change->value_last));
        double shown = change->shown();
        bool dropped = false;
        if (extra > 0.0) {
            shown -= extra;
            dropped = std::fabs(shown) < 0.5;
        }
        if (!dropped) n = push_command(iface, n, iface.pop_number_at(at, id, shown, shown_change.number_flag != 0));
    }
    if (extra > 0.0) push_command(iface, push_wait_time(iface, n, 0.4), iface.pop_number_at(at, id, extra, false));
    return n;
}

namespace {

// Where a unit's number rises: the acting unit's rectangle when the action places it there,
// else the unit's own; before or after the action as the action says.
const area_t& placement_area(const unit_t& unit, const action_t& action)
{
    const unit_t& placed = action.place_at_user ? static_cast<const unit_t&>(action.user) : unit;
    return action.use_before ? placed.area : placed.area2;
}

// One crash of a knock: its damage number between where the crashed unit ended and the
// subject, after the crash's own delay. It does not hold up what follows on the node.
void show_crash(iface_t& iface, const node_ptr& node, const subject_t& subject, const collision_t& crash,
                const area_t& rect, const action_t& action, double delay)
{
    const auto timing = crash.holder.lock();
    double t = (timing ? timing->crash_time : 0.0) + delay;
    area_t at = crash.area_now;
    // A crash recorded without the unit's place has nowhere to show its number.
    if (at[0] == INT_MIN) return;
    // A unit that did not move shows its number one cell back, where the push came from.
    if (rect == crash.area_now) {
        const stratum::grid_offset_t back = stratum::dir_offset(std::uint32_t(crash.dir));
        at = {at[0] - back.dx, at[1] - back.dz, at[2] - back.dx, at[3] - back.dz};
    }
    if (unit_id_t(crash.unit_id) == subject.unit_id) t = std::max(1.0 / 60.0, t + 0.05);
    hp_ex_t change;
    change.value_first = crash.hp_before;
    change.value_last = crash.hp_after;
    change.value_ref = crash.max_hp;
    change.total = crash.change;
    change.pinch = crash.pinch;
    const node_ptr from = t > 0.0 ? push_wait_time(iface, node, t) : node;
    show_hp_change(iface, from,
                   {.unit = unit_id_t(crash.unit_id),
                    .party_flags = std::int32_t(crash.party_flags),
                    .first = at,
                    .second = placement_area(subject, action),
                    .change = &change,
                    .number_flag = 1});
}

} // namespace

bool subject_t::show_hp(iface_t& iface, node_ptr& node, const action_t& action, double lead)
{
    if (detail) show_crash(iface, node, *this, *detail, detail->area, action, lead);
    for (const pileup_t* link = next.get(); link; link = link->next.get()) {
        if (link->detail) show_crash(iface, node, *this, *link->detail, link->detail->area, action, lead);
        // The link's own crash stands where the link was before the push.
        if (link->own) show_crash(iface, node, *this, *link->own, link->area, action, lead);
    }
    return unit_t::show_hp(iface, node, action, lead);
}

bool unit_t::show_hp(iface_t& iface, node_ptr& node, const action_t& action, double)
{
    if (!hp_ex && !(amount > 0.0)) return false;
    const area_t& rect = placement_area(*this, action);
    const node_ptr shown = show_hp_change(iface, node,
                                          {.unit = unit_id,
                                           .party_flags = party_flags,
                                           .first = rect,
                                           .second = rect,
                                           .change = hp_ex.get(),
                                           .number_flag = action.number_flag,
                                           .extra = amount});
    node = push_wait_time(iface, shown, 0.4);
    return true;
}

bool unit_t::present_result(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const action_t& action)
{
    const double lead = lead_time(action, timing);
    node_ptr n = timelines.side.node_at(timing.at(7) - lead);
    return show_hp(iface, n, action, lead);
}

bool subject_t::present_result(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                               const action_t& action)
{
    const double lead = lead_time(action, timing);
    node_ptr n = timelines.side.node_at(timing.at(7) - lead);
    const bool shown = show_hp(iface, n, action, lead);
    bool quiet = !shown && hit_state < 2;
    if (gauges) {
        const auto& [mp, tp, dp] = *gauges;
        if (party_flags & 1) {
            if (present(mp)) push_command(iface, n, iface.set_pc_mp(mp.after, mp.maximum, false));
            if (present(tp)) push_command(iface, n, iface.set_tp(view_id(unit_id), tp.after, tp.maximum, false));
            if (present(dp)) push_command(iface, n, iface.set_dp(dp.after, false));
        }
        if (present(mp) || present(tp)) quiet = false;
        if (present(dp)) return true;
    }
    if (!quiet) return true;
    // A settled subject takes its miss without a flinch or a voice.
    const bool silent = settled;
    if (!silent)
        n = push_command(iface, n,
                         iface.pop_reaction(view_id(unit_id), reaction_strength(turn_dir),
                                            {area2[0], area2[1], area2[2], area2[3]}));
    // The hurt voice when one side struck the other.
    const bool sides_differ = ((action.user.party_flags & 0xff) == 0) != ((party_flags & 0xff) == 0);
    if ((!silent || action.force_voice) && (sides_differ || action.force_voice) && !held) {
        const std::int32_t owner = substitute_race != 0 ? substitute_race : kind_id;
        push_command(iface, timelines.side.node_at(timing.at(2)), iface.speak({{owner, 0, 14}}, {}));
    }
    return false;
}

} // namespace halvex::battle::act
