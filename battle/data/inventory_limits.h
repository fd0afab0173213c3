#pragma once
// The storage settings that the scripts give ("DAT_GetStorageSettings") and the change
// signal of the inventories.
#include <cstdint>

struct lua_State;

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

// The results of "DAT_GetStorageSettings", on the Lua stack while the view lives.
class storage_settings_view_t {
public:
    explicit storage_settings_view_t(lua_State* L);
    ~storage_settings_view_t();
    storage_settings_view_t(const storage_settings_view_t&) = delete;
    storage_settings_view_t& operator=(const storage_settings_view_t&) = delete;

    lua_State* state = nullptr;
    int first = 0; // stack index of the first result
    int count = 0;
    bool ok = false;

private:
    int saved_top_ = -1;
};
// Without a state the view is empty and not ok.
inline storage_settings_view_t ask_storage_settings(lua_State* L)
{
    return storage_settings_view_t(L);
}

// After every change of items, equipment or the active player: the change counter moves on
// (never 0), so caches built for an older count are rebuilt; the passive sets of the party
// members are released.
void invalidate_inventory();
std::uint32_t inventory_change_count();

} // namespace halvex::data
