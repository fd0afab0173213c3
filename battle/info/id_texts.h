#pragma once
// The texts that name record ids: hex, display names and equipment states.
#include "hvlib/hvdl/string.h"

#include <cstdint>

namespace halvex::info {

// "0x%08x" in the next of eight rotating buffers (valid for eight further calls).
const char* id_hex_text(std::uint32_t id);
hvdl_string_t id_display_name(std::uint32_t id);
hvdl_string_t equip_state_name(std::int32_t state);

} // namespace halvex::info
