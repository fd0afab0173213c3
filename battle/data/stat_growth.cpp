#include "battle/data/stat_growth.h"

#include "battle/info/records.h"
#include "battle/info/tables.h"

namespace halvex::data {

stat4_t grow_stats(std::int32_t level, const stat4_t& base, const stat4_t& rate, const stat4_t& increment)
{
    stat4_t result = base;
    for (std::int64_t l = 2; l <= level; ++l)
        for (std::size_t k = 0; k < 4; ++k)
            result[k] += base[k] * rate[k] + increment[k] * double(l);
    return result;
}

stat4_t grow_rates(const info::growinf_t& r)
{
    return {r.rate(0), r.rate(1), r.rate(2), r.rate(3)};
}

stat4_t grow_increments(const info::growinf_t& r)
{
    return {r.add(0), r.add(1), r.add(2), r.add(3)};
}

stat4_t apply_stat_passives(const stat4_t& base, const passive_set_t& passives)
{
    stat4_t result = base;
    const auto [first, last] = passives.equal_range(info::passive(1));
    for (auto it = first; it != last; ++it) {
        const auto& [passive, count] = it->second;
        if (!passive.record) continue;
        const std::int32_t k = passive.record->target();
        if (k < 0 || k > 3) continue;
        const double add = passive.record->factor(), rate = passive.record->second_factor();
        result[std::size_t(k)] += (rate * base[std::size_t(k)] + add) * double(count);
    }
    return result;
}

stat4_t stat4_add(const stat4_t& a, const stat4_t& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

} // namespace halvex::data
