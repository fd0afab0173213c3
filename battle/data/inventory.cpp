#include "battle/data/inventory.h"

#include "battle/data/inventory_limits.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <set>

namespace halvex::data {
namespace {

std::int32_t stack_limit_of(const item_t& item)
{
    return std::max(item.info ? item.info->limit_or_class() : 1, 1);
}

// The type an equipment piece is worn as (7 weapon, 8 armour, 9 accessory); 0 otherwise.
std::int32_t worn_type(const item_t& item)
{
    return item.is_equipment() && item.info ? item.info->type() : 0;
}

void take_off(item_t& item)
{
    item.count = 0;
    invalidate_inventory();
}

} // namespace

std::int32_t item_view_t::equip_check(const item_t& item, std::int32_t owner)
{
    if (owner == 0) return check_no_owner;
    if (item.id == 0 || !item.info || !item.is_equipment()) return check_invalid;
    const std::int32_t type = item.info->type();
    if (type == 8 || type == 9) return check_ok;
    if (type != 7) return check_cannot_equip;
    const info::unitinf_t* unit = info_table_find(owner);
    if (!unit) return check_no_owner;
    return (unit->weapon_class() & item.info->limit_or_class()) != 0 ? check_ok : check_cannot_equip;
}

std::int32_t inventory_t::can_add(const item_t& item) const
{
    if (item.id == 0) return check_invalid;
    if (item.info) {
        if (item.info->key() != item.id) return check_invalid;
        if (item.is_equipment() && !is_equipment_type(item.info->type())) return check_invalid;
        if (!item.is_equipment() && !is_stackable_type(item.info->type())) return check_invalid;
    }
    if (!item.is_equipment() && item.count < 1) return check_invalid;
    if (items.size() < std::uint32_t(limit)) return check_ok;
    if (item.is_equipment() || !item.is_name_known()) return check_full;
    const std::int32_t limit_each = stack_limit_of(item);
    std::int64_t n = item.count;
    for (const item_t& entry : items) {
        if (!item_t::same_item(entry, item)) continue;
        const std::int64_t take = std::min<std::int64_t>(n, std::int64_t(limit_each) - entry.stack_count());
        if (take > 0 && (n -= take) < 1) return check_ok;
    }
    return check_full;
}

std::size_t inventory_t::add(const item_t& item)
{
    item_t copy = item;
    if (!copy.is_equipment()) copy.extra[0] = copy.extra[1] = 0;
    if (!copy.is_equipment() && copy.id != 0 && copy.is_name_known()) {
        const std::int32_t limit_each = stack_limit_of(copy);
        std::int64_t n = copy.count;
        for (std::size_t i = 0; i < items.size(); ++i) {
            item_t& entry = items[i];
            if (!item_t::same_item(entry, copy)) continue;
            const std::int64_t take = std::min<std::int64_t>(n, std::int64_t(limit_each) - entry.count);
            if (take <= 0) continue;
            entry.count += static_cast<std::int32_t>(take);
            if ((n -= take) < 1) return i;
        }
        copy.count = static_cast<std::int32_t>(n);
    }
    items.push_back(copy);
    return items.size() - 1;
}

std::int32_t inventory_t::can_erase(std::size_t at) const
{
    if (at >= items.size()) return check_not_here;
    return items[at].is_worn_fixed() ? check_fixed : check_ok;
}

bool inventory_t::erase(std::size_t at, bool whole)
{
    item_t& entry = items[at];
    if (!whole && !entry.is_equipment() && entry.count > 1) {
        --entry.count;
        return true;
    }
    if (entry.is_equipment() && entry.count != 0 && !(entry.flags & item_t::fixed)) take_off(entry);
    items.erase(items.begin() + std::ptrdiff_t(at));
    return false;
}

std::int32_t inventory_t::can_unequip(std::size_t at) const
{
    if (at >= items.size()) return check_not_here;
    if (!items[at].is_equipment()) return check_cannot_equip;
    return items[at].is_worn_fixed() ? check_fixed : check_ok;
}

void inventory_t::unequip(std::size_t at)
{
    if (items[at].count != 0) take_off(items[at]);
}

std::int32_t inventory_t::equip_check(const item_t& item, std::size_t at, std::int32_t owner) const
{
    if (const std::int32_t code = item_view_t::equip_check(item, owner)) return code;
    if (item.is_worn_fixed()) return check_fixed;
    const std::int32_t type = worn_type(item);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i != at && worn_type(items[i]) == type && items[i].is_fixed_piece() && items[i].owner() == owner)
            return check_fixed;
    return check_ok;
}

int inventory_t::equip(std::size_t at, std::int32_t owner, bool fix_step, const std::function<bool()>& fix_test)
{
    if (items[at].owner() == owner) return 1;
    const std::int32_t type = worn_type(items[at]);
    for (std::size_t i = 0; i < items.size(); ++i) {
        item_t& other = items[i];
        if (i != at && worn_type(other) == type && other.owner() == owner && !(other.flags & item_t::fixed))
            take_off(other);
    }
    item_t& piece = items[at];
    piece.count = owner;
    if (!fix_step) {
        piece.flags &= ~item_t::fixed;
        invalidate_inventory();
        return 1;
    }
    if (piece.id != 0) piece.flags = (piece.flags & ~item_t::name_hidden) | item_t::name_known;
    const bool always_fixed = piece.info && (piece.info->item_flags() & info::unitinf_t::always_fixed_bit);
    if (always_fixed || (piece.flags & item_t::fixed)) {
        piece.flags |= item_t::fixed;
        invalidate_inventory();
        if (fix_test && fix_test()) {
            piece.flags &= ~item_t::fixed;
            invalidate_inventory();
            return 1;
        }
        return 2;
    }
    piece.flags &= ~item_t::fixed;
    invalidate_inventory();
    return 1;
}

std::size_t inventory_t::find_equipped(std::int32_t owner, int kind) const
{
    if (owner == 0 || kind < 0 || kind > 2) return items.size();
    const auto it = std::find_if(items.begin(), items.end(), [&](const item_t& e) {
        return e.is_equipment() && e.info && e.info->type() == 7 + kind && e.owner() == owner;
    });
    return std::size_t(it - items.begin());
}

std::array<std::int32_t, 3> inventory_t::equipped_ids(std::int32_t owner) const
{
    std::array<std::int32_t, 3> ids = {0, 0, 0};
    for (const item_t& e : items)
        if (e.is_equipment() && e.owner() == owner && owner != 0 && e.info && is_equipment_type(e.info->type()))
            ids[std::size_t(e.info->type() - 7)] = e.id;
    return ids;
}

std::int32_t inventory_t::can_move_from(const inventory_t& source, std::size_t at) const
{
    if (&source == this) return check_same_inventory;
    if (at < source.items.size() && source.items[at].is_equipment())
        if (const std::int32_t code = source.can_unequip(at)) return code;
    if (const std::int32_t code = source.can_erase(at)) return code;
    item_t copy = source.items[at];
    if (!copy.is_equipment()) copy.count = std::min(copy.count, 1);
    return can_add(copy);
}

std::pair<bool, std::size_t> inventory_t::move_from(inventory_t& source, std::size_t at, bool all)
{
    item_t copy = source.items[at];
    if (!copy.is_equipment())
        copy.count = std::min(copy.count, 1);
    else if (copy.count != 0)
        take_off(copy);
    bool remained = false;
    std::size_t position = 0;
    do {
        remained = source.erase(at, false);
        position = add(copy);
    } while (remained && all);
    return {remained, position};
}

void inventory_t::organize()
{
    std::set<std::int32_t> finished;
    const auto takes_part = [&](const item_t& e) {
        return e.info && !e.is_equipment() && e.id != 0 && e.is_name_known() && !e.is_worn_fixed() &&
               e.count < e.info->limit_or_class() && !finished.count(e.id);
    };
    // Moves one unit from the last donor into the first entry that takes part, or marks that
    // entry's id finished; false once nothing is left to move.
    const auto move_one = [&] {
        for (std::size_t front = 0; front < items.size(); ++front) {
            if (!takes_part(items[front])) continue;
            for (std::size_t back = items.size() - 1; back > front; --back) {
                item_t& donor = items[back];
                if (!item_t::same_item(donor, items[front]) || donor.is_worn_fixed()) continue;
                ++items[front].count;
                if (donor.count > 1)
                    --donor.count;
                else
                    items.erase(items.begin() + std::ptrdiff_t(back));
                return true;
            }
            finished.insert(items[front].id);
        }
        return false;
    };
    while (move_one()) {
    }
}

std::size_t inventory_t::find_for_shortcut(std::int32_t id, std::int32_t level, std::int32_t owner) const
{
    if (id == 0) return items.size();
    const info::unitinf_t* info = info_table_find(id);
    std::size_t best[3] = {items.size(), items.size(), items.size()}; // not worn, worn by others, by owner
    std::int64_t score[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
    std::size_t smallest = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const item_t& e = items[i];
        if (e.id != id || !e.is_name_known()) continue;
        if (info && is_equipment_type(info->type())) {
            const std::int32_t e_level = e.is_equipment() ? e.level() : 0;
            if (e_level != level) continue;
            const std::int64_t s =
                e.is_equipment() ? std::int64_t(e_level) + e.append_count() + ((e.flags & item_t::extra_append) ? 1 : 0)
                                 : 0;
            const int group = !e.is_equipment() || e.owner() == 0 ? 0 : (e.owner() == owner ? 2 : 1);
            if (s > score[group]) score[group] = s, best[group] = i;
        } else if (smallest == items.size() || e.stack_count() < items[smallest].stack_count()) {
            smallest = i;
        }
    }
    if (info && is_equipment_type(info->type())) {
        for (std::size_t b : best)
            if (b != items.size()) return b;
        return items.size();
    }
    return smallest;
}

std::pair<int, bool> move_all_movable(inventory_t& source, inventory_t& destination)
{
    int moved = 0;
    for (std::size_t i = 0; i < source.items.size();) {
        if (destination.can_move_from(source, i) == check_ok) {
            destination.move_from(source, i, true);
            ++moved;
        } else {
            ++i;
        }
    }
    return {moved, source.items.empty()};
}

bool can_move_all(const inventory_t& source, const inventory_t& destination)
{
    inventory_t s = source, d = destination;
    return move_all_movable(s, d).second;
}

} // namespace halvex::data
