#pragma once
// Small helpers of the camp menus over item entries, matrices and widget values.
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "core/graphic/matrix.h"

#include <cstdint>
#include <string>

namespace any {
class CAny;
}

namespace halvex::camp {

// What tells two entries apart in a list: the id, and for an equipment piece its plus level.
struct item_entry_key_t {
    std::int32_t id = 0;
    std::uint32_t level = 0;
    bool operator==(const item_entry_key_t&) const = default;
};
item_entry_key_t item_entry_key(const data::item_t& entry);

// An entry whose name the player does not know (or an empty one).
bool item_entry_plain(const data::item_t& entry);

// One step of the equip-target list: for kinds 0 to 2 (weapon, armour, accessory) hands
// (key, the entry that unit `key` wears of that kind, or null) to `collect`; other kinds hand
// nothing.
template <class Collect>
void equipment_lookup_step(const data::inventory_t& inventory, std::int32_t key, int kind, Collect&& collect)
{
    if (kind < 0 || kind > 2) return;
    const std::size_t at = inventory.find_equipped(key, kind);
    collect(key, at < inventory.items.size() ? &inventory.items[at] : nullptr);
}

// A translation by (x, y, 0); (0, 0) answers the shared identity, which draws as "no transform".
graphic::shared_matrix make_translation_matrix(float x, float y);

// printf into a 256-byte buffer of the caller, cut to fit with its zero; answers the length
// written.
int sprintf_256(char (&buffer)[256], const char* pattern, ...);

// The menus' interface text: text `id` of group 0 of the battle texts.
std::string ui_text(std::int32_t id);
// A row value that holds a whole number (signed or unsigned).
bool holds_integer(const any::CAny& value);

// A widget's draw order and scale as one value.
struct value_pair_t {
    std::int32_t order = 0;
    float scale = 0.0f;
    bool operator==(const value_pair_t&) const = default;
};
// Stores the pair only when it differs, and then makes the draw lists re-sort. Answers whether
// it changed.
bool set_value_pair_if_changed(value_pair_t& held, std::int32_t order, float scale);

} // namespace halvex::camp
