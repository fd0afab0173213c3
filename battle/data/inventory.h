#pragma once
// The three inventories (the bag, the storage and the delivery box): checks that answer a
// code and change nothing, and changes that assume their check passed.
#include "battle/data/item.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace halvex::data {

// Check codes, passed on unchanged by the game-state interfaces and the scripts.
enum check_code : std::int32_t {
    check_ok = 0,
    check_invalid = 1,
    check_nothing_selected = 2,
    check_not_here = 4,
    check_full = 5,
    check_same_inventory = 6,
    check_cannot_equip = 7,
    check_no_owner = 8,
    check_fixed = 9,
};

struct item_view_t {
    // Whether `owner` can wear the item at all (weapon class, kind).
    static std::int32_t equip_check(const item_t& item, std::int32_t owner);
};

struct inventory_t {
    using position_t = std::vector<item_t>::iterator;

    std::vector<item_t> items;
    std::int32_t limit = 0; // compared unsigned: -1 is no limit

    std::int32_t can_add(const item_t& item) const;
    // Merges into stacks of the same item up to their limit, appends the rest.
    std::size_t add(const item_t& item);
    std::int32_t can_erase(std::size_t at) const;
    // True when one unit was taken from a stack that remains.
    bool erase(std::size_t at, bool whole);
    std::int32_t can_unequip(std::size_t at) const;
    void unequip(std::size_t at);
    std::int32_t equip_check(const item_t& item, std::size_t at, std::int32_t owner) const;
    // 1 worn, 2 worn and now fixed.
    int equip(std::size_t at, std::int32_t owner, bool fix_step, const std::function<bool()>& fix_test);
    // Kind 0 weapon, 1 armour, 2 accessory; items.size() when none.
    std::size_t find_equipped(std::int32_t owner, int kind) const;
    std::array<std::int32_t, 3> equipped_ids(std::int32_t owner) const;
    std::int32_t can_move_from(const inventory_t& source, std::size_t at) const;
    // {a unit remained in the source, position here}.
    std::pair<bool, std::size_t> move_from(inventory_t& source, std::size_t at, bool all);
    // Merges partial stacks from the back into the front ones, keeping their order.
    void organize();
    std::size_t find_for_shortcut(std::int32_t id, std::int32_t level, std::int32_t owner) const;
};

bool can_move_all(const inventory_t& source, const inventory_t& destination);
// {entries moved, source emptied}; works on the copies it is given.
std::pair<int, bool> move_all_movable(inventory_t& source, inventory_t& destination);

} // namespace halvex::data
