#include "battle/act/playback.h"

#include "battle/act/action.h"
#include "battle/act/orders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <utility>

namespace halvex::battle::act {

namespace {
// One transcript line: a name, then "key=value" pairs.
class line_t {
public:
    explicit line_t(const char* name) { out_ << name; }
    line_t& id(const char* key, unit_id_t v)
    {
        out_ << ' ' << key << "=0x" << std::hex << std::uppercase << v << std::dec << std::nouppercase;
        return *this;
    }
    template <class V> line_t& val(const char* key, const V& v)
    {
        out_ << ' ' << key << '=' << v;
        return *this;
    }
    line_t& flag(const char* key, bool v)
    {
        if (v) out_ << ' ' << key;
        return *this;
    }
    line_t& cell(std::int32_t x, std::int32_t y)
    {
        out_ << " at=" << x << ',' << y;
        return *this;
    }
    line_t& area(const char* key, const area_t& a)
    {
        out_ << ' ' << key << '=' << a[0] << ',' << a[1] << ',' << a[2] << ',' << a[3];
        return *this;
    }
    line_t& text(const text_t& t)
    {
        out_ << " \"" << t.view() << '"';
        return *this;
    }
    std::string str() const { return out_.str(); }

private:
    std::ostringstream out_;
};

std::string seconds(double t)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << t;
    return out.str();
}

std::int32_t view_id(unit_id_t id)
{
    return std::int32_t(id);
}

// The unit's actor stands on the cell at once, turned to the direction (any other value keeps
// its facing), once it has shown what it still shows; place_unit moves the view's unit too.
void place_actor(Interface::interface_t& iface, unit_id_t id, std::int32_t x, std::int32_t y, std::int32_t dir)
{
    Interface::unit_steps_t* steps = iface.steps;
    if (!steps) return;
    steps->chain(view_id(id), steps->set_facing(view_id(id), std::uint32_t(dir)));
    steps->chain(view_id(id), iface.fly(view_id(id), x, y, 0.0));
}

void place_unit(Interface::interface_t& iface, unit_id_t id, std::int32_t x, std::int32_t y, std::int32_t dir)
{
    iface.actors.move(view_id(id), x, y);
    if (dir >= 0 && dir < 8) iface.actors.turn(view_id(id), dir);
    place_actor(iface, id, x, y, dir);
}

// The unit's actor leaves the map once it has shown what it still shows; remove_unit takes the
// unit off the view too.
void remove_actor(Interface::interface_t& iface, unit_id_t id)
{
    if (Interface::unit_steps_t* steps = iface.steps) steps->chain(view_id(id), steps->remove_unit(view_id(id)));
}

void remove_unit(Interface::interface_t& iface, unit_id_t id)
{
    iface.actors.remove(view_id(id));
    remove_actor(iface, id);
}
} // namespace

void play_context_t::record(std::string line)
{
    transcript.push_back(std::move(line));
}

void play_context_t::schedule(double start, std::string line, std::function<void()> apply)
{
    scheduled_.push_back({start, std::move(line), std::move(apply)});
}

void play_context_t::flush_schedule()
{
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const scheduled_t& a, const scheduled_t& b) { return a.start < b.start; });
    for (auto& s : scheduled_) {
        record("  t=" + seconds(s.start) + ' ' + s.line);
        if (s.apply) s.apply();
    }
    scheduled_.clear();
}

timing_t standin_timing()
{
    timing_t t;
    for (std::size_t k = 0; k < t.entry.size(); ++k)
        t.entry[k] = double(k + 1) / 10.0;
    return t;
}

std::vector<std::string> play_orders(const order_list_t& orders, Interface::interface_t& iface, playback_state_t& state)
{
    play_context_t context(iface, state);
    for (const auto& order : orders)
        if (order) order->play(context);
    return std::move(context.transcript);
}

// ---- Busiable orders ----

void action_t::play(play_context_t& ctx)
{
    ctx.record(line_t("action")
                   .id("user", user.unit_id)
                   .id("skill", unit_id_t(skill.key()))
                   .val("subjects", subjects.size())
                   .val("suborders", suborders.size())
                   .str());
    timing_t timing = standin_timing();
    timing.context = &ctx;
    const node_ptr node = ctx.iface->primary_container.push(ctx.iface->command("action"));
    for (const auto& s : suborders)
        if (s) s->play(*ctx.iface, node, timing);
    ctx.flush_schedule();
    // The HP each unit ends the action with, the user's (a counter's blows) after its targets'.
    const auto show_hp = [&](const unit_t& shown) {
        if (!shown.hp_ex || std::isnan(shown.hp_ex->value_first)) return;
        const hp_ex_t& hp = *shown.hp_ex;
        ctx.record(line_t("  hp")
                       .id("target", shown.unit_id)
                       .val("hp", hp.value_last)
                       .val("max", hp.value_ref)
                       .val("shows", hp.shown())
                       .flag("down", shown.defeat_mark != 0)
                       .str());
        ctx.iface->actors.set_hp(view_id(shown.unit_id), hp.value_last, hp.value_ref);
    };
    for (const subject_t& subject : subjects)
        show_hp(subject);
    show_hp(user);
    // The units the action moved (a warp, a knock-back, a dash) stand on their end cells.
    const auto show_end_cell = [&](const unit_t& shown) {
        if (shown.area2 == unset_area || shown.area2 == shown.area || shown.area2[0] == INT_MIN) return;
        place_unit(*ctx.iface, shown.unit_id, shown.area2[0], shown.area2[1], -1);
    };
    for (const subject_t& subject : subjects)
        show_end_cell(subject);
    show_end_cell(user);
    // The units it felled or took off the floor (a capture, a valet taken back) leave the map
    // once they have shown what they still show.
    const auto show_fall = [&](const unit_t& shown) {
        if (shown.defeat_mark != 0 || shown.removal_kind > 0) remove_actor(*ctx.iface, shown.unit_id);
    };
    for (const subject_t& subject : subjects)
        show_fall(subject);
    show_fall(user);
}

double step_seconds(const move_t& step, playback_state_t& state)
{
    constexpr double shared_pace = 0.25;
    const bool diagonal = (step.dir & 1) != 0;
    double s = shared_pace;
    if (!std::isnan(step.step_time)) {
        // The unit's own time covers the whole step, whatever its length.
        s = diagonal ? step.step_time / std::numbers::sqrt2 : step.step_time;
    } else {
        if (!step.player && state.player_step_kind != 0 && (state.player_step_kind > 0) != diagonal)
            s = diagonal ? shared_pace / std::numbers::sqrt2 : shared_pace * std::numbers::sqrt2;
        if (step.mode == 1) s *= 0.49;
        if (step.mode == 2) s *= 0.3233333333333333;
    }
    if (step.player)
        state.player_step_kind = diagonal ? 1 : -1;
    else
        s *= 0.9999; // followers finish a hair before the player
    return s;
}

void move_t::play(play_context_t& ctx)
{
    ++ctx.state->move_pacing;
    ctx.record(line_t("move").id("unit", unit).cell(x, y).val("dir", dir).val("pace", ctx.state->move_pacing).str());
    ctx.iface->actors.move(view_id(unit), x, y);
    ctx.iface->actors.turn(view_id(unit), dir);
    const double s = step_seconds(*this, *ctx.state);
    // The actor walks behind what it still shows; the player's camera follows it.
    Interface::unit_steps_t* steps = ctx.iface->steps;
    if (!steps) return;
    if (value != 0) steps->chain(view_id(unit), steps->follow_unit(value));
    steps->chain(view_id(unit), steps->set_facing(view_id(unit), std::uint32_t(dir)));
    steps->chain(view_id(unit), ctx.iface->run(view_id(unit), x, y, s));
}

void still_t::play(play_context_t& ctx)
{
    ctx.record(line_t("still").id("unit", unit).val("dir", value).str());
    if (value == -1) return;
    ctx.iface->actors.turn(view_id(unit), value);
    if (Interface::unit_steps_t* steps = ctx.iface->steps)
        steps->chain(view_id(unit), steps->set_facing(view_id(unit), std::uint32_t(value)));
}

// ---- Toppable orders ----

#define HALVEX_RECORDED(cls, build)                                                                                    \
    node_ptr cls::play_on(iface_t& iface, const node_ptr& node)                                                        \
    {                                                                                                                  \
        (void)iface;                                                                                                   \
        context->record(build.str());                                                                                  \
        return node;                                                                                                   \
    }

HALVEX_RECORDED(on_enemy_t, line_t("on_enemy").flag("pending", context->pending))
HALVEX_RECORDED(discard_t, line_t("discard").val("objects", objects.size()))
HALVEX_RECORDED(waited_discard_t, line_t("waited_discard").val("objects", objects.size()).val("delay", delay))
HALVEX_RECORDED(hide_t, line_t("hide").id("unit", unit_id).val("mode", mode))
HALVEX_RECORDED(show_t, line_t("show").id("unit", unit_id).val("mode", mode))
HALVEX_RECORDED(hides_t, line_t("hides").val("actors", hides.size()))
HALVEX_RECORDED(scope_t, line_t("scope").val("value", value))
HALVEX_RECORDED(marker_t, line_t("marker").val("ids", ids.size()))
HALVEX_RECORDED(marker_blind_t, line_t("marker_blind").flag("single", single))
HALVEX_RECORDED(upd_marker_t, line_t("upd_marker").val("value", value).flag("show", show_flag))
HALVEX_RECORDED(dead_anime_t, line_t("dead_anime").id("target", target).val("delay", delay))
HALVEX_RECORDED(modify_actor_t, line_t("modify_actor").id("unit", unit_id).val("kind", kind_id).flag("quiet", quiet))
HALVEX_RECORDED(change_aura_t, line_t("change_aura").id("target", target).val("kind", kind).val("value", value))
HALVEX_RECORDED(flash_unit_t, line_t("flash_unit").id("target", target))
HALVEX_RECORDED(change_tp_t, line_t("change_tp").id("target", target).val("tp", tp).val("max", tp_max))
HALVEX_RECORDED(change_dp_t, line_t("change_dp").val("dp", dp))
HALVEX_RECORDED(change_valet_turn_t, line_t("change_valet_turn").val("turn_a", turn_a).val("turn_b", turn_b))
HALVEX_RECORDED(add_valet_cockpit_t, line_t("add_valet_cockpit").id("unit", unit_id).val("hp", hp))
HALVEX_RECORDED(footer_t, line_t("footer").id("target", target).text(text))
HALVEX_RECORDED(se_speak_t, line_t("se_speak").id("target", target).text(se).val("reactions", reactions.size()))
HALVEX_RECORDED(speak_t, line_t("speak").id("unit", unit).val("reactions", reactions ? reactions->size() : 0))
HALVEX_RECORDED(singly_od, line_t("singly").val("id", singly_id).id("to", to_unit).val("delay", delay))
HALVEX_RECORDED(pop_item_t, line_t("pop_item").val("item", item).cell(x, y))
HALVEX_RECORDED(show_alert_t, line_t("show_alert").val("on", on))
HALVEX_RECORDED(show_anacoustic_t, line_t("show_anacoustic").val("on", on))
HALVEX_RECORDED(restore_the_world_t, line_t("restore_the_world"))
HALVEX_RECORDED(show_loss_t, line_t("show_loss").val("on", on))
HALVEX_RECORDED(show_poison_rain_t, line_t("show_poison_rain").val("on", on))
HALVEX_RECORDED(show_dark_t, line_t("show_dark").val("level", level).val("mode", mode))
HALVEX_RECORDED(pop_hp_t, line_t("pop_hp").id("target", target).val("shows", value.shown()).flag("loss", loss))
#undef HALVEX_RECORDED

// The defeated unit's actor vanishes once it has shown what it still shows.
node_ptr dead_to_hide_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("dead_to_hide").id("target", target).val("kind", kind_id).str());
    remove_actor(iface, target);
    return node;
}

node_ptr dead_to_hide_like_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("dead_to_hide_like").id("target", target).val("kind", kind_id).str());
    remove_actor(iface, target);
    return node;
}

node_ptr add_unit_actor_t::play_on(iface_t& iface, const node_ptr& node)
{
    const auto u = unit_ref.lock();
    if (!u) {
        context->record(line_t("add_unit_actor").id("unit", unit).val("gone", 1).str());
        return node;
    }
    context->record(line_t("add_unit_actor").id("unit", unit_id_t(u->id)).cell(x, y).val("dir", dir).str());
    Interface::actor_view_unit_t shown;
    shown.unit_id = u->id;
    shown.x = x;
    shown.z = y;
    shown.dir = dir;
    shown.hp = u->hp_clamped();
    shown.max_hp = u->max_hp();
    shown.is_player = (u->flags & 1) != 0;
    iface.actors.place(shown);
    place_actor(iface, unit_id_t(u->id), x, y, dir);
    return node;
}

node_ptr del_unit_actor_t::play_on(iface_t& iface, const node_ptr& node)
{
    const unit_id_t who = target ? target : unit;
    context->record(line_t("del_unit_actor").id("target", who).val("fade", fade_time).str());
    remove_unit(iface, who);
    return node;
}

node_ptr end_hug_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("end_hug").id("target", target).cell(x, y).val("dir", dir).str());
    place_unit(iface, target, x, y, dir);
    return node;
}

node_ptr mirror_t::play_on(iface_t& iface, const node_ptr& node)
{
    (void)iface;
    context->reflection = target;
    context->record(line_t("mirror").id("target", target).str());
    return node;
}

node_ptr change_hp_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("change_hp")
                        .id("target", target)
                        .val("hp", value.value_last)
                        .val("max", value.value_ref)
                        .val("shows", value.shown())
                        .flag("popup", popup && value.shown() != 0)
                        .str());
    iface.actors.set_hp(view_id(target), value.value_last, value.value_ref);
    return node;
}

node_ptr change_lv_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("change_lv").id("target", target).val("level", level).val("hp", hp).str());
    iface.actors.set_hp(view_id(target), hp, hp_max);
    return node;
}

node_ptr actor_condition_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("actor_condition").id("target", target).val("ids", ids.size()).str());
    iface.actors.set_conditions(view_id(target), ids);
    return node;
}

node_ptr log_t::play_on(iface_t& iface, const node_ptr& node)
{
    context->record(line_t("log").val("seq", sequence).text(text).str());
    iface.actors.add_log_line(text.str());
    return node;
}

// ---- Suborders ----

void scheduled_so::play(iface_t& iface, const node_ptr& node, const timing_t& timing)
{
    const double at = start(timing);
    push_wait_time(iface, node, at);
    if (timing.context) timing.context->schedule(at, describe(), [this, &iface] { apply(iface); });
}

void show_valet_turn_t::play(iface_t& iface, const node_ptr& node, const timing_t& timing)
{
    (void)iface;
    (void)node;
    (void)timing;
}

void hide_marker_t::play(iface_t& iface, const node_ptr& node, const timing_t& timing)
{
    if (!ref.expired()) scheduled_so::play(iface, node, timing);
}

double update_marker_t::start(const timing_t& t) const
{
    return t.at(2) + (std::isnan(delay) ? 0.0 : delay);
}

void show_log_t<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    if (!t.context) return;
    t.context->schedule(t.start_of_timing(timing),
                        line_t("log").val("timing", timing).val("seq", sequence).text(text).str(),
                        [this, &iface] { iface.actors.add_log_line(text.str()); });
}

void discard_object_t<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    (void)iface;
    if (t.context) t.context->schedule(t.start_of_timing(timing), line_t("discard_object").val("timing", timing).str());
}

void discard_objects_t<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    (void)iface;
    if (t.context)
        t.context->schedule(t.start_of_timing(timing),
                            line_t("discard_objects").val("timing", timing).val("objects", objects.size()).str());
}

void burn_item_t<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    (void)iface;
    if (t.context)
        t.context->schedule(t.start_of_timing(timing), line_t("burn_item").id("owner", owner).val("item", item).str());
}

void hides_so<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    (void)iface;
    if (t.context)
        t.context->schedule(t.start_of_timing(timing),
                            line_t("hides").val("actors", hides.size()).val("mode", mode).str());
}

void shows_so<0>::play_at(iface_t& iface, const node_ptr&, const timing_t& t)
{
    (void)iface;
    if (t.context)
        t.context->schedule(t.start_of_timing(timing),
                            line_t("shows").val("actors", hides.size()).val("mode", mode).str());
}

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
std::string actor_condition_so::describe() const
{
    return line_t("actor_condition").id("unit", unit_id).val("ids", ids.size()).str();
}
void actor_condition_so::apply(iface_t& iface) const
{
    iface.actors.set_conditions(view_id(unit_id), ids);
}
std::string change_aura_so::describe() const
{
    return line_t("change_aura").id("unit", unit_id).val("kind", kind).val("value", value).str();
}
std::string modify_actor_s::describe() const
{
    return line_t("modify_actor").id("unit", unit_id).val("kind", kind_id).str();
}
std::string footer_so::describe() const
{
    return line_t("footer").id("unit", unit_id).text(text).str();
}
std::string dead_to_hide_like_so::describe() const
{
    return line_t("dead_to_hide_like").id("unit", unit_id).str();
}
std::string hide_actor_t::describe() const
{
    return line_t("hide_actor").id("unit", unit_id).str();
}
std::string ignite_actor_t::describe() const
{
    return line_t("ignite_actor").id("unit", unit_id).str();
}
std::string begin_hug_so::describe() const
{
    return line_t("begin_hug").id("unit", unit_id).id("partner", partner).str();
}
std::string scope_so::describe() const
{
    return line_t("scope").val("value", value).str();
}
std::string marker_so::describe() const
{
    return line_t("marker").val("ids", ids.size()).str();
}
std::string marker_blind_so::describe() const
{
    return line_t("marker_blind").flag("single", single).str();
}
std::string hide_marker_t::describe() const
{
    return line_t("hide_marker").id("unit", unit_id).str();
}
std::string update_marker_t::describe() const
{
    return line_t("update_marker").val("value", value).str();
}
std::string update_detect_so::describe() const
{
    return line_t("update_detect").val("value", value).str();
}
std::string reset_marker_t::describe() const
{
    return line_t("reset_marker").val("value", value).str();
}
std::string touch_ladar_so::describe() const
{
    return line_t("touch_ladar").val("cells", cells.size()).str();
}
std::string drop_items_t::describe() const
{
    line_t line("drop_items");
    line.val("drops", drops.size());
    for (const drop_entry_t& drop : drops)
        line.id("item", drop.unit_id);
    return line.str();
}
std::string combine_t::describe() const
{
    return line_t("combine").id("partner", partner_id).id("target", target_id).str();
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
void show_levelup_t::apply(iface_t& iface) const
{
    iface.actors.set_hp(view_id(unit_id), hp, hp_max);
}

std::string show_hp_t::describe() const
{
    return line_t("show_hp").id("unit", unit_id).val("hp", hp).val("max", hp_max).str();
}
void show_hp_t::apply(iface_t& iface) const
{
    iface.actors.set_hp(view_id(unit_id), hp, hp_max);
}

std::string erase_actor_t::describe() const
{
    return line_t("erase_actor").id("unit", unit_id).val("fade", fade_time).str();
}
void erase_actor_t::apply(iface_t& iface) const
{
    remove_unit(iface, unit_id);
}

std::string erase_actors_t::describe() const
{
    return line_t("erase_actors").val("actors", ids.size()).str();
}
void erase_actors_t::apply(iface_t& iface) const
{
    for (const unit_id_t id : ids)
        remove_unit(iface, id);
}

std::string move_actor_t::describe() const
{
    return line_t("move_actor").id("unit", actor_unit).cell(x, y).val("dir", dir).str();
}
std::string dash_actor_t::describe() const
{
    return line_t("dash_actor").id("unit", actor_unit).cell(x, y).val("dir", dir).str();
}
void move_actor_t::apply(iface_t& iface) const
{
    place_unit(iface, actor_unit, x, y, dir);
}

std::string add_actor_t::describe() const
{
    return line_t("add_actor").id("unit", unit_id_t(unit_id)).cell(x, y).val("dir", dir).val("style", style).str();
}
void add_actor_t::apply(iface_t& iface) const
{
    Interface::actor_view_unit_t shown;
    shown.unit_id = unit_id;
    shown.x = x;
    shown.z = y;
    shown.dir = dir;
    shown.hp = hp;
    shown.max_hp = hp_max;
    if (const auto u = unit_ref.lock()) shown.is_player = (u->flags & 1) != 0;
    iface.actors.place(shown);
    place_actor(iface, unit_id_t(unit_id), x, y, dir);
}

std::string end_hug_so::describe() const
{
    return line_t("end_hug").id("unit", unit_id).cell(x, y).val("dir", dir).str();
}
void end_hug_so::apply(iface_t& iface) const
{
    place_unit(iface, unit_id, x, y, dir);
}

} // namespace halvex::battle::act
