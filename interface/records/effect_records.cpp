#include "interface/records/effect_records.h"

namespace halvex::Interface {

singly_table_t& singly_table()
{
    static singly_table_t table("btSingly");
    return table;
}

effect_table_t& effect_table()
{
    static effect_table_t table("btEffect");
    return table;
}

const singlyinf_t* find_singlyinf(std::int32_t key)
{
    return singly_table().find(key);
}

const effectinf_t* find_effectinf(std::int32_t key)
{
    return effect_table().find(key);
}

void unload_effect_record_tables()
{
    singly_table().unload();
    effect_table().unload();
}

} // namespace halvex::Interface
