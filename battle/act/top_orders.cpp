// The top-level orders: what each pushes into the node its unit(s) chose. A delay comes first;
// the commands of one order start together, and the order hands back the node it was given
// (a chained order of the same unit runs beside them) unless it says otherwise.
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <cmath>
#include <utility>

namespace halvex::battle::act {

node_ptr discard_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("discard").val("objects", objects.size()));
    return push_command(iface, node, iface.release_list_later(objects));
}

node_ptr waited_discard_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("waited_discard").val("objects", objects.size()).val("delay", delay));
    return push_command(iface, after_delay(iface, node, delay), iface.release_list_later(objects));
}

node_ptr scope_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("scope").val("value", value));
    push_command(iface, node, iface.show_scope2(value, source.lock(), flag));
    return node;
}

node_ptr hide_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("hide").id("unit", unit_id).val("mode", mode));
    push_command(iface, node,
                 iface.fade(view_id(unit_id), token, Interface::fade_spec_t::at_once(flag),
                            Interface::fade_spec_t::at_once(flag2), mode));
    return node;
}

node_ptr show_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show").id("unit", unit_id).val("mode", mode));
    push_command(iface, node,
                 iface.fade_to(view_id(unit_id), token, Interface::fade_spec_t::at_once(flag),
                               Interface::fade_spec_t::at_once(flag2), mode));
    return node;
}

node_ptr hides_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("hides").val("actors", hides.size()));
    for (const hide_entry_t& entry : hides)
        if (!entry.token.expired())
            push_command(
                iface, node,
                iface.fade(view_id(entry.unit_id), entry.token, Interface::fade_spec_t::at_once(flag), {}, -1));
    return node;
}

node_ptr marker_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("marker").val("ids", ids.size()));
    return push_command(iface, node, iface.mark_units(ids));
}

node_ptr marker_blind_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("marker_blind").flag("single", single));
    return push_command(iface, node, iface.set_marker_blind(single));
}

node_ptr upd_marker_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("upd_marker").val("value", value).flag("show", show_flag));
    node_ptr chain = node;
    if (has_value) chain = push_command(iface, chain, iface.set_marker_state(value));
    return push_command(iface, chain, iface.update_markers(false));
}

node_ptr end_hug_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("end_hug").id("target", target).cell(x, y).val("dir", dir));
    const std::int32_t id = view_id(target);
    node_ptr chain = push_command(iface, node, iface.place_actor(id, {x, y}));
    chain = push_command(iface, chain, iface.set_facing(id, std::uint32_t(dir), false, false));
    return push_command(iface, chain, iface.unhug(id));
}

node_ptr speak_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("speak").id("unit", unit).val("reactions", reactions ? reactions->size() : 0));
    if (reactions) push_command(iface, node, iface.speak(*voices_of(*reactions), {}));
    return node;
}

node_ptr show_alert_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show_alert").val("on", on));
    push_command(iface, node, iface.show_alert(on));
    return node;
}

node_ptr show_anacoustic_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show_anacoustic").val("on", on));
    push_command(iface, node, iface.show_anacoustic(on));
    return node;
}

node_ptr show_poison_rain_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show_poison_rain").val("on", on));
    push_command(iface, node, iface.show_poison_rain(on));
    return node;
}

node_ptr restore_the_world_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("restore_the_world"));
    push_command(iface, node, iface.music_control(2));
    return node;
}

node_ptr show_loss_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show_loss").val("on", on));
    push_command(iface, node, iface.show_loss(on, 0));
    return node;
}

node_ptr show_dark_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("show_dark").val("level", level).val("mode", mode));
    push_command(iface, node, iface.show_dark(level, mode));
    return node;
}

node_ptr add_unit_actor_t::play_on(iface_t& iface, const node_ptr& node)
{
    const auto u = unit_ref.lock();
    if (!u) {
        record(context, line_t("add_unit_actor").id("unit", unit).val("gone", 1));
        return node;
    }
    record(context, line_t("add_unit_actor").id("unit", unit_id_t(u->id)).cell(x, y).val("dir", dir));
    if (!iface.owner) return node;
    // The actor is made where and as the unit stood when the order was recorded.
    const standing_t standing(*u, *this);
    push_command(iface, node, iface.owner->actors().make_unit_actor(u, 2));
    if (word == 1) {
        // It comes down from above the floor.
        const std::int32_t id = u->id;
        node_ptr chain = push_command(iface, node, iface.set_position(id, 10.0f));
        chain = push_command(iface, chain, iface.subside(id, 1.0));
        push_command(iface, chain, iface.play_effect_info(41, rect_of(u->area_), id, rect_of(u->area_)));
    }
    return node;
}

node_ptr pop_hp_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("pop_hp").id("target", target).val("shows", value.shown()).flag("loss", loss));
    push_command(iface, after_delay(iface, node, delay),
                 iface.pop_number({area[0], area[1]}, view_id(target), value.shown(), loss));
    return node;
}

node_ptr change_hp_t::play_on(iface_t& iface, const node_ptr& node)
{
    const std::int32_t shown = value.shown();
    record(context, line_t("change_hp")
                        .id("target", target)
                        .val("hp", value.value_last)
                        .val("max", value.value_ref)
                        .val("shows", shown)
                        .flag("popup", popup && shown != 0));
    const node_ptr n = after_delay(iface, node, delay);
    const std::int32_t id = view_id(target);
    if (player)
        push_command(iface, n, iface.set_pc_hp(value.value_last, value.value_ref, false));
    else if (valet)
        push_command(iface, n, iface.set_valet_hp(id, value.value_last, value.value_ref));
    push_command(iface, n, iface.set_footer_hp(id, value.pinch, value.value_ref, value.value_last));
    if (popup && shown != 0)
        push_command(iface, n, iface.pop_number({area[0], area[1]}, id, double(shown), value.total < 0.0));
    return node;
}

node_ptr change_tp_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("change_tp").id("target", target).val("tp", tp).val("max", tp_max));
    push_command(iface, node, iface.set_tp(view_id(target), tp, tp_max, flag));
    return node;
}

node_ptr change_dp_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("change_dp").val("dp", dp));
    push_command(iface, node, iface.set_dp(dp, false));
    return node;
}

node_ptr change_valet_turn_t::play_on(iface_t&, const node_ptr& node)
{
    record(context, line_t("change_valet_turn").val("turn_a", turn_a).val("turn_b", turn_b));
    return node;
}

node_ptr add_valet_cockpit_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("add_valet_cockpit").id("unit", unit_id).val("hp", hp));
    push_command(iface, node, iface.add_valet(view_id(unit_id), kind_id, hp, hp_max));
    return node;
}

node_ptr change_lv_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("change_lv").id("target", target).val("level", level).val("hp", hp));
    const std::int32_t id = view_id(target);
    node_ptr chain = node;
    bool camera_moved = false;
    if (player || valet) {
        chain = push_command(iface, chain, player ? iface.set_pc_level(level) : iface.set_valet_level(id, level));
        chain = push_command(iface, chain,
                             player ? iface.set_pc_hp(hp, hp_max, false) : iface.set_valet_hp(id, hp, hp_max));
        if (result > 0) push_command(iface, chain, iface.pop_level(rect_of(area), id, popup));
    } else if (camera_unit != 0) {
        chain = push_command(iface, chain, iface.clear_held_object());
        chain = push_command(iface, chain, iface.camera_to_rect(0, rect_of(area), std::nan("")));
        chain = push_wait_time(iface, chain, 0.5);
        camera_moved = true;
    }
    push_command(iface, chain, iface.set_footer_hp(id, pinch, hp_max, hp));
    if (camera_unit != 0) {
        chain = push_command(iface, chain, iface.play_effect_info(81, rect_of(area), id, rect_of(area)));
        chain = push_wait_time(iface, chain, 0.75);
    }
    if (camera_moved && camera_unit != unit_id_t(-1))
        push_command(iface, chain, iface.follow_actor(view_id(camera_unit)));
    return chain;
}

node_ptr flash_unit_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("flash_unit").id("target", target));
    push_command(iface, node, iface.flash_valet(25, view_id(target)));
    return node;
}

node_ptr modify_actor_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("modify_actor").id("unit", unit_id).val("kind", kind_id).flag("quiet", quiet));
    const std::int32_t id = view_id(unit_id);
    const auto wait = [this](double s) { return short_wait ? std::nextafter(0.0, 1.0) : s; };
    const auto footer_command = [&] {
        return footer.name.empty() ? iface.set_footer_hp(id, footer.pinch, footer.hp_max, footer.hp)
                                   : iface.set_footer(id, footer.name.str(), footer.pinch, footer.hp_max, footer.hp);
    };
    const auto reload = iface.reload_puppet(id, kind_id, scale, ally_look ? 1 : 0);
    if (!quiet && (!animate || !iface.is_fading(id))) {
        // The unit changes its look behind a burst of effects.
        const Interface::interface_t::unit_rect_t self{id, rect_of(area)};
        node_ptr chain = node;
        for (const std::int32_t effect : {40, 41, 42, 43})
            chain = push_command(iface, chain, iface.effect_between(effect, self, {self, self}));
        chain = push_command(iface, chain, iface.play_se("sc112", 1.0f));
        chain = push_wait_time(iface, chain, wait(0.5));
        chain = push_command(iface, chain, reload);
        chain = push_command(iface, chain, footer_command());
        push_wait_time(iface, chain, wait(0.3));
    } else {
        push_command(iface, push_command(iface, node, reload), footer_command());
    }
    return node;
}

node_ptr actor_condition_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("actor_condition").id("target", target).val("ids", ids.size()));
    push_command(iface, node, iface.set_conditions(view_id(target), ids, marks));
    return node;
}

node_ptr change_aura_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("change_aura").id("target", target).val("kind", kind).val("value", value));
    push_command(iface, node, iface.set_aura(view_id(target), kind, value, state));
    return node;
}

node_ptr log_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("log").val("seq", sequence).text(text));
    push_command(iface, after_delay(iface, node, delay), iface.dynamic_log2(sequence, text.str(), extra.lock(), false));
    return node;
}

node_ptr singly_od::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("singly").val("id", singly_id).id("to", to_unit).val("delay", delay));
    push_command(iface, after_delay(iface, node, delay),
                 iface.play_effect_info(singly_id, rect_of(from_area), view_id(to_unit), rect_of(to_area)));
    return node;
}

node_ptr footer_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("footer").id("target", target).text(text));
    push_command(iface, node, iface.set_footer(view_id(target), text.str(), 0, 0.0, 0.0));
    return node;
}

node_ptr mirror_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("mirror").id("target", target));
    if (context) context->reset_steps(target);
    push_command(iface, node, iface.play_se("ef906", 1.0f));
    push_command(iface, node, iface.play_effect_info(46, rect_of(area), view_id(target), rect_of(area)));
    return push_wait_time(iface, node, 0.5);
}

node_ptr se_speak_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("se_speak").id("target", target).text(se).val("reactions", reactions.size()));
    if (!se.empty()) push_command(iface, node, iface.play_se(se.str(), 1.0f));
    if (!reactions.empty()) push_command(iface, node, iface.speak_voice(voices_of(reactions), {}));
    return node;
}

node_ptr pop_item_t::play_on(iface_t& iface, const node_ptr& node)
{
    record(context, line_t("pop_item").val("item", item).cell(x, y));
    push_command(iface, node, iface.pop_item(item, {x, y}, flag, 0));
    return node;
}

} // namespace halvex::battle::act
