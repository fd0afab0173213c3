#include "battle/logic/passives/passive_predicates_query.h"

#include "battle/logic/passives/passive_walks.h"

#include <algorithm>
#include <cmath>

namespace halvex::battle::logic::passive {

bool tp_gain_t::operator()(const info::passiveinf_t& p) const
{
    const std::int64_t room = std::int64_t(p.arg(2)) - value;
    const std::int64_t gain = std::min<std::int64_t>(p.arg(1), room);
    if (gain > 0) {
        value += std::int32_t(gain);
        gained += std::int32_t(gain);
    }
    minimum = std::min(minimum, p.arg(0));
    return false;
}

bool item_condition_met(std::int32_t condition, std::int32_t item_id)
{
    if (condition == 0) return true;
    if (condition > 0) return item_id == condition;
    // The absolute value of INT_MIN does not exist; no item has that id.
    return condition == param_none || item_id != -condition;
}

bool extra_offsets_t::operator()(const info::passiveinf_t& p) const
{
    for (int k = 0; k < 3; ++k)
        if (!item_condition_met(p.arg(k), equipped[std::size_t(k)])) return false;
    if (!offsets) return false;
    std::vector<stratum::grid_offset_t> found = offsets(p.arg(3));
    if (found.empty()) return false;
    if (out.empty())
        out = std::move(found);
    else
        out.insert(out.end(), found.begin(), found.end());
    return true;
}

bool target_value_t::operator()(const info::passiveinf_t& p) const
{
    if (p.arg(0) != id) return false;
    for (int k = 1; k <= 3; ++k)
        if ((p.arg(k) == param_none ? 0 : p.arg(k)) == target) return flag = true;
    for (int k = 0; k < 3; ++k) {
        const float r = p.real(k);
        // A value outside the integers compares as what no target holds.
        const double v = std::isnan(r) ? 0.0 : std::trunc(double(r));
        if (v == double(target)) return flag = true;
    }
    return false;
}

bool area_number_t::operator()(const info::passiveinf_t& p) const
{
    const std::int32_t bits = p.arg(0);
    const bool own_side = ally_side != 0;
    const bool applies = std::any_of(area.occupants.begin(), area.occupants.end(), [&](const area_occupant_t& o) {
        const bool same = (o.side != 0) == own_side;
        return ((bits & 0x02) && !same) || ((bits & 0x01) && same) || ((bits & 0x04) && o.unit_id == unit_id);
    });
    if (!applies) return false;
    return area.number == p.arg(1) || area.number == p.arg(2) || area.number == p.arg(3);
}

} // namespace halvex::battle::logic::passive
