#include "battle/data/item_selection.h"

#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_generation.h"
#include "battle/data/passives.h"
#include "battle/info/tables.h"
#include "script/variables/script_variables.h"

#include <algorithm>

namespace halvex::data {
namespace {

// Script flags word bits 8 and 10 to 16, in the order their appends are added back.
struct append_bit_t {
    int bit;
    std::int32_t append;
};
constexpr append_bit_t append_bits[] = {{8, 1}, {10, 3}, {11, 4}, {12, 5}, {13, 6}, {14, 7}, {15, 8}, {16, 9}};
constexpr std::uint32_t extra_append_bit = 1u << 9;

// Static flags bits 9 to 16: what the kind's own passives of kind 2 give by nature.
struct static_passive_bit_t {
    int bit;
    std::int32_t effect;
};
constexpr static_passive_bit_t static_passive_bits[] = {{9, 0x24000014},  {10, 0x24000001}, {11, 0x24000002},
                                                        {12, 0x24000003}, {13, 0x24000004}, {14, 0x24000006},
                                                        {15, 0x24000005}, {16, 0x24000008}};

std::size_t entry_count(const inventory_t* inventory)
{
    return inventory ? inventory->items.size() : 0;
}

} // namespace

inventory_t& bag_items()
{
    return game_records().items.ensure_decoded();
}

inventory_t& storage_items()
{
    return game_records().strage.ensure_decoded();
}

inventory_t& delivery_items()
{
    return game_records().delivery.ensure_decoded();
}

item_selection_t& item_selection()
{
    static item_selection_t selection;
    return selection;
}

void mark_inventory_stale(const inventory_t* inventory)
{
    auto& r = game_records();
    if (inventory == &bag_items()) r.items.mark_stale();
    if (inventory == &storage_items()) r.strage.mark_stale();
    if (inventory == &delivery_items()) r.delivery.mark_stale();
}

item_t* selected_item()
{
    item_selection_t& s = item_selection();
    if (s.made) return s.made.get();
    if (s.index >= 0 && std::size_t(s.index) < entry_count(s.inventory))
        return &s.inventory->items[std::size_t(s.index)];
    return nullptr;
}

item_t* selected_item_for_change()
{
    item_selection_t& s = item_selection();
    if (!s.made && s.inventory) mark_inventory_stale(s.inventory);
    return selected_item();
}

bool has_selected_item()
{
    const item_selection_t& s = item_selection();
    return s.inventory || s.made;
}

std::int32_t selected_item_index()
{
    const item_selection_t& s = item_selection();
    return s.inventory ? s.index + 1 : 0;
}

std::int32_t selected_item_group()
{
    const item_selection_t& s = item_selection();
    if (s.made) return -1;
    if (!s.inventory) return 0;
    if (s.inventory == &bag_items()) return 1;
    if (s.inventory == &storage_items()) return 2;
    if (s.inventory == &delivery_items()) return 3;
    return 0;
}

void unselect_made_item()
{
    item_selection_t& s = item_selection();
    s.inventory = nullptr;
    s.made.reset();
}

namespace {
void select_entry(inventory_t& inventory, std::size_t at)
{
    item_selection_t& s = item_selection();
    s.made.reset();
    s.inventory = &inventory;
    s.index = static_cast<std::int32_t>(at);
}
} // namespace

bool select_item_at(inventory_t& inventory, std::int32_t n)
{
    const std::int64_t size = std::int64_t(inventory.items.size());
    const std::int64_t at = n > 0 ? std::int64_t(n) - 1 : size + n;
    if (n == 0 || at < 0 || at >= size) {
        unselect_made_item();
        return false;
    }
    select_entry(inventory, std::size_t(at));
    return true;
}

bool find_item_in(inventory_t& inventory)
{
    if (const item_t* selected = selected_item()) {
        const item_t wanted = *selected;
        for (std::size_t i = 0; i < inventory.items.size(); ++i)
            if (item_t::same_item(inventory.items[i], wanted)) {
                select_entry(inventory, i);
                return true;
            }
    }
    unselect_made_item();
    return false;
}

bool make_selected_item(std::int32_t id, std::int32_t count, std::int32_t level, std::int32_t flags)
{
    const info::unitinf_t* info = info_table_find(id);
    item_selection_t& s = item_selection();
    s.inventory = nullptr;
    if (!info) {
        s.made.reset();
        return false;
    }
    const int mode = (flags >> 3) & 3;
    s.made = std::make_unique<item_t>(item_t::make(info, mode));
    item_t& item = *s.made;
    if (item.is_equipment())
        item.value = static_cast<std::uint32_t>(level);
    else
        item.count = count;
    set_selected_item_flags(static_cast<std::uint32_t>(flags));
    if (mode == 2 && item.id != 0) item.flags = (item.flags & ~item_t::name_hidden) | item_t::name_known;
    return true;
}

std::uint32_t script_flags_word(const item_t& item)
{
    std::uint32_t word = item.flags & 0xFFu;
    word |= item.flags & 0xFFFE0000u;
    if (item.is_equipment() && (item.flags & item_t::extra_append)) word |= extra_append_bit;
    for (const append_bit_t& a : append_bits)
        if (item.has_append(a.append)) word |= 1u << a.bit;
    return word;
}

bool set_selected_item_flags(std::uint32_t word)
{
    item_t* item = selected_item_for_change();
    if (!item) return false;
    if (!item->is_equipment()) word &= ~std::uint32_t(item_t::fixed);
    if (item->is_equipment()) {
        item->extra[0] = item->extra[1] = 0;
        for (const append_bit_t& a : append_bits)
            if (word >> a.bit & 1u) item->add_append(a.append);
    }
    item->flags = (word & ~script_flags_keep_mask) | (item->flags & script_flags_keep_mask);
    if (item->is_equipment() && selected_item_group() == 1) invalidate_inventory();
    return true;
}

std::uint32_t item_static_flags(const info::unitinf_t* info)
{
    if (!info) return 0;
    std::uint32_t flags = 0;
    const std::int32_t type = info->type();
    if (is_equipment_type(type)) flags |= 1u;
    if (info->known_on_sight()) flags |= 1u << 4;
    if (info->item_flags() & info::unitinf_t::always_fixed_bit) flags |= 1u << 5;
    if (type == 7 || type == 8) {
        passive_set_t own;
        add_id_passives(own, info->key(), 1);
        if (own.count(info::passive(21)) != 0) flags |= 1u << 8;
        for (const static_passive_bit_t& p : static_passive_bits)
            if (passive_set_has(own, 2, p.effect)) flags |= 1u << p.bit;
    }
    return flags;
}

bool set_auto_equipment(std::int32_t floor_id)
{
    const item_t* found = selected_item();
    if (!found || !found->info || (found->type() != 7 && found->type() != 8)) return false;
    const info::floorinf_t* floor = info::find_floorinf(floor_id);
    if (!floor) return false;
    item_t& item = *selected_item_for_change();
    item.flags &= ~std::uint32_t(item_t::extra_append);
    item.extra[0] = item.extra[1] = 0;
    item.value = 0;
    const auto difficulty = static_cast<std::int32_t>(get_script_variable("Difficulty"));
    item.roll_equipment(*floor, item_generators(), difficulty, 0, 0);
    return true;
}

std::int32_t can_add_selected_to(inventory_t& destination)
{
    const item_selection_t& s = item_selection();
    if (s.made) return s.made->is_equipment() && s.made->owner() != 0 ? check_invalid : destination.can_add(*s.made);
    if (s.inventory) return destination.can_move_from(*s.inventory, std::size_t(std::max(s.index, 0)));
    return check_nothing_selected;
}

bool add_selected_to(inventory_t& destination)
{
    item_selection_t& s = item_selection();
    if (s.made) {
        mark_inventory_stale(&destination);
        const std::size_t at = destination.add(*s.made);
        select_entry(destination, at);
        return true;
    }
    // An entry that went away since it was selected is not there to move.
    if (!s.inventory || s.index < 0 || std::size_t(s.index) >= s.inventory->items.size()) {
        unselect_made_item();
        return false;
    }
    mark_inventory_stale(s.inventory);
    mark_inventory_stale(&destination);
    const std::size_t at = destination.move_from(*s.inventory, std::size_t(s.index), false).second;
    select_entry(destination, at);
    return true;
}

} // namespace halvex::data
