#pragma once
// The range table "btRange": per range id and unit volume the grid offsets a unit reaches from
// its top-left cell, for each of the eight facings. Loaded once per game (a new game drops it
// so that it loads again); direction lists and line sets are filled on first use.
#include "battle/data/passives.h"
#include "battle/floor/geometry.h"
#include "hvlib/hvdl/document.h"

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

using offset_list_t = std::vector<stratum::grid_offset_t>;

// A coordinate the file gave as something other than an integer: such an offset reaches no cell.
inline constexpr std::int32_t unset_coordinate = INT_MIN;
// The single offset of an emptied line list or all-direction cache: "nothing here".
inline constexpr stratum::grid_offset_t no_offset_marker{-32768, -32768};

struct rangeinf_t {
    // Option bits.
    static constexpr std::uint32_t alias_trim_bit = 0x1;
    static constexpr std::uint32_t aimed_passes_bit = 0x2;
    static constexpr std::uint32_t connected_bit = 0x100;
    static constexpr std::uint32_t open_bit = 0x200;
    static constexpr std::uint32_t area_bit = 0x400;
    static constexpr std::uint32_t line_block_bit = 0x800;
    static constexpr std::uint32_t bonus_bit = 0x1000;
    static constexpr std::uint32_t nearest_cell_bit = 0x2000;
    static constexpr std::uint32_t ray_bit = 0x4000;
    static constexpr std::uint32_t wall_keep_bit = 0x8000;
    static constexpr std::uint32_t valets_bit = 0x10000;
    static constexpr std::uint32_t mirror_bit = 0x20000;

    // Turned direction lists depend on the asking record's volume and mirror bit; records that
    // share one set (aliases) may differ in both, so each pair keeps its own lists.
    using turn_key_t = std::pair<std::int32_t, bool>;

    struct offsets_t {
        // Lists 0 and 1 are the base lists of even and odd facings; the others live in `turned`.
        std::optional<std::array<offset_list_t, 2>> directions;
        offset_list_t a, b;
        std::map<turn_key_t, std::array<offset_list_t, 8>> turned;
        // The all-direction union of a set with direction lists, per turn key and line flag.
        std::map<std::pair<turn_key_t, bool>, offset_list_t> all;
        // The sorted lists of `kept_sorted_offsets` per turn key: one per facing of a set with
        // direction lists, the last for a set without.
        std::map<turn_key_t, std::array<std::optional<offset_list_t>, 9>> sorted;
    };

    std::int32_t id = 0;
    std::int32_t volume = 1;
    std::uint32_t option = 0;
    std::shared_ptr<offsets_t> offsets;
    std::shared_ptr<offsets_t> line_offsets; // made on first use, this record's alone

    bool has(std::uint32_t bit) const { return (option & bit) != 0; }
    turn_key_t turn_key() const { return {volume, has(mirror_bit)}; }
};

// Ordered by volume first, then id.
struct range_key_t {
    std::int32_t id = 0;
    std::int32_t volume = 1;
    friend bool operator<(const range_key_t& a, const range_key_t& b)
    {
        return a.volume != b.volume ? a.volume < b.volume : a.id < b.id;
    }
};
using range_table_t = std::map<range_key_t, rangeinf_t>;

// What a lookup asks: a range id, the passive-86 entries that raise it (bonus `param[0]` ×
// count each) and the no-line flag (read by the target query, not the lookup).
struct range_request_t {
    std::int32_t id = 0;
    data::passive_counts_t bonus;
    bool no_line = false;
};

// A unit's attack range: its attack skill's range id (0x220000F1 without one) and its kind-86
// passives.
range_request_t attack_range_request(const unit::unit_t& unit);

// The table made from a parsed "btRange" document; empty for anything but an object root.
range_table_t build_range_table(const hvdl_node_t& root);
// The program's table, loaded on first use; a failed load leaves it empty until the next game.
const range_table_t& load_range_table();
// Drops the program's table (a new game reads the file again).
void unload_range_table();

// The record a request reaches at a unit volume, or null.
const rangeinf_t* range_offsets(const range_request_t& request, std::int32_t volume);
// Appends the record's offsets for one facing (direction 0 to 7; `line` the line set).
void range_offsets_by_direction(const rangeinf_t* record, offset_list_t& out, bool line, std::int32_t direction);
// The same, sorted by y then x without duplicates.
offset_list_t sorted_range_offsets(const rangeinf_t* record, bool line, std::int32_t direction);
// The same, kept by the record until its table is dropped: for a caller asking often.
const offset_list_t& kept_sorted_offsets(const rangeinf_t* record, bool line, std::int32_t direction);
// The union over the eight facings, sorted by y then x; empty for a null record. The record
// keeps the list until its table is dropped.
const offset_list_t& all_direction_offsets(const rangeinf_t* record, bool line);
// sorted_range_offsets of a plain request for the id at volume 1.
offset_list_t range_id_offsets(std::int32_t range_id, bool line, std::int32_t direction);

// Sorted by y then x, without duplicates.
void sort_offsets(offset_list_t& list);

} // namespace halvex::battle::logic
