#include "battle/camp_io/camp_io.h"

#include "base/seams.h"
#include "battle/camp_io/pre_system.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/data/passives_stats.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"

#include <algorithm>

namespace halvex::camp {
namespace {
seams::slot_t<caption_sink_t> installed_caption_sink;
} // namespace

void set_caption_sink(caption_sink_t* sink)
{
    installed_caption_sink.install("set_caption_sink", sink);
}

bool camp_io_t::show_caption(const hvdl_string_t& text, const std::shared_ptr<void>& token, bool replace)
{
    caption_sink_t* sink = installed_caption_sink.get();
    return sink && sink->show_caption(text, token, replace);
}

namespace {

constexpr std::int32_t common_party_passive = 0x2C000001;
constexpr std::int32_t use_kind_plain = 2, use_kind_skill = 3, use_kind_skill_or_other = 4;
constexpr std::int32_t skill_kind_use = 15, skill_kind_other = 14;

const item_t* bag_entry(std::int32_t index)
{
    const data::inventory_t& items = data::bag_items();
    return index >= 0 && std::size_t(index) < items.items.size() ? &items.items[std::size_t(index)] : nullptr;
}

std::int32_t use_kind(const item_t& item)
{
    return item.info->sub_kind();
}

// The skill kind of the item's own skill record; 0 without one.
std::int32_t item_skill_kind(const item_t& item)
{
    const info::skillinf_t* skill = find_skillinf_by_key(item.id);
    return skill ? skill->kind() : 0;
}

std::int32_t best_level()
{
    return data::game_records().pc.ensure_decoded().best_level;
}

// The common party passives of the kind that grant a skill at the level; none for a party of one.
template <class Visit> void each_party_skill(std::int32_t kind, std::int32_t level, Visit visit)
{
    if (data::game_records().exist.ensure_decoded().size() < 2) return;
    auto& table = info::passive_table();
    const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), common_party_passive);
    for (auto* r = first; r != last; ++r)
        if (r->kind() == kind && r->target() != 0 && r->level_from() <= level && level < r->level_to()) visit(*r);
}

} // namespace

void append_party_skills(skill_list_t& out, std::int32_t kind, std::uint8_t flag)
{
    each_party_skill(kind, best_level(), [&](const info::passiveinf_t& r) {
        out.push_back({r.skill_slot(), r.arg(3), flag});
    });
}

std::shared_ptr<camp_io_t> camp_io_create()
{
    return std::make_shared<camp_io_t>();
}

void camp_io_t::hp(hp_pair_t& out)
{
    const double h = std::max(data::party_record()->ensure_decoded().hp, 0.0);
    out = {h, h};
}

void camp_io_t::mp(mp_pair_t& out)
{
    const std::int32_t limit = std::max(data::signed_variable_at(data::max_mp), 0);
    const std::int32_t m = std::clamp(data::party_record()->ensure_decoded().mp, 0, limit);
    out = {m, m};
}

void camp_io_t::player_base_stats(stat_block_t& out)
{
    unit_view(out, active_player_id());
}

bool camp_io_t::open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset)
{
    const std::shared_ptr<pre_system_t> system = live_camp_system();
    if (!system) return false;
    system->open_node(title, node, reset);
    return true;
}

void camp_io_t::skill_list(skill_list_t& out)
{
    out.clear();
    for (const info::master_skill_entry_t& e : info::masterinf_records_for_level(active_player_id(), best_level(), 0))
        out.push_back({e.entry, e.value, std::uint8_t(e.enabled ? 1 : 0)});
    append_party_skills(out, party_list_skill_kind, 1);
}

void camp_io_t::party_skill_list(skill_list_t& out)
{
    out.clear();
    append_party_skills(out, party_skill_kind, 0);
}

void camp_io_t::party_skill_map(party_skill_map_t& out)
{
    out = {};
    out.max_load_factor(1.0f);
    each_party_skill(party_skill_kind, best_level(), [&](const info::passiveinf_t& r) {
        auto& inner = out[r.target()];
        inner.max_load_factor(1.0f);
        inner.emplace(r.arg(3), &r);
    });
}

hvdl_string_t camp_io_t::skill_description(std::int32_t skill_id, const skill_t*)
{
    return battle::bt_text_get_sub(1, skill_id, 1);
}

bool camp_io_t::is_usable(std::int32_t index)
{
    const item_t* item = bag_entry(index);
    if (!item || !item->info || item->is_equipment()) return false;
    switch (use_kind(*item)) {
    case use_kind_plain: return true;
    case use_kind_skill: return item_skill_kind(*item) == skill_kind_use;
    case use_kind_skill_or_other: {
        const std::int32_t kind = item_skill_kind(*item);
        return kind == skill_kind_use || kind == skill_kind_other;
    }
    default: return false;
    }
}

std::int32_t camp_io_t::use_item(std::int32_t index, const input_t*, std::int32_t first_target,
                                 std::int32_t second_target)
{
    const item_t* found = bag_entry(index);
    if (!found || !found->info || found->is_equipment() || first_target == 0 || second_target == 0) return refused;
    const std::int32_t kind = use_kind(*found);
    if (kind != use_kind_skill && kind != use_kind_skill_or_other) return refused;
    const std::int32_t skill = item_skill_kind(*found);
    if (skill != skill_kind_use && !(skill == skill_kind_other && kind == use_kind_skill_or_other)) return refused;
    data::inventory_t& items = data::game_records().items.edit();
    item_t& item = items.items[std::size_t(index)];
    // An item whose passives count while carried changes the party's passives as it is used up.
    const bool carried_passives = item.info->item_flags() & info::unitinf_t::carried_passives_bit;
    std::int32_t result = close_commands;
    if (item.count > 1) {
        --item.count;
        result = relayout;
    } else {
        items.items.erase(items.items.begin() + index);
    }
    if (carried_passives) data::invalidate_inventory();
    return result;
}

std::int32_t camp_io_t::equip(std::int32_t index, const input_t*)
{
    if (!bag_entry(index)) return refused;
    data::inventory_t& items = data::game_records().items.edit();
    items.equip(std::size_t(index), active_player_id(), in_dungeon(), [this] { return player_has_passive107(); });
    return close;
}

std::int32_t camp_io_t::unequip(std::int32_t index)
{
    data::inventory_t& items = data::game_records().items.edit();
    if (const item_t* item = bag_entry(index); item && item->is_equipment() && item->owner() != 0)
        items.unequip(std::size_t(index));
    return close;
}

void camp_io_t::unit_view(stat_block_t& out, std::int32_t unit)
{
    out = {};
    const info::unitinf_t* info = info_table_find(unit);
    if (!info) return;
    const data::stat4_t stats =
        data::unit_stats_at_level(*info, data::game_records().pc.ensure_decoded().level, false, false, false);
    std::copy(stats.begin(), stats.end(), out.stats);
}

void camp_io_t::equipment_bonus(stat_block_t& out, std::int32_t unit, const stat_block_t& base)
{
    out = {};
    data::passive_counts_t counts;
    if (unit == active_player_id()) {
        const data::conditions_t* conditions =
            data::party_record_exists() ? &data::party_record()->ensure_decoded().conditions : nullptr;
        counts = data::passive_collect(data::equipment_passive_cache().get(), conditions, nullptr, data::passive_stats);
    } else {
        const data::passive_set_ptr set = data::member_passives(unit);
        counts = data::passive_collect(set.get(), nullptr, nullptr, data::passive_stats);
    }
    for (const auto& [record, n] : counts) {
        const std::int32_t i = record->target();
        if (i < 0 || i > 3) continue;
        out.stats[i] += (double(record->second_factor()) * base.stats[i] + double(record->factor())) * n;
    }
}

void camp_io_t::player_equipment_bonus(stat_block_t& out, const stat_block_t& base)
{
    equipment_bonus(out, active_player_id(), base);
}

} // namespace halvex::camp
