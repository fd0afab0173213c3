#include "battle/info/id_texts.h"

#include "base/format.h"
#include "battle/text/bt_text.h"

#include <cstring>
#include <mutex>
#include <string>

namespace halvex::info {

const char* id_hex_text(std::uint32_t id)
{
    static std::mutex mutex;
    static char buffers[8][64];
    static unsigned next = 0;
    const std::lock_guard lock(mutex);
    char* out = buffers[next++ % 8];
    const std::string text = halvex::format("0x%08x", id);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

hvdl_string_t id_display_name(std::uint32_t id)
{
    const std::uint32_t category = id >> 24;
    const bool by_low_bits = category == 38 || category == 41 || category == 42;
    hvdl_string_t name = battle::bt_text_get(1, static_cast<int>(by_low_bits ? id & 0xFFFFFFu : id));
    return name.empty() ? hvdl_string_t(id_hex_text(id)) : name;
}

hvdl_string_t equip_state_name(std::int32_t state)
{
    int entry = -1, part = 0;
    if (state == -1) return "seal";
    if (state == 0) return "none";
    if (state == 2) return "weapon_not_use";
    if (state == 22) return "protect_not_use";
    if (state == 1 || (state >= 3 && state <= 9)) entry = 345 + state, part = 5;
    if (state == 19) entry = 347, part = 5;
    if (state == 21 || (state >= 23 && state <= 29)) entry = 345 + state - 20, part = 10;
    if (state == 39) entry = 347, part = 10;
    if (state == 41) entry = 358, part = 0;
    hvdl_string_t text = entry < 0 ? hvdl_string_t() : battle::bt_text_get_sub(0, entry, part);
    return text.empty() ? hvdl_string_t(id_hex_text(std::uint32_t(state))) : text;
}

} // namespace halvex::info
