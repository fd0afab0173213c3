#pragma once
// The stored forms of the game records: hvdl arrays read by position, where a missing or
// mistyped element reads as the field's reset value.
#include "battle/data/records.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/writer.h"

namespace halvex::data {

using scope_t = hvdl_writer_t::scope_t;

#define HALVEX_RECORD_CODEC(name, type)                                                                                \
    struct name {                                                                                                      \
        static void reset(type& value);                                                                                \
        static void read(const hvdl_node_t& root, type& value);                                                        \
        static void write(scope_t& root, const type& value);                                                           \
    }

HALVEX_RECORD_CODEC(signed_codec, std::vector<std::int32_t>);
HALVEX_RECORD_CODEC(real_codec, std::vector<double>);
HALVEX_RECORD_CODEC(string_codec, std::vector<hvdl_string_t>);
HALVEX_RECORD_CODEC(level_codec, level_record_t);
HALVEX_RECORD_CODEC(id_set_codec, id_set_t);
HALVEX_RECORD_CODEC(valet_levels_codec, valet_levels_t);
HALVEX_RECORD_CODEC(valet_records_codec, valet_records_t);
HALVEX_RECORD_CODEC(drop_rolls_codec, drop_rolls_t);
HALVEX_RECORD_CODEC(shortcut_codec, shortcut_block_t);
HALVEX_RECORD_CODEC(result_codec, battle_result_t);
struct play_records_codec {
    static constexpr bool object_root = true;
    static void reset(play_records_t& value);
    static void read(const hvdl_node_t& root, play_records_t& value);
    static void write(scope_t& root, const play_records_t& value);
};
#undef HALVEX_RECORD_CODEC

// The three inventories: [limit, one array per item]. They differ only in their limit after
// a reset; the delivery box also has none after decoding, whatever was stored.
void read_inventory(const hvdl_node_t& root, inventory_t& inventory);
void write_inventory(scope_t& root, const inventory_t& inventory);
std::int32_t bag_reset_limit();     // battle configuration id 0, default 15
std::int32_t storage_reset_limit(); // the storage settings' base
inline std::int32_t no_limit()
{
    return -1;
}
template <std::int32_t (*ResetLimit)(), bool Unlimited> struct inventory_codec {
    static void reset(inventory_t& v)
    {
        v.items.clear();
        v.limit = ResetLimit();
    }
    static void read(const hvdl_node_t& root, inventory_t& v)
    {
        read_inventory(root, v);
        if (Unlimited) v.limit = -1;
    }
    static void write(scope_t& root, const inventory_t& v) { write_inventory(root, v); }
};
using bag_codec = inventory_codec<bag_reset_limit, false>;
using storage_codec = inventory_codec<storage_reset_limit, false>;
using delivery_codec = inventory_codec<no_limit, true>;

// One item inside an inventory's stored array.
void write_item(scope_t& parent, const item_t& item);
item_t read_item(const hvdl_node_t& node);

} // namespace halvex::data
