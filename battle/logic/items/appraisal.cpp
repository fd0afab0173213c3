#include "battle/logic/items/appraisal.h"

#include "battle/act/action.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/info/records.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/item_marks.h"
#include "battle/logic/items/item_verdicts.h"

#include <cmath>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t appraised_line = 131, nothing_to_appraise_line = 190, not_appraised_line = 191;

std::uint32_t id_state(const data::item_t& item)
{
    return item.flags >> 3 & 3u;
}

void identify(data::item_t& item)
{
    item.flags = (item.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
}

} // namespace

bool item_needs_appraisal(const data::item_t& item)
{
    if (item.id == 0) return true;
    const std::uint32_t state = id_state(item);
    if (state == 1) return true;
    return state == 0 && !(item.info && (item.info->item_flags() & info::unitinf_t::known_on_sight_bit));
}

bool appraise_t::is_hit(fighter_t& target)
{
    return effect && appraise_verdict(*this, *effect, target) == 0;
}

bool appraise_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect) return false;
    return std::isnan(effect->fparam(0)) ? appraise_all(subject, target) : appraise_one(subject, target);
}

bool appraise_t::appraise_all(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !is_hit(target)) return false;
    for (data::item_t& item : data::game_records().items.edit().items) {
        if (!item_needs_appraisal(item)) continue;
        if (use_set) use_set->insert(&item);
        // Each item by itself: another entry of the same kind is identified only when it
        // needs it too.
        if (item.id != 0) identify(item);
        log_item_line(*this, appraised_line, item);
    }
    data::invalidate_inventory();
    return true;
}

bool appraise_t::appraise_one(act::subject_t& subject, fighter_t& target)
{
    std::vector<data::item_t>& items = data::game_records().items.edit().items;
    data::item_t* item = pick_carried(items, item_needs_appraisal);
    if (!item) {
        log_unit_line(*this, nothing_to_appraise_line, nullptr);
        return false;
    }
    if (subject.hit_state < 2 || !is_hit(target)) {
        log_unit_line(*this, not_appraised_line, nullptr);
        return false;
    }
    if (use_set) use_set->insert(item);
    // The other carried entries of the kind become known with it.
    mark_item_entries(item->id);
    data::invalidate_inventory();
    log_item_line(*this, appraised_line, *item);
    return true;
}

} // namespace halvex::battle::logic
