#include "battle/main/floor_step.h"

#include "app/settings.h"
#include "base/seams.h"
#include "battle/act/markers.h"
#include "battle/act/playback.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/logic/targeting/usability.h"
#include "battle/main/bounded_sort.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace halvex::battle {

namespace {

constexpr int picked_up_text = 15, slowed_text = 159, bound_text = 160;
constexpr std::int32_t passive_repeat = 28;
// Bit 6 of an item kind's byte 68: taking it changes what the bag's caches hold.

class default_step_hooks_t final : public floor_step_hooks_t {
public:
    void controller_step(act::order_list_t&) override {}
    void passive144(system_t& system, data::item_t& item) override { name_by_passive144(system, item); }
    void age_recent_entries() override {}
};
default_step_hooks_t default_step_hooks;
seams::slot_t<floor_step_hooks_t> step_hooks(default_step_hooks);

using gathered_t = std::vector<std::pair<std::shared_ptr<unit::lower_t>, bool>>;

// Advances `after_step` at the end of a step that meant to, even when the step throws.
class advance_guard_t {
public:
    explicit advance_guard_t(std::int32_t& step) : step_(step), advance(step < 4) {}
    ~advance_guard_t()
    {
        if (advance) ++step_;
    }
    advance_guard_t(const advance_guard_t&) = delete;
    advance_guard_t& operator=(const advance_guard_t&) = delete;

private:
    std::int32_t& step_;

public:
    bool advance;
};

stratum::grid_rect_t grid_rect(const unit::rect_t& r)
{
    return {r[0], r[1], r[2], r[3]};
}

float axis_or_nan(std::int32_t v)
{
    return v == INT_MIN ? stratum::nan_f : float(v);
}

float distance_from(const unit::lower_t& object, stratum::float_point_t centre)
{
    const unit::rect_t r = object.area();
    const float dx = axis_or_nan(r[0]) - centre.x, dz = axis_or_nan(r[1]) - centre.z;
    return std::sqrt(dx * dx + dz * dz);
}

void refresh_markers(Interface::interface_t& iface)
{
    iface.secondary_container.push(iface.update_markers(false));
}

// Into the bag, as a pick-up takes it: an owned worn piece or an item the bag refuses stays
// out. The position where it went, none when it was not taken.
std::optional<std::size_t> take_into_bag(system_t& system, const data::item_t& item)
{
    if (item.is_equipment() && item.owner() != 0) return std::nullopt;
    data::inventory_t& bag = data::bag_items();
    if (bag.can_add(item) != data::check_ok) return std::nullopt;
    const std::size_t at = bag.add(item);
    if (at >= bag.items.size()) return std::nullopt;
    data::mark_inventory_stale(&bag);
    step_hooks->passive144(system, bag.items[at]);
    if (item.info && (item.info->item_flags() & info::unitinf_t::carried_passives_bit)) data::invalidate_inventory();
    return at;
}

std::shared_ptr<main_t::lowers_t> make_lowers(const gathered_t& list)
{
    auto lowers = std::make_shared<main_t::lowers_t>();
    for (const auto& [object, stopped] : list)
        if (object) lowers->entries.push_back({object, stopped});
    std::erase_if(lowers->entries, [](const main_t::lowers_t::entry_t& e) { return e.object.expired(); });
    // Largest kind first: traps (3 to 5) come after the items (6 to 11).
    sort_in_range(lowers->entries.begin(), lowers->entries.end(), [](const auto& a, const auto& b) {
        const auto la = a.object.lock(), lb = b.object.lock();
        return (la ? lower_kind(*la) : 0) > (lb ? lower_kind(*lb) : 0);
    });
    return lowers;
}

void gather(main_node_t& main)
{
    system_t& system = *main.system;
    refresh_markers(*main.iface);
    const auto player = system.player_unit();
    if (!player) {
        main.walk_trail.clear();
        return;
    }
    const unit::rect_t area = player->area();
    const std::int32_t cell = stratum::cell_index({area[0], area[1]});
    std::int32_t& checked = main.player_check_cell;
    if (cell != checked) {
        checked = cell;
        std::erase_if(main.walk_trail, [&area](const main_t::trail_step_t& s) { return s.rect == area; });
        main.walk_trail.push_back({area, true});
    }
    gathered_t list;
    for (const main_t::trail_step_t& step : main.walk_trail) {
        lower_index_t::objects_t objects;
        system.lowers.collect_in_rect(step.rect, objects);
        for (auto& object : objects)
            list.emplace_back(std::move(object), step.flag);
    }
    main.walk_trail.clear();
    if (list.empty()) return;
    sort_by_distance(list, stratum::rect_center(grid_rect(area)));
    list.erase(std::unique(list.begin(), list.end()), list.end());
    main.lowers = make_lowers(list);
    if (main.lowers->entries.empty()) main.lowers.reset();
}

bool skipped(const system_t& system, const unit::lower_t& object)
{
    if (has_ignore_mark(object)) return true;
    return dynamic_cast<const unit::ltrap_t*>(&object) && lower_kind(object) != 3 && time_stop_active(system);
}

// Handles the next live object of `lowers`; false when none was left to handle.
bool handle_next(main_node_t& main, inputter::state_t&)
{
    system_t& system = *main.system;
    auto& entries = main.lowers->entries;
    const auto player = system.player_unit();
    if (!player) {
        entries.clear();
        return false;
    }
    while (!entries.empty()) {
        const main_t::lowers_t::entry_t entry = entries.front();
        entries.erase(entries.begin());
        const auto object = entry.object.lock();
        if (!object || skipped(system, *object)) continue;

        message_list_t messages = make_message_list(system);
        messages.add_object_lines(*object);
        lower_result_t result;
        if (auto* item = dynamic_cast<unit::litem_t*>(object.get())) {
            if (entry.stopped && !app::top_binding_pressed()) result = pick_up_item(main, *item, *player, messages);
        } else if (auto* trap = dynamic_cast<unit::ltrap_t*>(object.get())) {
            const int kind = lower_kind(*trap);
            if (entry.stopped || kind == 4 || kind == 5)
                result = trigger_trap(main, *trap, *player, messages, !entry.stopped);
        }
        Interface::lane_t& node = messages.flush_messages_into(result.node, result.question.expired() ? 0.0 : 1.0);
        messages.pause_after_messages(node);
        if (result.stop) {
            entries.clear();
            main.after_step = 0;
        }
        return true;
    }
    return false;
}

void push_block_line(main_node_t& main, unit::unit_t& player, int text_id)
{
    log_line_t line(bt_text_plain(text_id, 0));
    unit_log_name(line, player);
    auto& iface = *main.iface;
    iface.secondary_container.push(iface.dynamic_log(battle_event_serial, line.to_string().str()));
}

} // namespace

void set_floor_step_hooks(floor_step_hooks_t* h)
{
    step_hooks.install("set_floor_step_hooks", h);
}

void sort_by_distance(gathered_t& list, stratum::float_point_t centre)
{
    // NaN distances go last, so the order stays strict and weak.
    sort_in_range(list.begin(), list.end(), [centre](const auto& a, const auto& b) {
        const float da = distance_from(*a.first, centre), db = distance_from(*b.first, centre);
        if (std::isnan(da) || std::isnan(db)) return !std::isnan(da) && std::isnan(db);
        return db < da;
    });
}

bool floor_object_step(main_node_t& main, inputter::state_t& state)
{
    ++decision_serial;
    system_t& system = *main.system;
    advance_guard_t guard(main.after_step);
    switch (main.after_step) {
    case 0: gather(main); break;
    case 1:
        if (main.lowers && handle_next(main, state)) guard.advance = false;
        if (main.lowers && main.lowers->entries.empty()) main.lowers.reset();
        break;
    case 2: {
        end_player_step(main, state);
        if (main.lowers) break;
        const bool caught_up =
            main.turn_stamp && (*main.turn_stamp)[0] == system.turns.pc && (*main.turn_stamp)[1] == system.turns.en;
        if (!caught_up && !main.is_busy()) break;
        ++main.after_step;
        [[fallthrough]];
    }
    case 3:
        auto_checkpoint(false, true, false);
        refresh_markers(*main.iface);
        break;
    default: break;
    }
    return main.lowers != nullptr;
}

void end_player_step(main_node_t& main, inputter::state_t& state)
{
    system_t& system = *main.system;
    const auto player = system.player_unit();
    auto* pc = dynamic_cast<unit::player_unit_t*>(player.get());
    const bool dash = pc && pc->dash_flag();
    if (std::uint32_t(system.turns.pc) > std::uint32_t(system.turns.en)) {
        if (player) main.commit_pass_discard(*player, dash, state, true);
        return;
    }
    if (main.turn_stamp) *main.turn_stamp = {system.turns.pc, system.turns.en};
    step_hooks->age_recent_entries();
    {
        act::order_list_t orders;
        step_hooks->controller_step(orders);
        if (!orders.empty()) act::play_orders(orders, *main.iface, main.playback);
    }
    if (!player) return;
    namespace why = logic::block_reason;
    const std::int32_t reason = logic::act_block_reason(*player);
    const std::int32_t repeat = player->slow_turn();
    bool pass = false;
    if (repeat == 0 && player->passive_28_state() != 0) {
        pass = reason != why::none;
    } else {
        if (reason == why::sealed_bound || reason == why::sealed_both) push_block_line(main, *player, bound_text);
        if (reason == why::sealed_slowed || reason == why::sealed_both) push_block_line(main, *player, slowed_text);
        pass = reason != why::none || (repeat != 0 && !dash);
    }
    if (pass) main.commit_pass_discard(*player, dash, state, false);
}

lower_result_t pick_up_item(main_node_t& main, unit::litem_t& item, unit::unit_t&, message_list_t& messages)
{
    const std::optional<std::size_t> at = take_into_bag(*main.system, item.item);
    if (!at) return {};
    auto& iface = *main.iface;
    auto& node = iface.secondary_container;
    node.push(iface.remove_actor(item.id));
    const auto keep = item.shared_from_this();
    main.system->lowers.remove(item.id);
    node.push(iface.play_se("sb050", 1.0f));

    messages.lines.clear();
    const int count = bt_text_count(picked_up_text);
    for (int i = 0; i < count; ++i) {
        log_line_t line(bt_text_plain(picked_up_text, i));
        lower_log_name(line, item);
        messages.lines.push_back({line.to_string(), false});
    }
    return {false, std::int32_t(*at), {}, &node};
}

pick_up_items_t pick_up_items_at(system_t& system, unit::unit_t& unit)
{
    std::vector<std::shared_ptr<unit::litem_t>> items;
    bool blocked = false;
    system.lowers.any_in_rect_if(unit.area(), pick_up_filter(items, blocked));
    if (blocked) return {{}, {}, true};
    const auto main = std::dynamic_pointer_cast<main_node_t>(system.main.lock());
    if (!main) return {{}, {}, true};
    const unit::rect_t area = unit.area();
    const std::int32_t cell = stratum::cell_index({area[0], area[1]});
    std::int32_t& checked = main->player_check_cell;
    if (items.empty() || cell == checked) return {};
    checked = cell;
    pick_up_items_t out;
    if (app::top_binding_pressed()) {
        out.left = std::move(items);
        return out;
    }
    for (auto& item : items) {
        if (take_into_bag(system, item->item)) {
            system.lowers.remove(item->id);
            out.taken.push_back(std::move(item));
        } else {
            out.left.push_back(std::move(item));
        }
    }
    return out;
}

bool pop_items_under(unit::unit_t& player, act::order_list_t& orders)
{
    auto* system = battle_of(player);
    if (!system) return false;
    return logic::emit_pop_item(orders, player, [system](unit::unit_t& unit) {
        pick_up_items_t r = pick_up_items_at(*system, unit);
        const bool popped = !r.taken.empty();
        return logic::pick_up_result_t{std::move(r.left), std::move(r.taken), popped};
    });
}

} // namespace halvex::battle
