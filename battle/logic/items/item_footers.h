#pragma once
// The identification footers: after an item kind became known, the items lying on the floor
// and those the enemies carry are identified by the footer identification, and every floor
// item it identified shows its name as its actor's footer.
#include "battle/act/action.h"
#include "battle/logic/core/object_filters.h"

#include <functional>
#include <memory>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class litem_t;
}

namespace halvex::battle::logic {

// Every floor item and every carried item of an enemy goes through `footer_identify_visitor_t`
// with `test`; each floor item it identified gets a footer suborder with its name.
void emit_item_footer(system_t& system, act::action_t& action, const item_id_test_t& test);
void emit_item_footer_b(system_t& system, act::action_t& action, const item_id_test_t& test);
// As emit_item_footer, calling `found` with each floor item it identified in place of the footer.
void identify_items_cb(system_t& system, const item_id_test_t& test,
                       const std::function<void(const std::shared_ptr<unit::litem_t>&)>& found);

} // namespace halvex::battle::logic
