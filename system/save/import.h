#pragma once
// Taking part of another save into a new game: a save of the maker's earlier product (keys
// "dorwent_N") or of this one ("vellory_N"), read from that product's save folder beside ours.
// The scripts queue the requests (script/functions/system_menus.h); each request's slot is
// loaded over the current game data and what its bits ask for is collected into the import
// containers. The merge later puts the containers into whatever game the scripts have set up
// by then: the items into the delivery box, the valets' records into the play records, the
// storage expansions into the storage.
#include "battle/data/item.h"
#include "battle/data/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::script {
struct import_request_t;
}

namespace halvex::system {

// What a request takes, a bit each.
enum import_what : std::uint32_t {
    import_first_owner = 0x1,  // the equipment of unit 0x21000020
    import_second_owner = 0x2, // the equipment of unit 0x21000021
    import_the_rest = 0x4,     // every other item, the valets' records, the storage expansions
    import_empty_first = 0x40000000,
};
inline constexpr std::int32_t first_import_owner = 0x21000020;
inline constexpr std::int32_t second_import_owner = 0x21000021;

// A product key read as its kind (1 the earlier product, 2 this one, 0 neither) and number.
struct product_key_t {
    std::uint16_t kind = 0, number = 0;
    // As the race-number table keys it: kind low, number high.
    std::uint32_t word() const { return std::uint32_t(kind) | std::uint32_t(number) << 16; }
};
product_key_t product_key_of(const std::optional<std::string>& key);

// Only letters, digits and '_' make a key whose folder is looked for: a key comes from the
// scripts and goes into a path, where a separator or ".." would lead out of the maker's folder.
bool is_safe_product_key(std::string_view key);

// "QuillmossWorks\KEY" when that folder's save folder below the data home holds a slot file,
// else "" (also for a missing or refused key, the latter with a log line). Kept for the run.
std::string find_import_folder(const std::optional<std::string>& key);
// True with an empty text when the current source has a save folder; else false with the
// message that names the source.
bool import_source_message(std::string& text);
// Whether a slot of the current source loads and is no game left inside the dungeon. The probe
// replaces the game data and starts the script engine anew: for a new game's menus only.
bool import_slot_is_usable(int slot);

// Loads the request's slot from its source (the import folder set already) and collects what
// its bits ask for; false when the slot does not load.
bool load_import(const script::import_request_t& request);
// Merges the containers into the current game and empties them; true when at least one item
// reached the delivery box.
bool apply_imported_data();

struct import_containers_t {
    std::vector<data::item_t> items;
    data::play_records_t records; // by race number
    std::uint32_t expansion_flags = 0;
};
const import_containers_t& import_containers();
void reset_import_containers();
// The folder cache and the containers forgotten: a fresh start of the import.
void reset_save_import();

// Puts the merge behind the scripts' "BTL_ApplyImported".
void install_save_import();
void remove_save_import();

} // namespace halvex::system
