// The exclusion list of the aiming stage.
#include "battle/ai/plans.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {
bool before(const unit_ptr& a, const unit::unit_t* b)
{
    return a.get() < b;
}
} // namespace

void exclusion_list_t::add(const unit_ptr& unit)
{
    const auto at = std::lower_bound(units_.begin(), units_.end(), unit.get(), before);
    if (at == units_.end() || at->get() != unit.get()) units_.insert(at, unit);
}

bool exclusion_list_t::contains(const unit::unit_t* unit) const
{
    const auto at = std::lower_bound(units_.begin(), units_.end(), unit, before);
    return at != units_.end() && at->get() == unit;
}

} // namespace halvex::battle::logic
