#include "battle/logic/items/item_footers.h"

#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/item.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <vector>

namespace halvex::battle::logic {

namespace {

bool is_known(const data::item_t& item)
{
    return item.flags & data::item_t::name_known;
}

} // namespace

void identify_items_cb(system_t& system, const item_id_test_t& test,
                       const std::function<void(const std::shared_ptr<unit::litem_t>&)>& found)
{
    const footer_identify_visitor_t identify{test};
    // A copy: the callback may change the index.
    const std::vector<lower_entry_t> entries = system.lowers.entries;
    for (const lower_entry_t& e : entries) {
        auto item = std::dynamic_pointer_cast<unit::litem_t>(e.object);
        if (!item || is_known(item->item)) continue;
        identify(item->item);
        if (is_known(item->item)) found(item);
    }
    for (const auto& [id, u] : system.units)
        if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(u.get())) enemy->any_carried_match(identify);
}

void emit_item_footer(system_t& system, act::action_t& action, const item_id_test_t& test)
{
    identify_items_cb(system, test, [&](const std::shared_ptr<unit::litem_t>& item) {
        auto made = std::make_unique<act::footer_so>();
        made->unit_id = act::unit_id_t(item->id);
        made->text = data::format_item_name(item->item, {0, 3, 8, 3, 8, false, false, false});
        action.suborders.push_back(std::move(made));
    });
}

void emit_item_footer_b(system_t& system, act::action_t& action, const item_id_test_t& test)
{
    emit_item_footer(system, action, test);
}

} // namespace halvex::battle::logic
