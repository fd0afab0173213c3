#pragma once
// The discovered set of the map markers and its stored form, the battle save's "marker".
#include "battle/data/lazily_decoded.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace halvex::Interface {

// A tagged array of i32. The save file can be edited by hand, so a stored form that is not an
// array of i32 of at most `max_ids` entries is dropped whole, with a log line.
struct marked_id_codec_t {
    // Far above the units and floor objects one floor holds.
    static constexpr std::size_t max_ids = 4096;
    static void reset(std::set<std::int32_t>& ids) { ids.clear(); }
    static void read(const hvdl_node_t& root, std::set<std::int32_t>& ids);
    static void write(hvdl_writer_t::scope_t& root, const std::set<std::int32_t>& ids);
};
using marked_id_set = data::lazily_decoded<std::set<std::int32_t>, marked_id_codec_t>;

// Makes the battle's save and restore reach the discovered set of the battle's implement.
void install_marks();

} // namespace halvex::Interface
