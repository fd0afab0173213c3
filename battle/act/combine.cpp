#include "battle/act/combine.h"

#include "base/log.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"

#include <cfloat>
#include <utility>

namespace halvex::battle::act {

namespace {

// The turn before landing comes this long before the leap ends.
constexpr double combine_turn_lead = 16.0 / 30.0;
// A kept handle goes first; the units leave one tick after it.
constexpr double combine_release_gap = 1.0 / 60.0;
// The hurt pose: the actor's motion state 9.
constexpr std::int32_t combine_hurt_state = 9;
const char* const combine_hurt_motion = "DAMAGE";
// A pose with no usable length of its own (none, or an endless one) is held this long.
constexpr double combine_pose_hold = 0.5;
constexpr double combine_longest_pose = 10.0;

} // namespace

std::string combine_t::describe() const
{
    return line_t("combine").id("partner", partner_id).id("target", target_id).str();
}

void combine_t::play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    if (timing.context) timing.context->schedule(0.0, describe());
    const std::int32_t mover = view_id(partner_id), onto = view_id(target_id);
    const double p1 = timing.at(1), p2 = timing.at(2), p7 = timing.at(7);
    timeline_t& side = timelines.side;

    push_command(iface, side.base, iface.play_motion(mover, "COMBINE", false, nullptr, 0.0));
    const driver::node_ptr first_turn =
        push_command(iface, side.base, iface.set_facing(mover, std::uint32_t(toward_dir), false, false));
    push_command(iface, push_wait_time(iface, first_turn, p2 - combine_turn_lead),
                 iface.set_facing(mover, std::uint32_t(target_dir), false, false));
    push_command(iface, push_wait_time(iface, side.base, p1),
                 iface.dynamic_move(mover, partner_kind, toward_dir, target_dir, onto, effect_param, p2 - p1, 0.0f));

    node_ptr landed = side.node_at(p2);
    if (handle) {
        const driver::node_ptr released = push_command(iface, landed, iface.release_later(std::exchange(handle, {})));
        landed = push_wait_time(iface, released, combine_release_gap);
    }
    if (!record) {
        push_command(iface, landed, iface.remove_actor(mover));
        push_command(iface, landed, iface.remove_actor(onto));
        return;
    }

    const driver::node_ptr set_down = side.node_at(p7);
    struct set_down_t {
        std::int32_t unit, x, y, dir;
        bool placed() const { return x != INT_MIN && y != INT_MIN; }
    };
    const set_down_t units[] = {{onto, record->target_x, record->target_y, record->target_dir},
                                {mover, record->x, record->y, record->dir}};
    // An unset cell would throw the actor off the map; it stays where the leap left it.
    for (const set_down_t& u : units)
        if (!u.placed()) log_printf("combine: no cell to set unit %d down on; it stays where it landed\n", u.unit);
    for (const set_down_t& u : units)
        if (u.placed()) push_command(iface, set_down, iface.set_facing(u.unit, std::uint32_t(u.dir), false, true));
    for (const set_down_t& u : units)
        if (u.placed()) push_command(iface, set_down, iface.place_actor_at(u.unit, {u.x, u.y}, 0.0f));

    // One token holds every pose that has no usable length of its own.
    std::shared_ptr<std::int32_t> pose_token;
    for (const std::int32_t unit : {onto, mover}) {
        const double length = iface.motion_length(unit, combine_hurt_motion);
        if (length > DBL_EPSILON && length < combine_longest_pose) {
            push_command(iface, set_down, iface.play_state_motion(unit, length, nullptr));
            continue;
        }
        if (!pose_token) pose_token = std::make_shared<std::int32_t>(0);
        push_command(iface, set_down, iface.set_motion(unit, combine_hurt_state, pose_token, nullptr));
    }
    if (pose_token)
        push_command(iface, push_wait_time(iface, set_down, combine_pose_hold), iface.release_later(pose_token));
}

} // namespace halvex::battle::act
