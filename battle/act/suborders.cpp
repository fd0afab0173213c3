// The suborders of an action: the timing suborders, which start at one of its timing points,
// and those with a start rule of their own; each pushes its commands into the side timeline's
// node of its start.
#include "battle/act/suborders.h"

#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"
#include "battle/system/system.h"

#include <cmath>
#include <utility>

namespace halvex::battle::act {

namespace {

void schedule(const timing_t& t, double start, std::string line)
{
    if (t.context) t.context->schedule(start, std::move(line));
}

void schedule(const timing_t& t, double start, const line_t& line)
{
    if (t.context) t.context->schedule(start, line);
}

} // namespace

// ---- Timing suborders ----

void timing_suborder_t<0>::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& t)
{
    play_at(iface, timelines.side.node_at(t.start_of_timing(timing)), t);
}

void show_log_t<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    // The record's line is built only when something records it: this runs for every log line.
    if (t.context && t.context->trace)
        schedule(t, t.start_of_timing(timing), line_t("log").val("timing", timing).val("seq", sequence).text(text));
    push_command(iface, node, iface.dynamic_log2(sequence, text.str(), extra.lock(), false));
}

void discard_object_t<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    schedule(t, t.start_of_timing(timing), line_t("discard_object").val("timing", timing));
    push_command(iface, node, iface.release_later(std::move(object)));
    object.reset();
}

void discard_objects_t<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    schedule(t, t.start_of_timing(timing),
             line_t("discard_objects").val("timing", timing).val("objects", objects.size()));
    push_command(iface, node, iface.release_list_later(objects));
    objects.clear();
}

void burn_item_t<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    schedule(t, t.start_of_timing(timing), line_t("burn_item").id("owner", owner).val("item", item));
    push_command(iface, node, iface.pop_item(item, {x, y}, owner != 0, 0));
}

namespace {
// A fade of each entry's actor while its token lives; entries whose token has gone are skipped.
void push_fades(iface_t& iface, const node_ptr& node, show_hide_so& s, bool showing)
{
    for (hide_entry_t& entry : s.hides) {
        if (entry.token.expired()) continue;
        const std::weak_ptr<void> token = std::exchange(entry.token, {});
        const auto a = Interface::fade_spec_t::at_once(s.flag), b = Interface::fade_spec_t::at_once(s.flag2);
        push_command(iface, node,
                     showing ? iface.fade_to(view_id(entry.unit_id), token, a, b, s.mode)
                             : iface.fade(view_id(entry.unit_id), token, a, b, s.mode));
    }
}
} // namespace

void hides_so<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    schedule(t, t.start_of_timing(timing), line_t("hides").val("actors", hides.size()).val("mode", mode));
    push_fades(iface, node, *this, false);
}

void shows_so<0>::play_at(iface_t& iface, const node_ptr& node, const timing_t& t)
{
    schedule(t, t.start_of_timing(timing), line_t("shows").val("actors", hides.size()).val("mode", mode));
    push_fades(iface, node, *this, true);
}

// ---- Suborders with a start of their own ----

void scheduled_so::play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing)
{
    const double at = start(timing);
    if (timing.context && timing.context->trace) schedule(timing, at, describe());
    show(iface, timelines, timing, timelines.side.node_at(at));
}

void scheduled_so::show(iface_t&, timeline_pair_t&, const timing_t&, const node_ptr&) {}

void show_valet_turn_t::play(iface_t&, timeline_pair_t&, const timing_t&) {}

// Screen-wide states.

void show_alert_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.show_alert(on));
}

void show_anacoustic_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.show_anacoustic(on));
}

void show_poison_rain_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.show_poison_rain(on));
}

void show_loss_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.show_loss(on, 0));
}

void show_dark_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.show_dark(level, mode));
}

void the_world_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    // The stopped world lasts while the battle keeps its record; without one the holder goes.
    push_command(iface, node, iface.the_world([owner = system](std::shared_ptr<void> holder) {
        if (holder && owner && owner->field_effects.stop_the_world)
            owner->field_effects.stop_the_world->effect = std::move(holder);
    }));
}

// Gauges.

void show_dp_t::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.set_dp(dp, false));
}

void show_tp_t::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.set_tp(view_id(unit_id), tp, tp_max, flag));
}

void show_hp_t::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    if (party_flags & 1)
        push_command(iface, node, iface.set_pc_hp(hp, hp_max, false));
    else if (party_flags & 2)
        push_command(iface, node, iface.set_valet_hp(view_id(unit_id), hp, hp_max));
    push_command(iface, node, iface.set_footer_hp(view_id(unit_id), pinch, hp_max, hp));
}

void show_levelup_t::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    const std::int32_t id = view_id(unit_id);
    node_ptr chain = node;
    if (party_flags & 3) {
        const bool player = (party_flags & 1) != 0;
        chain = push_command(iface, chain, player ? iface.set_pc_level(level) : iface.set_valet_level(id, level));
        chain = push_command(iface, chain,
                             player ? iface.set_pc_hp(hp, hp_max, false) : iface.set_valet_hp(id, hp, hp_max));
        if (result > 0) chain = push_command(iface, chain, iface.pop_level(rect_of(area), id, popup));
    }
    push_command(iface, chain, iface.set_footer_hp(id, pinch, hp_max, hp));
}

void show_consumed_t::show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node)
{
    if (!std::isnan(hp)) push_command(iface, node, iface.set_pc_hp(hp, hp_max, false));
    if (mp != unset_int) push_command(iface, node, iface.set_pc_mp(mp, mp_max, false));
    if (tp != unset_int) push_command(iface, node, iface.set_tp(view_id(unit_id), tp, tp_max, false));
    if (!std::isnan(dp)) push_command(iface, node, iface.set_dp(std::int32_t(dp), false));
    if (reactions)
        push_command(iface, timelines.side.node_at(timing.at(4) + 0.25), iface.speak_voice(voices_of(*reactions), {}));
}

void add_valet_cockpit_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.add_valet(view_id(unit_id), kind_id, hp, hp_max));
}

// Texts, effects and sounds.

void footer_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.set_footer(view_id(unit_id), text.str(), 0, 0.0, 0.0));
}

void singly_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node,
                 iface.play_effect_info(singly_id, rect_of(from_area), view_id(to_unit), rect_of(to_area)));
}

void effect_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node,
                 iface.play_effect_on_cells(effect, rect_of(target.area), target.dir, {{INT_MIN, INT_MIN}}));
}

void shake_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.shake_screen(float(strength), duration));
}

void sound_so::show(iface_t& iface, timeline_pair_t&, const timing_t&, const node_ptr& node)
{
    push_command(iface, node, iface.play_se(name.str(), volume));
}

// ---- Records and the plain view ----

std::string show_alert_so::describe() const
{
    return line_t("show_alert").val("on", on).str();
}
std::string show_anacoustic_so::describe() const
{
    return line_t("show_anacoustic").val("on", on).str();
}
std::string show_poison_rain_so::describe() const
{
    return line_t("show_poison_rain").val("on", on).str();
}
std::string show_loss_so::describe() const
{
    return line_t("show_loss").val("on", on).str();
}
std::string show_dark_so::describe() const
{
    return line_t("show_dark").val("level", level).str();
}
std::string the_world_so::describe() const
{
    return line_t("the_world").str();
}
std::string show_dp_t::describe() const
{
    return line_t("show_dp").val("dp", dp).str();
}
std::string show_tp_t::describe() const
{
    return line_t("show_tp").id("unit", unit_id).val("tp", tp).str();
}
std::string show_consumed_t::describe() const
{
    return line_t("show_consumed").id("unit", unit_id).str();
}
std::string add_valet_cockpit_so::describe() const
{
    return line_t("add_valet_cockpit").id("unit", unit_id).str();
}
std::string footer_so::describe() const
{
    return line_t("footer").id("unit", unit_id).text(text).str();
}
std::string dead_to_hide_like_so::describe() const
{
    return line_t("dead_to_hide_like").id("unit", unit_id).str();
}
std::string singly_so::describe() const
{
    return line_t("singly").val("id", singly_id).id("to", to_unit).str();
}
std::string effect_so::describe() const
{
    return line_t("effect").val("id", effect).id("to", target.unit).str();
}
std::string shake_so::describe() const
{
    return line_t("shake").val("strength", strength).val("duration", duration).str();
}
std::string sound_so::describe() const
{
    return line_t("sound").text(name).val("volume", volume).str();
}

std::string show_levelup_t::describe() const
{
    return line_t("show_levelup").id("unit", unit_id).val("level", level).val("hp", hp).str();
}

std::string show_hp_t::describe() const
{
    return line_t("show_hp").id("unit", unit_id).val("hp", hp).val("max", hp_max).str();
}

} // namespace halvex::battle::act
