#include "battle/info/tables.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"

#include <algorithm>

namespace halvex::info {

void floorinf_modify_t::operator()(floorinf_t* first, floorinf_t* end) const
{
    const std::int32_t k = bt_config_get_int(bt_setting::floor_change_count, 0);
    if (k < 1 || k > 16) return;
    const float cap_a = bt_config_get_float(bt_setting::floor_change_cap_a, 1.0f);
    const float cap_b = bt_config_get_float(bt_setting::floor_change_cap_b, 1.0f);
    for (floorinf_t* r = first; r != end; ++r) {
        const std::uint8_t flags = r->cap_flags();
        if (!(flags & 3)) continue;
        const float cap = (flags & 2) ? cap_b : cap_a;
        const float v = r->weight(k - 1);
        if (!(v > cap)) continue;
        int n = -1;
        for (int i = 0; i < 16; ++i)
            n += r->weight(i) > 0.0f;
        if (n <= 0) continue;
        const float share = (v - cap) / float(n);
        for (int i = 0; i < 16; ++i)
            if (i != k - 1 && r->weight(i) > 0.0f) r->set_weight(i, r->weight(i) + share);
        r->set_weight(k - 1, cap);
    }
}

fld_t<unitinf_t, key1, unitinf_order_t>& unit_table()
{
    static fld_t<unitinf_t, key1, unitinf_order_t> table("btUnit");
    return table;
}

fld_t<skillinf_t, key1, skillinf_order_t>& skill_table()
{
    static fld_t<skillinf_t, key1, skillinf_order_t> table("btSkill");
    return table;
}

fld_t<floorinf_t, key1, floorinf_modify_t>& floor_table()
{
    static fld_t<floorinf_t, key1, floorinf_modify_t> table("btFloor");
    return table;
}

fld_t<passiveinf_t>& passive_table()
{
    static fld_t<passiveinf_t> table("btPassive");
    return table;
}

fld_t<conditioninf_t>& condition_table()
{
    static fld_t<conditioninf_t> table("btCondition");
    return table;
}

fld_t<captureinf_t>& capture_table()
{
    static fld_t<captureinf_t> table("btCapture");
    return table;
}

fld_t<mazeinf_t>& maze_table()
{
    static fld_t<mazeinf_t> table("btMaze");
    return table;
}

fld_t<difficultyinf_t>& difficulty_table()
{
    static fld_t<difficultyinf_t> table("btDifficulty");
    return table;
}

fld_t<exchangeinf_t>& exchange_table()
{
    static fld_t<exchangeinf_t> table("btExchange");
    return table;
}

fld_t<shopinf_t>& shop_table()
{
    static fld_t<shopinf_t> table("btShop");
    return table;
}

fld_t<deviltryinf_t>& deviltry_table()
{
    static fld_t<deviltryinf_t> table("btDeviltry");
    return table;
}

fld_t<masterinf_t>& master_table()
{
    static fld_t<masterinf_t> table("btMaster");
    return table;
}

fld_t<removerinf_t>& remover_table()
{
    static fld_t<removerinf_t> table("btRemover");
    return table;
}

fld_t<growinf_t>& grow_table()
{
    static fld_t<growinf_t> table("btGrow");
    return table;
}

fld_t<racenoinf_t, key2>& raceno_table()
{
    static fld_t<racenoinf_t, key2> table("btRaceNo");
    return table;
}

fld_t<levelinf_t, file_order>& level_table()
{
    static fld_t<levelinf_t, file_order> table("btLevel");
    return table;
}

fld_t<expansioninf_t, file_order>& expansion_table()
{
    static fld_t<expansioninf_t, file_order> table("btExpansion");
    return table;
}

fld_t<droppedinf_t>& dropped_table(dropped_table_id which)
{
    static fld_t<droppedinf_t> tables[] = {
        fld_t<droppedinf_t>("btDropped"),         fld_t<droppedinf_t>("btDroppedkaeraz1"),
        fld_t<droppedinf_t>("btDroppedkaeraz2"),  fld_t<droppedinf_t>("btDroppedkodoku1"),
        fld_t<droppedinf_t>("btDroppedveryeasy"), fld_t<droppedinf_t>("btDroppedeasy"),
        fld_t<droppedinf_t>("btDroppednormal"),   fld_t<droppedinf_t>("btDroppedhard"),
        fld_t<droppedinf_t>("btDroppednightmare")};
    static_assert(std::size(tables) == std::size_t(dropped_table_id::count));
    return tables[std::size_t(which)];
}

void unload_info_tables(const std::function<void()>& after_difficulty)
{
    unit_table().unload();
    grow_table().unload();
    level_table().unload();
    skill_table().unload();
    master_table().unload();
    shop_table().unload();
    exchange_table().unload();
    floor_table().unload();
    passive_table().unload();
    condition_table().unload();
    difficulty_table().unload();
    if (after_difficulty) after_difficulty();
    maze_table().unload();
    capture_table().unload();
    deviltry_table().unload();
    remover_table().unload();
    // "btDroppedhard" is loaded and unloaded with the others although no selector picks it.
    for (std::size_t i = 0; i < std::size_t(dropped_table_id::count); ++i)
        dropped_table(dropped_table_id(i)).unload();
}

void unload_expansion_table()
{
    expansion_table().unload();
}

const char* missing_dungeon_table()
{
    if (unit_table().empty()) return unit_table().name().c_str();
    if (floor_table().empty()) return floor_table().name().c_str();
    return nullptr;
}

const conditioninf_t* find_conditioninf(std::int32_t id)
{
    return condition_table().find(id);
}

const growinf_t* find_growinf(std::int32_t id)
{
    return grow_table().find(id);
}

const floorinf_t* find_floorinf(std::int32_t id)
{
    return floor_table().find(id);
}

const captureinf_t* find_captureinf(std::int32_t id)
{
    return capture_table().find(id);
}

const droppedinf_t* find_easy_dropped(std::uint32_t id)
{
    return dropped_table(dropped_table_id::easy).find(static_cast<std::int32_t>(id));
}

std::int32_t find_racenoinf(std::uint32_t key_word, std::int32_t unit_id)
{
    // The table's order puts the unit id in the high half of its key.
    const racenoinf_t* found = raceno_table().find(std::uint64_t(std::uint32_t(unit_id)) << 32 | key_word);
    return found ? found->race_number() : 0;
}

} // namespace halvex::info

const halvex::info::unitinf_t* info_table_find(std::int32_t id)
{
    return halvex::info::unit_table().find(id);
}

const halvex::info::skillinf_t* find_skillinf_by_key(std::int32_t id)
{
    return halvex::info::skill_table().find(id);
}

const halvex::info::masterinf_t* masterinf_find(std::int32_t id)
{
    return halvex::info::master_table().find(id);
}

std::pair<const halvex::info::passiveinf_t*, const halvex::info::passiveinf_t*>
passive_records_equal_range(const halvex::info::passiveinf_t* first, const halvex::info::passiveinf_t* last,
                            std::int32_t id)
{
    const auto lo = std::partition_point(first, last, [&](const auto& r) { return r.key() < id; });
    const auto hi = std::partition_point(lo, last, [&](const auto& r) { return r.key() == id; });
    return {lo, hi};
}
