#include "battle/logic/core/use.h"

#include "base/log.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/unit/lower.h"

namespace halvex::battle::logic {

namespace {

std::int32_t skill_id_of(const info::skillinf_t* skill, const char* where)
{
    if (skill) return skill->key();
    log_printf("%s: error: an item use without a skill record; no item is marked known\n", where);
    return 0;
}

std::int32_t floor_item_id(const std::shared_ptr<unit::litem_t>& floor_item, const char* where)
{
    if (floor_item) return floor_item->item.id;
    log_printf("%s: error: a floor-item use without a floor item\n", where);
    return 0;
}

} // namespace

use_t::use_t(const info::skillinf_t* skill, std::int32_t value, std::weak_ptr<void> source, bool announce)
    : skill(skill), announce(announce), origin(std::move(source)), value(value)
{
}

use_t::use_t(std::int32_t index, const info::skillinf_t* skill, std::int32_t value)
    : skill(skill), item_id(skill_id_of(skill, "use_t::use_t")), bag_index(index), value(value)
{
}

use_t::use_t(const std::shared_ptr<unit::litem_t>& floor_item, const info::skillinf_t* skill, std::int32_t value)
    : skill(skill), item_id(floor_item_id(floor_item, "use_t::use_t")), floor_item(floor_item), value(value)
{
}

use_t::use_t(const std::shared_ptr<unit::litem_t>& floor_item, const info::skillinf_t* skill,
             const info::skillinf_t* override_skill, std::shared_ptr<void>&& taken)
    : skill(skill), override_skill(override_skill), item_id(floor_item_id(floor_item, "use_t::use_t")),
      floor_item(floor_item), taken(std::move(taken))
{
    if (floor_item) item = std::make_shared<data::item_t>(floor_item->item);
}

use_t::~use_t() = default;

} // namespace halvex::battle::logic
