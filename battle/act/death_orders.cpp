// Deaths and removals: the dead pose, the scenario's call with the outcome of a kill or a
// seizure, the wait for the death motion and the actor's removal.
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/suborders.h"
#include "battle/act/timeline.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "script/variables/script_variables.h"

#include <utility>

namespace halvex::battle::act {

namespace {

constexpr std::int32_t dead_motion = 5;

// The dead pose: held while the token lives, which the actor keeps too.
void push_pose(iface_t& iface, const node_ptr& node, unit_id_t unit, const std::shared_ptr<int>& pose)
{
    const driver::node_ptr set = push_command(iface, node, iface.set_motion(view_id(unit), dead_motion, pose, {}));
    push_command(iface, set, iface.attach_to_actor(view_id(unit), pose));
}

node_ptr wait_for_motion(iface_t& iface, const node_ptr& chain, unit_id_t unit, death_flags_t flags)
{
    if (!flags.wait_for_motion) return chain;
    const double seconds = iface.motion_length(view_id(unit), "DEAD") + (flags.no_extra_wait ? 0.0 : 0.5);
    return push_wait_time(iface, chain, seconds);
}

node_ptr remove(iface_t& iface, const node_ptr& chain, unit_id_t unit, bool quiet, const std::shared_ptr<int>& pose)
{
    const node_ptr gone = push_command(iface, chain, iface.dead(view_id(unit), quiet));
    return push_command(iface, gone, iface.release_token_later(pose));
}

} // namespace

death_flags_t death_flags(std::int32_t kind_id)
{
    const info::unitinf_t* info = info_table_find(kind_id);
    if (!info) return {};
    return {(info->trap_flags() & info::unitinf_t::death_wait_bit) != 0,
            (info->trap_flags() & info::unitinf_t::death_no_extra_wait_bit) != 0};
}

node_ptr present_fall(iface_t& iface, const node_ptr& node, const fall_t& fall)
{
    const unit_id_t unit = fall.unit;
    const std::int32_t kind_id = fall.kind_id, fall_mode = fall.fall_mode;
    const area_t& area = fall.area;
    const std::shared_ptr<int>& pose = fall.pose;
    const bool quiet = fall.quiet;
    node_ptr chain = node;
    if (!quiet) {
        if (fall_mode != 3) push_pose(iface, chain, unit, pose);
        if (!fall.skip_call) {
            // The scenario reads the kind from "BtlParam" and the outcome from "BtlResult".
            const bool result = fall_mode <= 0 ? fall.kill_result : fall_mode == 1 || fall_mode == 4;
            const auto prepare = [kind_id, result] {
                ::set_script_variable("BtlParam", std::uint32_t(kind_id));
                ::set_script_variable("BtlResult", result ? 1 : 0);
            };
            chain = push_command(iface, chain, iface.call_adv(fall_mode <= 0 ? "kill" : "seize", prepare));
            chain = push_command(iface, chain, iface.wait_adv());
        }
        chain = wait_for_motion(iface, chain, unit, fall.flags);
    }
    if (fall_mode == 4 || fall_mode == 5)
        push_command(iface, chain, iface.play_effect_info(31, rect_of(area), view_id(unit), rect_of(area)));
    return remove(iface, chain, unit, quiet, pose);
}

node_ptr present_removal(iface_t& iface, const node_ptr& node, unit_id_t unit, const std::shared_ptr<int>& pose,
                         bool quiet, death_flags_t flags)
{
    const node_ptr chain = quiet ? node : wait_for_motion(iface, node, unit, flags);
    return remove(iface, chain, unit, quiet, pose);
}

node_ptr dead_to_hide_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("dead_to_hide").id("target", target).val("kind", kind_id).val("fall", value));
    return present_fall(iface, node,
                        {.unit = target,
                         .kind_id = kind_id,
                         .area = area,
                         .skip_call = player_side,
                         .kill_result = hostile,
                         .quiet = flag,
                         .pose = std::make_shared<int>(0),
                         .fall_mode = value,
                         .flags = death_flags(kind_id)});
}

node_ptr dead_to_hide_like_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("dead_to_hide_like").id("target", target).val("kind", kind_id));
    return present_removal(iface, after_delay(iface, node, delay), target, std::make_shared<int>(0), flag2,
                           death_flags(kind_id));
}

void dead_to_hide_like_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    if (!flag) {
        push_command(iface, node, iface.dead(view_id(unit_id), flag2));
        return;
    }
    const auto pose = std::make_shared<int>(0);
    node_ptr chain = node;
    if (!flag2) {
        push_pose(iface, chain, unit_id, pose);
        chain = wait_for_motion(iface, chain, unit_id, {death_flags(kind_id).wait_for_motion, false});
    }
    remove(iface, chain, unit_id, flag2, pose);
}

node_ptr dead_anime_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("dead_anime").id("target", target).val("delay", delay));
    // Nothing lets the token go: the actor keeps the pose for the rest of its life.
    push_pose(iface, after_delay(iface, node, delay), target, std::make_shared<int>(0));
    return node;
}

node_ptr del_unit_actor_t::play_on(iface_t& iface, const node_ptr& node)
{
    const unit_id_t who = target ? target : unit;
    record(context, line_t("del_unit_actor").id("target", who).val("fade", fade_time));
    if (!(fade_time > 0.0)) {
        push_command(iface, node, iface.remove_actor(view_id(who)));
        return node;
    }
    auto token = std::make_shared<int>(0);
    node_ptr chain = push_command(iface, node, iface.fade(view_id(who), token, {}, {}, -1));
    chain = push_wait_time(iface, chain, fade_time);
    chain = push_command(iface, chain, iface.remove_actor(view_id(who)));
    push_command(iface, chain, iface.release_token_later(std::move(token)));
    return node;
}

} // namespace halvex::battle::act
