#pragma once
// The storage settings that the scripts give ("DAT_GetStorageSettings") and the change
// signal of the inventories.
#include <cstdint>

namespace halvex::data {

struct storage_settings_t {
    std::int32_t step = 1;
    std::int32_t maximum = 1;
    std::int32_t base = 0;
    bool valid = false;
};

// Asks the scripts once per reset (while a script host with a state exists); a failed
// ask is not repeated until the next reset.
const storage_settings_t& inventory_limits();
// Raises the storage's limit by one step per storage expansion bit (12 to 30) within the
// maximum; it never shrinks. {bits used, valid}: {0, false} while the settings are not valid.
struct storage_limit_t {
    std::uint32_t bits_used = 0;
    bool valid = false;
};
storage_limit_t storage_limit_for_flags(std::uint32_t expansion_flags);
// Sets the settings as if the scripts had answered (tests, tools).
void set_storage_settings(const storage_settings_t& s);
// The next inventory_limits asks the scripts again.
void reask_storage_settings();

// After every change of items, equipment or the active player: the change counter moves on
// (never 0), so caches built for an older count are rebuilt; the passive sets of the party
// members are released.
void invalidate_inventory();
std::uint32_t inventory_change_count();

} // namespace halvex::data
