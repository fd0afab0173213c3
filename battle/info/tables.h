#pragma once
// The info record tables: one table object per record type and data file, loaded on first
// lookup (sorted by its order after its post-load operation) and unloaded by the reset of
// the game data so that the next lookup reads the file again.
#include "battle/info/records.h"
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <functional>

namespace halvex::info {

// Writes each record's position in the file into its file-position field (before the sort),
// so file order can be restored after sorting by id.
template <std::size_t PositionAt> struct recorde_order_t {
    template <class T> void operator()(T* first, T* end) const
    {
        for (T* r = first; r != end; ++r)
            r->set(PositionAt, static_cast<std::int32_t>(r - first));
    }
};
struct unitinf_order_t : recorde_order_t<64> {};
struct skillinf_order_t : recorde_order_t<24> {};

// Caps weight k-1 (configuration 91 = k, 1..16) of flagged floors at configuration 92 (bit 0)
// or 93 (bit 1), sharing the excess out over the other positive weights.
struct floorinf_modify_t {
    void operator()(floorinf_t* first, floorinf_t* end) const;
};

using key1 = fld_less<1>;
using key2 = fld_less<2>;
using file_order = fld_detail::no_operate;

fld_t<unitinf_t, key1, unitinf_order_t>& unit_table();
fld_t<skillinf_t, key1, skillinf_order_t>& skill_table();
fld_t<floorinf_t, key1, floorinf_modify_t>& floor_table();
fld_t<passiveinf_t>& passive_table();
fld_t<conditioninf_t>& condition_table();
fld_t<captureinf_t>& capture_table();
fld_t<mazeinf_t>& maze_table();
fld_t<difficultyinf_t>& difficulty_table();
fld_t<exchangeinf_t>& exchange_table();
fld_t<shopinf_t>& shop_table();
fld_t<deviltryinf_t>& deviltry_table();
fld_t<masterinf_t>& master_table();
fld_t<removerinf_t>& remover_table();
fld_t<growinf_t>& grow_table();
fld_t<racenoinf_t, key2>& raceno_table();
fld_t<levelinf_t, file_order>& level_table();
fld_t<expansioninf_t, file_order>& expansion_table();

// The dropped-item tables, by their data files.
enum class dropped_table_id { nml_dungeon, kaeraz1, kaeraz2, kodoku1, veryeasy, easy, normal, hard, nightmare, count };
fld_t<droppedinf_t>& dropped_table(dropped_table_id which);

// Unloads the tables in the reset's order: every table except "btRaceNo"; the expansion
// table last (after the dungeon's deviltry cache, which the caller drops in between).
// `after_difficulty` runs between the difficulty table and the maze table.
void unload_info_tables(const std::function<void()>& after_difficulty = {});
void unload_expansion_table();

// The data file of the first table a dungeon cannot run without (the units, the floors) that
// holds no records, its file missing or refused; null when each holds some.
const char* missing_dungeon_table();

const conditioninf_t* find_conditioninf(std::int32_t id);
const growinf_t* find_growinf(std::int32_t id);
const floorinf_t* find_floorinf(std::int32_t id);
const captureinf_t* find_captureinf(std::int32_t id);
const droppedinf_t* find_easy_dropped(std::uint32_t id);
// The race number of a unit kind in the saves of the product whose key word is given; 0 when
// it has none.
std::int32_t find_racenoinf(std::uint32_t key_word, std::int32_t unit_id);
// The key word of this product's own saves: kind 2, number 1.
inline constexpr std::uint32_t own_product_key_word = 2u | 1u << 16;
// The race number of a unit kind in this product's own saves.
inline std::int32_t find_racenoinf(std::int32_t unit_id)
{
    return find_racenoinf(own_product_key_word, unit_id);
}

} // namespace halvex::info

const halvex::info::unitinf_t* info_table_find(std::int32_t id);
const halvex::info::skillinf_t* find_skillinf_by_key(std::int32_t id);
const halvex::info::masterinf_t* masterinf_find(std::int32_t id);
// The run of passive records of one id in [first, last) sorted by id.
std::pair<const halvex::info::passiveinf_t*, const halvex::info::passiveinf_t*>
passive_records_equal_range(const halvex::info::passiveinf_t* first, const halvex::info::passiveinf_t* last,
                            std::int32_t id);
