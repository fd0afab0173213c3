#include "battle/data/info_table.h"

namespace halvex::info {

fld_t<unitinf_t>& unit_info_table()
{
    static fld_t<unitinf_t> table("btUnit");
    return table;
}

} // namespace halvex::info

const halvex::info::unitinf_t* info_table_find(std::int32_t id)
{
    return halvex::info::unit_info_table().find(id);
}
