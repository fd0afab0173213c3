// The bodies that the camp and the dungeon implementations of the game-state interface share.
#include "battle/camp_io/io.h"

#include "base/format.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/levels.h"
#include "battle/data/passives_stats.h"
#include "battle/info/records.h"

#include <algorithm>
#include <cmath>

namespace halvex::camp {

void io_t::status_view(status_view_t& out, const item_t* compared, bool compare, std::uint32_t colour)
{
    player_status_view(out, compared, compare, colour);
}

void io_t::status_view(status_view_t& out)
{
    player_status_view(out, nullptr, true, 0);
}

} // namespace halvex::camp

namespace halvex::data {

using camp::bool_pair_t;
using camp::counted_result_t;
using camp::level_info_t;
using camp::stat_block_t;
using camp::status_view_t;

namespace {

// The unit ids of the two player characters.
constexpr std::int32_t first_player = 10, second_player = 20;

bool holds_index(const inventory_t* inventory, std::int32_t index)
{
    return inventory && index >= 0 && std::size_t(index) < inventory->items.size();
}

// Whether the item's leaving or arriving changes what the party's passives hold.
bool touches_passives(const item_t& item)
{
    return (item.is_equipment() && item.owner() != 0) ||
           (item.info && (item.info->item_flags() & info::unitinf_t::carried_passives_bit));
}

stat4_t as_stat4(const stat_block_t& block)
{
    return {block.stats[0], block.stats[1], block.stats[2], block.stats[3]};
}

// base + bonus + what the worn pieces (or the compared piece in their place) add.
stat4_t status_sum(std::int32_t unit, const stat4_t& base, const stat_block_t& bonus, const item_t* candidate,
                   bool replace)
{
    const stat4_t worn = equipment_stat_bonus(unit, base, bag_items(), candidate, replace);
    stat4_t sum;
    for (std::size_t i = 0; i < 4; ++i)
        sum[i] = base[i] + bonus.stats[i] + worn[i];
    return sum;
}

} // namespace

std::int32_t io_t::active_player_id()
{
    return signed_variable_at(active_player);
}

void io_t::player_level_info(level_info_t& out)
{
    out = {};
    out.player_id = active_player_id();
    const level_record_t& record = game_records().pc.ensure_decoded();
    out.level = record.level;
    out.best_level = record.best_level;
    if (record.level < bt_config_get_int(bt_setting::player_level_cap, 1)) {
        out.experience = record.experience;
        const std::int64_t needed = std::int64_t(info::level_exp(record.level + 1)) - record.experience;
        out.exp_needed = static_cast<std::int32_t>(std::clamp<std::int64_t>(needed, 1, INT32_MAX));
    }
}

void io_t::unit_status_view(status_view_t& out, std::int32_t unit, const item_t* compared, bool compare,
                            std::uint32_t colour)
{
    out = {};
    stat_block_t base_block, bonus;
    unit_view(base_block, unit);
    equipment_bonus(bonus, unit, base_block);
    const stat4_t base = as_stat4(base_block);
    const stat4_t sum = status_sum(unit, base, bonus, nullptr, true);
    for (std::size_t i = 0; i < 4; ++i)
        out.stats[i] = clamp_to_i32(std::trunc(sum[i]));
    if (compared) {
        const stat4_t with = status_sum(unit, base, bonus, compared, compare);
        for (std::size_t i = 0; i < 4; ++i)
            out.differences[i] = static_cast<std::int32_t>(std::int64_t(clamp_to_i32(with[i])) - out.stats[i]);
    }
    if (!compared || !compare || !compared->is_equipment()) colour = 0;
    if (unit == 0) return;
    for (const item_t& entry : bag_items().items) {
        if (!entry.info || !entry.is_equipment() || entry.owner() != unit) continue;
        const std::int32_t type = entry.type();
        if (type < 7 || type > 9) continue;
        hvdl_string_t& name = out.names[type - 7];
        if (colour != 0 && entry.id == compared->id) {
            name = hvdl_string_t(format_item_name(entry, {0, 3, 8, 3, 8, true, false, false}).str() +
                                 halvex::format(" [%02x%02x%02x]%+d[]", colour >> 16 & 0xFF, colour >> 8 & 0xFF,
                                                colour & 0xFF, compared->level()));
        } else {
            name = item_short_name(entry, true);
        }
    }
}

void io_t::player_status_view(status_view_t& out, const item_t* compared, bool compare, std::uint32_t colour)
{
    unit_status_view(out, active_player_id(), compared, compare, colour);
}

bool io_t::can_add_to_bag(const item_t* item)
{
    if (!item || (item->is_equipment() && item->owner() != 0)) return false;
    return bag_items().can_add(*item) == check_ok;
}

std::int32_t io_t::add_to_bag(const item_t* item)
{
    // The bag's own add takes anything; an item it cannot hold is refused here.
    if (!item || bag_items().can_add(*item) != check_ok) return result_id::refused;
    inventory_t& items = game_records().items.edit();
    items.add(*item);
    if (touches_passives(*item)) invalidate_inventory();
    return result_id::close;
}

bool io_t::can_erase(inventory_t* inventory, std::int32_t index)
{
    if (!holds_index(inventory, index)) return false;
    const item_t& item = inventory->items[std::size_t(index)];
    return !((item.flags & 0x21) == 0x21 && item.owner() != 0);
}

counted_result_t io_t::erase_items(inventory_t* inventory, std::int32_t index, std::int32_t count)
{
    mark_inventory_stale(inventory);
    if (count == 0 || !holds_index(inventory, index)) return {result_id::close, 0};
    item_t& item = inventory->items[std::size_t(index)];
    std::int32_t erased = 0;
    while (!item.is_equipment() && item.count > 1) {
        --item.count;
        if (++erased == count) {
            if (touches_passives(item)) invalidate_inventory();
            return {result_id::close, erased};
        }
    }
    const bool passives = touches_passives(item);
    if (item.is_equipment() && item.owner() != 0 && !(item.flags & item_t::fixed)) item.count = 0;
    inventory->items.erase(inventory->items.begin() + index);
    if (passives) invalidate_inventory();
    return {result_id::close, erased + 1};
}

bool io_t::can_change_level(inventory_t* inventory, std::int32_t index, std::int32_t step)
{
    if (!holds_index(inventory, index)) return false;
    const item_t& item = inventory->items[std::size_t(index)];
    if (!item.info || !is_equipment_type(item.type())) return false;
    const std::int64_t limit = bt_config_get_int(bt_setting::plus_level_cap, 99);
    const std::int64_t v = item.is_equipment() ? item.level() : 0;
    return step >= 0 ? v < limit : v > -limit;
}

counted_result_t io_t::change_level(inventory_t* inventory, std::int32_t index, std::int32_t step)
{
    if (step == 0) return {result_id::refused, 0};
    mark_inventory_stale(inventory);
    if (!can_change_level(inventory, index, step)) return {result_id::close, 0};
    item_t& item = inventory->items[std::size_t(index)];
    // A plain item of an equipment type has no level to store.
    if (!item.is_equipment()) return {result_id::close, 0};
    const std::int64_t limit = bt_config_get_int(bt_setting::plus_level_cap, 99);
    const std::int64_t v = item.level();
    const std::int64_t level = std::min(limit, std::max(v + step, v));
    item.value = static_cast<std::uint32_t>(static_cast<std::int32_t>(level));
    if (item.owner() != 0) invalidate_inventory();
    return {result_id::close, static_cast<std::int32_t>(level - v)};
}

bool io_t::can_move(inventory_t* destination, inventory_t* source, std::int32_t index)
{
    if (!destination || !source || index < 0) return false;
    return destination->can_move_from(*source, std::size_t(index)) == check_ok;
}

std::int32_t io_t::move_items(inventory_t* destination, inventory_t* source, std::int32_t index, bool all)
{
    if (!destination || !holds_index(source, index)) return result_id::refused;
    mark_inventory_stale(destination);
    mark_inventory_stale(source);
    const bool passives = touches_passives(source->items[std::size_t(index)]);
    destination->move_from(*source, std::size_t(index), all);
    if (passives) invalidate_inventory();
    return result_id::relayout;
}

bool io_t::can_equip(std::int32_t index, bool allow_fixed)
{
    const inventory_t& items = bag_items();
    if (!holds_index(&items, index)) return false;
    const std::int32_t code =
        items.equip_check(items.items[std::size_t(index)], std::size_t(index), active_player_id());
    return code == check_ok || (code == check_fixed && allow_fixed);
}

bool_pair_t io_t::can_equip_pair(std::int32_t index, bool allow_fixed)
{
    const inventory_t& items = bag_items();
    if (!holds_index(&items, index)) return {};
    const item_t& item = items.items[std::size_t(index)];
    const auto test = [&](std::int32_t owner) {
        const std::int32_t code = items.equip_check(item, std::size_t(index), owner);
        return code == check_ok || (code == check_fixed && allow_fixed);
    };
    return {test(first_player), test(second_player)};
}

bool io_t::can_unequip(std::int32_t index, bool allow_fixed)
{
    const std::int32_t code = bag_items().can_unequip(std::size_t(std::max(index, 0)));
    return index >= 0 && (code == check_ok || (code == check_fixed && allow_fixed));
}

} // namespace halvex::data
