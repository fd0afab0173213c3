#include "battle/main/node_orderings.h"

#include "battle/act/markers.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/logic/movement/warp.h"
#include "battle/main/bounded_sort.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"
#include "battle/unit/valet.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace halvex::battle {

namespace {

constexpr std::int32_t companion_side_flag = 0x0002;
constexpr std::int32_t dump_valet_level = 99;
constexpr double pause_seconds = 0.5;
// Group-2 announcement texts by object kind.
constexpr int stop_text = 145, vanishing_text = 146, item_text = 143;

// -1 when a comes first, 1 when b does, 0 when the items do not decide.
int compare_items(const data::item_t& a, const data::item_t& b)
{
    if (a.id != b.id) return a.id < b.id ? -1 : 1;
    if (a.flags != b.flags) return a.flags < b.flags ? -1 : 1;
    if (a.flags & data::item_t::equipment) {
        const auto va = std::int32_t(a.value), vb = std::int32_t(b.value);
        return va == vb ? 0 : va < vb ? -1 : 1;
    }
    if (a.count != b.count) return a.count < b.count ? -1 : 1;
    const float fa = a.rot(), fb = b.rot();
    const bool na = std::isnan(fa), nb = std::isnan(fb);
    if (na || nb) return na == nb ? 0 : na ? 1 : -1;
    return fa == fb ? 0 : fa < fb ? -1 : 1;
}

int object_kind(const unit::lower_t& object)
{
    return object.race ? object.race->type() : 0;
}

int announcement_text(int kind)
{
    if (kind == 4) return vanishing_text;
    if (kind == 3 || kind == 5) return stop_text;
    if (kind >= 6 && kind <= 11) return item_text;
    return 0;
}

void push_valet_hp(const valet_update_context_t& context, unit::valet_unit_t& valet, bool gauge_first)
{
    if (!context.system.interface) return;
    auto& iface = *context.system.interface;
    const double hp = valet.hp(), max_hp = valet.max_hp();
    auto footer = iface.hp_gauge(valet.id, valet.is_in_pinch(), hp, max_hp);
    auto gauge = iface.valet_hp(valet.id, hp);
    context.container.push(gauge_first ? gauge : footer);
    context.container.push(gauge_first ? footer : gauge);
}

} // namespace

unit_order_key_t unit_order_key(const unit::unit_t& unit)
{
    if (unit.flags & unit::player_flag) return {-1, false};
    if (unit.flags & companion_side_flag)
        if (const auto* v = dynamic_cast<const unit::valet_unit_t*>(&unit)) return {v->chain_key, v->out != 0};
    return {INT_MAX, false};
}

bool unit_order_less(const unit::unit_t& a, const unit::unit_t& b)
{
    const unit_order_key_t ka = unit_order_key(a), kb = unit_order_key(b);
    if (ka.order == kb.order && ka.devil == kb.devil) return a.id < b.id;
    if (ka.devil != kb.devil) return !ka.devil;
    return ka.order < kb.order;
}

bool floor_object_order_less(const unit::lower_t& a, const unit::lower_t& b)
{
    if (a.id != b.id) return a.id < b.id;
    const auto* ia = dynamic_cast<const unit::litem_t*>(&a);
    const auto* ib = dynamic_cast<const unit::litem_t*>(&b);
    if (ia && ib) {
        if (const int c = compare_items(ia->item, ib->item); c != 0) return c < 0;
        const std::string na = data::item_short_name(ia->item, false).str();
        const std::string nb = data::item_short_name(ib->item, false).str();
        if (na != nb) return na < nb;
    }
    // The object id is the id the facade knows its actor by.
    return a.id < b.id;
}

void sort_units(std::vector<std::shared_ptr<unit::unit_t>>& units)
{
    sort_in_range(units.begin(), units.end(), [](const auto& a, const auto& b) { return unit_order_less(*a, *b); });
}

void sort_floor_objects(std::vector<std::shared_ptr<unit::lower_t>>& objects)
{
    sort_in_range(objects.begin(), objects.end(),
                  [](const auto& a, const auto& b) { return floor_object_order_less(*a, *b); });
}

void level_up_valet(const valet_update_context_t& context, unit::valet_unit_t& valet)
{
    if (valet.valet_id == 0) return;
    data::valet_record_t* record = data::find_valet_record(valet.valet_id);
    if (!record) return;
    const data::level_change_t change = data::valet_record_set_level(*record, dump_valet_level, 0);
    if (change.kind == 2) valet.reset_caches();
    if (change.kind == 0) return;
    data::valet_build_up_raise(valet.valet_id);
    if (context.system.interface)
        context.container.push(context.system.interface->set_valet_level(valet.id, record->level.level));
}

void valet_hp_to_one(const valet_update_context_t& context, unit::valet_unit_t& valet)
{
    valet.store_hp(1.0);
    push_valet_hp(context, valet, false);
}

void valet_full_hp(const valet_update_context_t& context, unit::valet_unit_t& valet)
{
    valet.store_hp(DBL_MAX);
    push_valet_hp(context, valet, true);
}

bool cell_is_open(const unit::unit_t& unit)
{
    const system_t* system = battle_of(unit);
    const unit::rect_t area = unit.area();
    return system && logic::cell_is_open(*system, {area[0], area[1]});
}

unit::sight_t effective_sight(const unit::unit_t& unit)
{
    unit::sight_t sight = unit.sight();
    if (cell_is_open(unit)) sight.blind = true;
    return sight;
}

void refresh_player_view(system_t& system)
{
    if (const auto player = system.get_player_unit()) logic::emit_upd_marker(system, *player);
}

message_list_t::message_list_t(system_t& system) : serial(decision_serial), system_(system) {}

message_list_t make_message_list(system_t& system)
{
    return message_list_t(system);
}

void message_list_t::add_object_lines(const unit::lower_t& object)
{
    const int text_id = announcement_text(object_kind(object));
    if (text_id == 0) return;
    bool first = true;
    const int count = bt_text_count(text_id);
    for (int i = 0; i < count; ++i) {
        log_line_t line(bt_text_plain(text_id, i));
        bt_text_t text = lower_log_name(line, object).to_string();
        if (text.empty()) continue;
        lines.push_back({std::move(text), first});
        first = false;
    }
}

// The facade's log lines carry the serial and the text; the callers' value has no part in them.
Interface::lane_t& message_list_t::flush_messages(Interface::lane_t& node, double)
{
    if (lines.empty() || !system_.interface) return node;
    for (const message_line_t& line : lines) {
        node.push(system_.interface->dynamic_log2(serial, line.text.str(), nullptr, false));
        shown = true;
    }
    lines.clear();
    return node;
}

Interface::lane_t& message_list_t::flush_messages_into(Interface::lane_t* node, double value)
{
    return flush_messages(node ? *node : system_.interface->secondary_container, value);
}

void message_list_t::move_messages_to(act::order_list_t& orders, const std::weak_ptr<void>& attachment)
{
    std::vector<bt_text_t> texts;
    texts.reserve(lines.size());
    for (const message_line_t& line : lines)
        texts.push_back(line.text);
    make_log_orders(texts, orders, 0, attachment);
    if (!texts.empty()) shown = true;
    lines.clear();
}

void message_list_t::pause_after_messages(Interface::lane_t& node)
{
    if (!shown || !system_.interface) return;
    shown = false;
    node.push(system_.interface->wait_time(pause_seconds));
}

} // namespace halvex::battle
