#include "battle/main/traps.h"

#include "base/random.h"
#include "base/seams.h"
#include "battle/act/record_line.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/executor/entries.h"
#include "battle/main/ask_box.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/system/interface.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

#include <cmath>
#include <utility>

namespace halvex::battle {

namespace {

// Log texts (group 2) and question texts (group 0).
constexpr int picked_up_avoided_text = 150, absorbed_text = 149, passed_text = 158, time_stop_text = 299;
constexpr int pit_question = 43, pit_caption = 44, default_caption = 15;
constexpr std::int32_t avoid_chance_config = 30;
constexpr std::int32_t passive_avoidance = 13, passive_absorb = 70;
constexpr std::int32_t voice_avoided = 13, voice_absorbed = 14;
constexpr std::int32_t fall_motion = 9;
constexpr double slow_delay_seconds = 0.8, drop_seconds = 0.5, pit_hang_seconds = 0.5;

class executor_trap_hooks_t final : public trap_hooks_t {
public:
    // The trap's skill is a use of the player's, marked with the trap's record: a trap that did
    // not go off settles its targets unhit, and the trap's key spares the use the block check.
    std::int32_t run_trap_action(act::order_list_t& orders, unit::ltrap_t& trap, const info::skillinf_t& skill,
                                 bool triggered, unit::unit_t& player) override
    {
        return logic::run_skill_use(orders, player, trap.id, trap.race, skill, triggered);
    }
    // The player's voices for the event, spoken with no replies.
    void speak(Interface::lane_t& node, unit::unit_t& player, std::int32_t event) override
    {
        const auto* system = battle_of(player);
        if (!system || !system->interface) return;
        node.push(system->interface->speak(*act::voices_of(player.reactions(event, 0)), {}));
    }
};
executor_trap_hooks_t executor_trap_hooks;
seams::slot_t<trap_hooks_t> trap_hooks(executor_trap_hooks);

struct trap_fields_t {
    std::int32_t kind = 0, effect = 0, hit = 0, place = 0;
    std::uint8_t flags = 0;
};

trap_fields_t fields_of(const unit::ltrap_t& trap)
{
    const info::unitinf_t* r = trap.race;
    if (!r) return {};
    return {lower_kind(trap), r->trap_effect(), r->trap_hit_effect(), r->trap_place_effect(), r->trap_flags()};
}

void play_sound(Interface::interface_t& iface, Interface::lane_t& node, const char* name)
{
    node.push(iface.play_se(name, 1.0f));
}

// Every line of a log text, markup stripped, its tags filled by `name`; none carries the
// announcement's first mark.
template <class Name> void append_lines(message_list_t& messages, int text_id, Name&& name)
{
    const int count = bt_text_count(text_id);
    for (int i = 0; i < count; ++i) {
        log_line_t line(bt_text_plain(text_id, i));
        name(line);
        messages.lines.push_back({line.to_string(), false});
    }
}

void append_plain(message_list_t& messages, int text_id)
{
    append_lines(messages, text_id, [](log_line_t&) {});
}

// Takes back the trap's own announcement: the lines up to and including the latest first mark.
void take_back_announcement(message_list_t& messages)
{
    auto& lines = messages.lines;
    while (!lines.empty()) {
        const bool first = lines.back().first;
        lines.pop_back();
        if (first) break;
    }
}

double passive13_sum(const unit::unit_t& unit)
{
    double sum = 0.0;
    for (const auto& [record, count] : unit.collect_passives(passive_avoidance))
        sum += double(float(count) * record->factor());
    return sum;
}

// The first carried item a passive-70 entry names absorbs the trap: one of it goes.
bool absorb_with_item(unit::unit_t& player, message_list_t& messages)
{
    data::inventory_t& bag = data::bag_items();
    for (const auto& [record, count] : player.collect_passives(passive_absorb)) {
        for (std::size_t i = 0; i < bag.items.size(); ++i) {
            const data::item_t& item = bag.items[i];
            if (item.id != record->target() || item.is_worn_fixed()) continue;
            // Named before it goes; by its item name, as the item ids lie outside the game-id
            // categories that name things.
            const data::item_t named = item;
            append_lines(messages, absorbed_text, [&named](log_line_t& line) { item_log_name(line, named); });
            if (!bag.erase(i, false)) {
                data::invalidate_inventory();
                player.reset_caches();
            }
            data::mark_inventory_stale(&bag);
            return true;
        }
    }
    return false;
}

} // namespace

std::int32_t lower_kind(const unit::lower_t& object)
{
    return object.race ? object.race->type() : 0;
}

bool time_stop_active(const system_t& system)
{
    return system.field_effects.stop_the_world != nullptr;
}

void set_trap_hooks(trap_hooks_t* h)
{
    trap_hooks.install("set_trap_hooks", h);
}

bool trap_goes_off(system_t& system, unit::unit_t& player)
{
    const double p = bt_config_get_real(avoid_chance_config, 0.0);
    const bool avoided = chance64(system.randoms.loop_random, p);
    double s = passive13_sum(player);
    for_each_unit(system, [&s](unit::unit_t& u) { s += passive13_sum(u); });
    if (s > 0.0) return !avoided || chance64(system.randoms.loop_random, s);
    if (s < 0.0) return !avoided && !chance64(system.randoms.loop_random, -s);
    return !avoided;
}

void leave_floor(const leave_request_t& request, Interface::lane_t& node)
{
    const auto main = request.main.lock();
    if (!main) return;
    auto& iface = *main->iface;
    if (request.pit && request.player_key != 0) {
        auto counter = std::make_shared<std::int32_t>(0);
        node.push(iface.set_motion(request.player_key, fall_motion, counter, nullptr));
        node.push(iface.release_later(counter));
    }
    data::battle_result_t& result = data::game_records().result.edit();
    if (result.result == -1) {
        result.result = 4;
        result.value = request.leave_value;
    }
    main->kill();
}

void pit_wait(system_t& system, std::int32_t player_key, Interface::lane_t& node, const std::weak_ptr<void>& box)
{
    if (player_key == 0) return;
    auto& iface = *system.interface;
    auto counter = std::make_shared<std::int32_t>(0);
    node.push(iface.set_motion(player_key, fall_motion, counter, nullptr));
    auto& c = iface.secondary_container;
    join_leaves(iface, c);
    if (const auto open = box.lock()) {
        c.push(iface.watch_token(open));
    } else {
        c.push(iface.wait_time(pit_hang_seconds));
    }
    c.push(iface.release_later(counter));
}

std::int32_t run_trap_skill(main_node_t& main, unit::ltrap_t& trap, unit::unit_t& player, message_list_t& messages,
                            bool triggered)
{
    const info::skillinf_t* skill = trap.race ? find_skillinf_by_key(trap.race->key()) : nullptr;
    if (!skill) return 0;
    act::order_list_t orders;
    const std::int32_t result = trap_hooks->run_trap_action(orders, trap, *skill, triggered, player);
    if (!orders.empty()) {
        messages.move_messages_to(orders);
        act::play_orders(orders, *main.iface, main.playback);
    }
    return result;
}

std::weak_ptr<void> ask_leave(main_node_t& main, Interface::lane_t& node, unit::ltrap_t& trap, unit::unit_t& player,
                              message_list_t& messages)
{
    const trap_fields_t t = fields_of(trap);
    const bool pit = t.effect == trap_pit || t.effect == trap_pit_skill;
    const std::uint32_t v = std::uint32_t(trap.no);
    data::set_signed_variable(22, t.effect == trap_pit_skill ? 1 : 0);
    const leave_request_t request{main.weak_self, trap.no, pit, player.id};
    system_t& system = *main.system;

    std::weak_ptr<void> box;
    if (pit) {
        const std::string question = format_one_string(bt_text_get(0, pit_question).str(), trap.display_name().str());
        const std::int32_t key = player.id;
        system_t* s = &system;
        box = ask_with_hooks(
            system, join_leaves(*main.iface, main.iface->secondary_container), question,
            bt_text_get(0, pit_caption).str(),
            [request, s](const Interface::node_ptr&) { leave_floor(request, s->interface->secondary_container); },
            [s, key](const Interface::node_ptr&, std::weak_ptr<void> open) {
                pit_wait(*s, key, s->interface->secondary_container, open);
            });
    } else {
        int question = 35, caption = 36, log = 176;
        if (v == leave_retreat) {
            question = 39, caption = 40, log = 216;
        } else if (v == leave_exit || v == leave_exit2) {
            question = 37, caption = 38, log = 177;
        }
        std::string caption_text = bt_text_get(0, caption).str();
        if (caption_text.empty()) caption_text = bt_text_get(0, default_caption).str();
        system_t* s = &system;
        box = query_box(system, bt_text_get(0, question).str(), caption_text, [request, s](bool yes) {
            if (!yes) return;
            auto& iface = *s->interface;
            join_leaves(iface, iface.secondary_container);
            leave_floor(request, iface.secondary_container);
        });
        if (!box.expired()) append_plain(messages, log);
    }
    if (box.expired()) {
        leave_floor(request, node);
        return box;
    }
    main.blocking_nodes.push_back(box);
    if (!main.open_log_request) play_sound(*main.iface, main.iface->secondary_container, "se001");
    return box;
}

lower_result_t trigger_trap(main_node_t& main, unit::ltrap_t& trap, unit::unit_t& player, message_list_t& messages,
                            bool passed_over)
{
    const trap_fields_t t = fields_of(trap);
    if (t.effect == trap_inert) return {};
    system_t& system = *main.system;
    Interface::interface_t& iface = *main.iface;
    if (time_stop_active(system) && t.kind != 3) {
        play_sound(iface, iface.secondary_container, "se001");
        const std::int32_t race = trap.race ? trap.race->key() : 0;
        append_lines(messages, time_stop_text, [race](log_line_t& line) { line.add_race_name(race); });
        return {false, -1, {}, &iface.secondary_container};
    }

    bool triggered = true;
    std::int32_t effect = t.effect, hit = t.hit, place = t.place, voice = 0;
    double delay = 0.0;
    if (t.kind == 4) {
        if (passed_over) {
            triggered = false;
            effect = hit = place = 0;
            take_back_announcement(messages);
            append_lines(messages, passed_text, [&trap](log_line_t& line) { lower_log_name(line, trap); });
        } else if (!trap_goes_off(system, player)) {
            triggered = false;
            effect = hit = place = 0;
            voice = voice_avoided;
            append_plain(messages, picked_up_avoided_text);
        } else if (absorb_with_item(player, messages)) {
            triggered = false;
            effect = 0;
            voice = voice_absorbed;
        }
    }
    if ((effect == trap_exit || effect == trap_pit || effect == trap_pit_skill) && (t.flags & trap_slow)) {
        delay = slow_delay_seconds;
        voice = voice_avoided;
    }

    Interface::lane_t& node = iface.secondary_container;
    // The hit's presentation plays on the player ahead of what follows it in the container.
    if (hit != 0) node.push(iface.trap_hit(hit, player.id));
    if (voice != 0) trap_hooks->speak(node, player, voice);
    if (place != 0) {
        auto counter = std::make_shared<std::int32_t>(0);
        iface.primary_container.push(iface.watch_token(counter));
        node.push(iface.play_single_effect(place, player.id));
        node.push(iface.wait_time(delay));
        node.push(iface.release_later(counter));
    }
    if (t.flags & trap_vanishes) {
        node.push(iface.remove_actor(trap.id));
        const auto keep = trap.shared_from_this();
        system.lowers.remove(trap.id);
        system.lowers.touch();
    } else if (t.flags & trap_reveals) {
        trap.ext = false;
        node.push(iface.fade_in(trap.id, true));
    }

    lower_result_t result{false, -1, {}, &node};
    if (effect == trap_skill && run_trap_skill(main, trap, player, messages, triggered) < 0) result.stop = true;
    if (effect == trap_pit_skill) run_trap_skill(main, trap, player, messages, triggered);
    if (effect == trap_exit || effect == trap_pit || effect == trap_pit_skill) {
        if (effect != trap_exit) {
            node.push(iface.stop_follow());
            play_sound(iface, node, "sc183");
            node.push(iface.drop(player.id, drop_seconds));
        }
        result.question = ask_leave(main, node, trap, player, messages);
    }
    return result;
}

} // namespace halvex::battle
