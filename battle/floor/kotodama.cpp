#include "battle/floor/kotodama.h"

namespace halvex::battle {

std::uint32_t make_kotodama_id(std::uint32_t number, int sub_kind)
{
    if (number == 0 || sub_kind == 0) return 0;
    const std::uint32_t n = (number & 0xffffffu) / 10u * 10u;
    const std::uint32_t k = static_cast<std::uint32_t>(sub_kind) & 15u;
    if (k == 0 && n == 0) return 0;
    return 0x08000000u | k << 20 | n;
}

} // namespace halvex::battle
