#include "battle/logic/knowledge_actions.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/party_record.h"
#include "battle/info/records.h"
#include "battle/logic/conditions.h"
#include "battle/logic/drops.h"
#include "battle/logic/unit_sides.h"
#include "battle/logic/use.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <set>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t forgot_line = 136, suppressed_code = 13;
constexpr std::int32_t map_forgotten_line = 147, whole_map_lost_line = 148;
// What the playback shows on the player caught by a map trap: forgotten (13) or kept (14).
constexpr std::int32_t map_kept_code = 14;
constexpr std::uint32_t map_source_bits = 0x3F;
constexpr std::uint8_t map_state_bits = 0x0F;
// A trap kind placed hidden, and hidden again when the map is forgotten.
constexpr std::uint8_t trap_hidden_kind = 0x01;

map_memory_hooks_t& map_hooks()
{
    static map_memory_hooks_t hooks;
    return hooks;
}

bool floor_keeps_map()
{
    return map_hooks().floor_keeps_map && map_hooks().floor_keeps_map();
}

void clear_map_state()
{
    const map_memory_hooks_t& h = map_hooks();
    if (h.map_state && h.set_map_state) h.set_map_state(std::uint8_t(h.map_state() & ~map_state_bits));
}

bool inside(const unit::rect_t& inner, const unit::rect_t& outer)
{
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}
constexpr std::size_t kind_flags_at = 68;
constexpr std::uint8_t known_on_sight = 0x01;

bool immovable(const unit::unit_t& u)
{
    return info_byte(u, unit_info_bits::at) & unit_info_bits::exempt;
}

void forget(data::item_t& item)
{
    item.flags = (item.flags & ~std::uint32_t(data::item_t::name_known)) | data::item_t::name_hidden;
}

std::size_t identified_count(const std::vector<data::item_t>& items)
{
    return std::size_t(
        std::count_if(items.begin(), items.end(), [](const data::item_t& i) { return item_identified(i); }));
}

void shuffle_on(std::vector<data::item_t>& items)
{
    std::uint32_t& state = stream_state(shuffle_stream);
    xorshift32_t g{state};
    shuffle_from_second(items.begin(), items.end(), g);
    state = g.state;
}

} // namespace

bool item_identified(const data::item_t& item, bool ignore_name)
{
    if (!item.info || (item.info->u8(kind_flags_at) & known_on_sight)) return false;
    if ((item.is_equipment() && item.count != 0) || item.id == 0) return false;
    return ignore_name || (item.flags & data::item_t::name_known);
}

bool rev_log_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || !target.unit->has_hp() || immovable(*target.unit)) return false;
    const stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    if (dynamic_cast<unit::npc_unit_t*>(target.unit.get()) && floor)
        if (ai_t* ai = ai_of(*target.unit)) {
            const unit::rect_t area = target.unit->area();
            invert_cell_memory(*ai, area[0], area[1], *floor);
        }
    return true;
}

void set_map_memory_hooks(map_memory_hooks_t hooks)
{
    map_hooks() = std::move(hooks);
}

bool forget_map_t::before_compute(const targets_t&)
{
    if (!system || !act) return false;
    const info::unitinf_t* trap = use ? use->flag_a : nullptr;
    const unit::unit_t* u = user ? user->unit.get() : nullptr;
    const bool player_user = u && (ally_byte(*u) & 0x01);
    if (trap && !use->flag_b) return false;
    if (floor_keeps_map()) {
        if (trap && player_user) act->user.ids.push_back(map_kept_code);
        return false;
    }

    clear_map_state();
    field_effects_t& fx = system->field_effects;
    const bool whole_before = fx.bits[0] & 1;
    fx.bits[map_detect_word] &= ~std::int32_t(map_source_bits);
    fx.bit_entries.clear();
    fx.refresh();
    if (fx.sight != 0) {
        fx.sight = 0;
        data::party_record()->mark_stale();
        data::party_record()->ensure_decoded().sight_cache[0] = 0;
    }
    const bool whole_after = fx.bits[0] & 1;
    if (stratum::floor_t* floor = system->floor_holder.floor) {
        floor->forget_map();
        if (floor->map) floor->map->UpdateRadarMap();
        if (whole_after) floor->mark_all_cells();
    }

    // Traps hidden by kind are hidden again, all but the one that caused this use.
    std::set<std::int32_t> ids;
    std::vector<std::int32_t> hidden;
    const std::int32_t trap_id = use ? use->value_a : 0;
    for (const lower_entry_t& e : system->lowers.entries) {
        if (!e.object) continue;
        ids.insert(e.object->id);
        auto* t = dynamic_cast<unit::ltrap_t*>(e.object.get());
        if (!t || !t->race || !(t->race->item_flags() & trap_hidden_kind)) continue;
        const bool causing =
            trap_id != 0 ? t->id == trap_id : trap && t->race == trap && u && inside(t->area(), u->area());
        if (causing) continue;
        t->ext = true;
        hidden.push_back(t->id);
    }
    for (const auto& [id, unit] : system->units)
        if (unit && immovable(*unit)) ids.insert(unit->id);

    if (ids.empty()) {
        auto detect = std::make_unique<act::update_detect_so>();
        detect->value = fx.bits[0];
        act->add_suborder(std::move(detect));
    } else {
        auto reset = std::make_unique<act::reset_marker_t>();
        reset->value = fx.bits[0];
        reset->ids = std::move(ids);
        act->add_suborder(std::move(reset));
    }
    for (const std::int32_t id : hidden) {
        auto ignite = std::make_unique<act::ignite_actor_t>();
        ignite->unit_id = act::unit_id_t(id);
        act->add_suborder(std::move(ignite));
    }

    act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(map_forgotten_line)).to_string());
    if (whole_before && !whole_after)
        act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(whole_map_lost_line)).to_string());
    if (user && user->unit) queue_order(user->unit);
    if (trap && player_user) act->user.ids.push_back(suppressed_code);
    return true;
}

bool forget_item_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (!(ally_byte(u) & 0x01) || !u.has_hp() || immovable(u)) return false;
    std::vector<data::item_t>& items = data::game_records().items.edit().items;
    stream_state(shuffle_stream); // the run record is written back with the bag
    if (effect->param(2) != 0) shuffle_on(items);

    std::vector<std::size_t> known;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (item_identified(items[i])) known.push_back(i);
    if (known.size() < 3) {
        for (data::item_t& item : items)
            if (item_identified(item, true)) forget(item);
    } else {
        std::uint32_t& state = stream_state(shuffle_stream);
        xorshift32_t g{state};
        shuffle_from_second(known.begin(), known.end(), g);
        state = g.state;
        const std::int32_t n = effect_count(*effect);
        const std::size_t keep = n < 0 ? known.size() / 2 : known.size() - std::min(known.size(), std::size_t(n));
        for (std::size_t at : known) {
            forget(items[at]);
            if (identified_count(items) <= keep) break;
        }
    }
    data::invalidate_inventory();

    if (effect->param(2) == 0) mark_item_code(*this, subject);
    u.reset_caches();
    if (act) act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(forgot_line)).to_string());
    if (use && use->flag_a) subject.ids.push_back(suppressed_code);
    return true;
}

std::int32_t forget_item_evaluate(const unit::unit_t& target)
{
    if (immovable(target) || !(ally_byte(target) & 0x01)) return 2;
    return identified_count(data::game_records().items.ensure_decoded().items) > 0 ? 0 : 2;
}

} // namespace halvex::battle::logic
