#include "battle/data/item_kinds.h"

#include "battle/info/records.h"

namespace halvex::data {

bool is_static_flag_type(std::int32_t kind)
{
    for (std::int32_t k : {2, 3, 22, 23, 32, 50, 55, 56, 62, 63, 95})
        if (kind == k) return true;
    return false;
}

bool item_info_kind_test(const info::unitinf_t& info)
{
    return info.type() == 6 || (info.type() == 7 && !(info.weapon_kind_bits() & info::unitinf_t::weapon_kind_5));
}

std::int32_t alt_difficulty_id(std::int32_t id, bool keep)
{
    if (id >= 1 && id <= 9) return keep ? id : id + 20;
    if (id == 19) return keep ? 19 : 39;
    return 0;
}

} // namespace halvex::data
