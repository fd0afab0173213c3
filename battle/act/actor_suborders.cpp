#include "battle/act/actor_suborders.h"

#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvex::battle::act {

namespace {

using iface_t = Interface::interface_t;

// A fade step whose options are "at once" flags, as the actor suborders make them.
Interface::fade_spec_t instant(bool on)
{
    return Interface::fade_spec_t::at_once(on);
}

} // namespace

void add_actor_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    const std::shared_ptr<logic_unit_t> u = unit_ref.lock();
    if (!u) {
        note_suborder(timing, start, line_t("add_actor").id("unit", unit_id_t(unit_id)).val("gone", 1));
        return;
    }
    note_suborder(timing, start,
                  line_t("add_actor").id("unit", unit_id_t(u->id)).cell(x, y).val("dir", dir).val("style", style));
    const node_ptr n0 = timelines.side.node_at(start);
    const std::int32_t id = u->id;

    // The actor is made where and as the unit stood when the suborder was recorded.
    const standing_t standing(*u, *this);
    const stratum::grid_rect_t rect = rect_of(u->area_);

    const auto create = [&](const node_ptr& node) -> node_ptr {
        if (iface.owner) return push_command(iface, node, iface.owner->actors().make_unit_actor(u, 2));
        // Without a battle there is no actor to make.
        return push_command(iface, node, iface.wait_time(0.0));
    };
    const auto release = [&] {
        std::vector<std::shared_ptr<void>> objects;
        if (handle) objects.push_back(std::exchange(handle, {}));
        return iface.release_list_later(std::move(objects));
    };

    node_ptr a;
    switch (style) {
    case 1: {
        a = create(n0);
        node_ptr chain = push_command(iface, a, iface.set_position(id, 10.0f));
        chain = push_command(iface, chain, release());
        chain = push_command(iface, chain, iface.subside(id, 1.0));
        push_command(iface, chain, iface.play_effect_info(41, rect, id, rect));
        break;
    }
    case 2:
    case 3: {
        const node_ptr effect = push_command(iface, n0, iface.play_effect_info(style == 2 ? 35 : 32, rect, id, rect));
        push_command(iface, effect, release());
        a = create(push_wait_time(iface, n0, 0.2));
        break;
    }
    case 5:
        // Released as the plain appearance does: left to the action, what the handle keeps would
        // outlive the appearance it was kept for.
        push_command(iface, n0, release());
        a = create(n0);
        push_command(iface, a, iface.play_motion(id, "ENTRY", true, nullptr, 0.0));
        break;
    default:
        push_command(iface, n0, release());
        a = create(n0);
        if (style == 4) {
            // A unit held in a hug shows itself a second after it appears.
            auto token = std::make_shared<std::int32_t>(0);
            push_command(iface, a, iface.fade(id, token, instant(true), instant(false), -1));
            push_command(iface, push_wait_time(iface, a, 1.0), iface.release_later(std::move(token)));
        }
        break;
    }
    if (!hide_token.expired()) push_command(iface, a, iface.fade(id, hide_token, instant(true), instant(false), -1));
    const node_ptr footer = push_command(iface, a, iface.set_footer_hp(id, 0, hp_max, hp));
    push_command(iface, footer, iface.set_conditions(id, ids, marks));
}

void erase_actor_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = late ? timing.at(7) : timing.at(2);
    note_suborder(timing, start, line_t("erase_actor").id("unit", unit_id).val("fade", fade_time));
    const node_ptr n = timelines.side.node_at(start);
    const std::int32_t id = view_id(unit_id);
    if (!(fade_time > 0.0)) {
        push_command(iface, n, iface.remove_actor(id));
        return;
    }
    auto token = std::make_shared<std::int32_t>(0);
    node_ptr chain = push_command(iface, n, iface.fade(id, token, instant(false), instant(false), -1));
    chain = push_wait_time(iface, chain, fade_time);
    chain = push_command(iface, chain, iface.remove_actor(id));
    push_command(iface, chain, iface.release_later(std::move(token)));
}

void erase_actors_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = late ? timing.at(7) : timing.at(2);
    note_suborder(timing, start, line_t("erase_actors").val("actors", ids.size()).val("puffs", puffs));
    node_ptr n = timelines.side.node_at(start);
    if (handle) n = push_command(iface, n, iface.release_later(std::exchange(handle, {})));
    for (const unit_id_t unit : ids) {
        const node_ptr before = puffs != 0 ? push_command(iface, n, iface.smoke_puff(view_id(unit), puffs)) : n;
        push_command(iface, before, iface.remove_actor(view_id(unit)));
    }
}

void hide_actor_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    note_suborder(timing, start, line_t("hide_actor").id("unit", unit_id).flag("own_token", flag3));
    const node_ptr n = timelines.side.node_at(start);
    const std::int32_t id = view_id(unit_id);
    if (flag3) {
        // The actor keeps the token, so the actor stays hidden for as long as it exists.
        auto own = std::make_shared<std::int32_t>(0);
        token = own;
        push_command(iface, n, iface.attach_to_actor(id, std::move(own)));
    }
    push_command(iface, n, iface.fade(id, token, instant(flag), instant(flag2), -1));
}

void modify_actor_s::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    note_suborder(timing, start, line_t("modify_actor").id("unit", unit_id).val("kind", kind_id));
    const std::int32_t id = view_id(unit_id);
    // On the unit's own sequence: what the action shows next sees the new puppet.
    const node_ptr reload =
        push_command(iface, timelines.main.node_at(start), iface.reload_puppet(id, kind_id, scale, ally_look ? 1 : 0));
    push_command(iface, reload,
                 footer.name.empty() ? iface.set_footer_hp(id, footer.pinch, footer.hp_max, footer.hp)
                                     : iface.set_footer(id, footer.name.str(), footer.pinch, footer.hp_max, footer.hp));
}

void ignite_actor_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    note_suborder(timing, start, line_t("ignite_actor").id("unit", unit_id).flag("sound", flag && first));
    const node_ptr n = timelines.side.node_at(start);
    push_command(iface, n, iface.fade_in(view_id(unit_id), flag));
    if (flag && first) push_command(iface, push_wait_time(iface, n, 0.1), iface.play_se("sb050", 1.0f));
}

void move_actor_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(4);
    note_suborder(timing, start,
                  line_t(dynamic_cast<const dash_actor_t*>(this) ? "dash_actor" : "move_actor")
                      .id("unit", actor_unit)
                      .cell(x, y)
                      .val("dir", dir));
    const std::int32_t id = view_id(actor_unit);
    node_ptr n = timelines.side.node_at(start);
    if (player) {
        n = push_command(iface, n, iface.clear_held_object());
        n = push_command(iface, n, iface.camera_to_rect(id, {x, y, x + 1, y + 1}, 0.0));
    }
    n = push_command(iface, n, iface.set_facing(id, std::uint32_t(dir), false, false));
    push_command(iface, n, iface.place_actor(id, {x, y}));
}

void actor_condition_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = flag2 ? timing.at(9) : flag ? timing.at(4) : timing.at(7);
    note_suborder(timing, start, line_t("actor_condition").id("unit", unit_id).val("ids", ids.size()));
    push_command(iface, timelines.side.node_at(start), iface.set_conditions(view_id(unit_id), ids, marks));
}

void change_aura_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, timing.at(7),
                 line_t("change_aura").id("unit", unit_id).val("kind", kind).val("value", value),
                 iface.set_aura(view_id(unit_id), kind, value, state));
}

void begin_hug_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    show_on_side(iface, timelines, timing, std::max(timing.at(2), 0.0),
                 line_t("begin_hug").id("unit", unit_id).id("partner", partner),
                 iface.hug(view_id(unit_id), view_id(partner), flag));
}

void end_hug_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(2);
    note_suborder(timing, start, line_t("end_hug").id("unit", unit_id).cell(x, y).val("dir", dir));
    const std::int32_t id = view_id(unit_id);
    node_ptr chain = push_command(iface, timelines.side.node_at(start), iface.place_actor(id, {x, y}));
    chain = push_command(iface, chain, iface.set_facing(id, std::uint32_t(dir), false, false));
    push_command(iface, chain, iface.unhug(id));
}

void drop_items_t::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double start = timing.at(7);
    line_t line("drop_items");
    line.val("drops", drops.size());
    for (const drop_entry_t& drop : drops)
        line.id("item", drop.unit_id);
    note_suborder(timing, start, line);
    const driver::node_ptr released =
        push_command(iface, timelines.side.node_at(start), iface.release_later(std::exchange(counter, {})));
    for (const drop_entry_t& drop : drops) {
        const std::int32_t id = view_id(drop.unit_id);
        const driver::node_ptr shown = drop.shown.lock();
        const driver::node_ptr lifted =
            push_command(iface, shown ? node_ptr(shown) : node_ptr(released), iface.set_position(id, 1.5f));
        // The item sinks once its counter is released and it has been lifted, whichever is last.
        auto both = std::make_shared<driver::stopper_t>();
        both->watch(released);
        both->watch(lifted);
        iface.secondary_lane().push(both);
        push_command(iface, both, iface.subside(id, 1.0));
    }
}

} // namespace halvex::battle::act
