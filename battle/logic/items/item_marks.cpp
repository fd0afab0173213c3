#include "battle/logic/items/item_marks.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"

namespace halvex::battle::logic {

void mark_item_entries(std::int32_t item_id)
{
    data::inventory_t& carried = data::game_records().items.edit();
    if (item_id == 0) return;
    for (data::item_t& item : carried.items)
        if (item.id == item_id)
            item.flags = (item.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
}

bool mark_item_known(std::int32_t item_id)
{
    if (item_id == 0) return false;
    mark_item_entries(item_id);
    return data::mark_item_state(item_id);
}

void add_item_footer_by_value(system_t& system, act::action_t& action, const item_id_test_t& test)
{
    emit_item_footer_b(system, action, test);
}

} // namespace halvex::battle::logic
