#pragma once
// The one item selection of the scripts: an entry of the bag, the storage or the delivery box,
// or an item the scripts made, which belongs to no inventory until it is added. The item
// operations of the scripts work on it: reading and changing its flags, adding and moving it,
// erasing by id, storing everything at once, the shortcut slots and the worn equipment's names.
#include "battle/data/inventory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::data {

struct item_selection_t {
    inventory_t* inventory = nullptr; // one of the three inventories of the game records
    std::int32_t index = 0;           // the entry of `inventory`
    std::unique_ptr<item_t> made;     // while set, the selected item whatever `inventory` holds
};
item_selection_t& item_selection();
// The three inventories of the game records, decoded.
inventory_t& bag_items();
inventory_t& storage_items();
inventory_t& delivery_items();
// Marks the stored bytes of whichever of the three inventories this is as stale.
void mark_inventory_stale(const inventory_t* inventory);

// The selected item: the made one, else the selected entry (null when it is gone), else null.
item_t* selected_item();
// The same for a change: a selected entry marks its inventory's stored bytes stale.
item_t* selected_item_for_change();
bool has_selected_item();
// The entry's position + 1 while an inventory is selected; 0 otherwise.
std::int32_t selected_item_index();
// -1 a made item, 1 the bag, 2 the storage, 3 the delivery box, 0 nothing.
std::int32_t selected_item_group();

// n > 0 selects entry n - 1, n < 0 entry size + n; 0 or a position outside clears and answers false.
bool select_item_at(inventory_t& inventory, std::int32_t n);
// Selects the first entry that is the same item as the selected one; else clears and answers false.
bool find_item_in(inventory_t& inventory);
// Clears the selection and deletes a made item.
void unselect_made_item();
// A new made item of the id (the flags' bits 3 and 4 choose the naming), with the count of a
// plain item or the level of a piece, and the script flags word applied. False without info,
// leaving nothing selected.
bool make_selected_item(std::int32_t id, std::int32_t count, std::int32_t level, std::int32_t flags);

// The script flags word: the item's flags with the appends of a piece in bits 8 to 16.
std::uint32_t script_flags_word(const item_t& item);
// Bits that a script's flags word cannot change.
inline constexpr std::uint32_t script_flags_keep_mask = 0x0000FD5F;
bool set_selected_item_flags(std::uint32_t word);
// What an item kind has by nature, in the script flags word's layout; 0 without info.
std::uint32_t item_static_flags(const info::unitinf_t* info);
// Level and appends as equipment found on the floor would get them.
bool set_auto_equipment(std::int32_t floor_id);

// Takes n units of the id from the bag, unworn entries first; true when anything went.
bool erase_items_by_id(std::int32_t id, std::int32_t n);
// A check code of the destination for the selected item (2 without one).
std::int32_t can_add_selected_to(inventory_t& destination);
// Moves one unit of the selected entry (or adds the made item) and selects where it went.
bool add_selected_to(inventory_t& destination);
// Storing the whole bag: 0 keeps everything, 1 stores what is meant for the storage, 2 all but
// the worn pieces, any other mode everything. The check answers 0, a check code or -1.
std::int32_t can_store_all(std::int32_t mode);
bool store_all(std::int32_t mode);

// A row selector of 0 sets the column in both rows.
bool set_shortcut(std::int32_t row_selector, std::int32_t row, std::int32_t column, std::int64_t entry);

// The name of the owner's worn piece of the type; with details its level and effect labels.
// The text stays valid until the next call.
const char* equip_name(std::int32_t owner, std::int32_t type, bool short_name, bool with_details);
// ",label" for each effect the worn piece gives (all of them for owner 0).
std::string equip_effect_labels(const item_t& piece, std::int32_t owner);

} // namespace halvex::data
