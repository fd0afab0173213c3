#pragma once
// The unit info table "btUnit": 76-byte records keyed by their first i32. Item ids are
// looked up here too. Only what the game records read so far is named.
#include "hvlib/fld/fld.h"

#include <cstdint>

namespace halvex::info {

struct unitinf_t {
    std::int32_t id;
    std::uint8_t bytes[72]; // the rest of the record, from byte 4

    std::uint8_t byte_at(int offset) const { return bytes[offset - 4]; }
    // Bit 2 is copied into valet records.
    std::uint8_t flags73() const { return byte_at(73); }
};
static_assert(sizeof(unitinf_t) == 76);

fld_t<unitinf_t>& unit_info_table();

} // namespace halvex::info

// The unit info record with that id, or null.
const halvex::info::unitinf_t* info_table_find(std::int32_t id);
