// The appearance an enemy with passive 84 takes when it disguises.
#include "battle/unit/appearance.h"

#include "battle/info/tables.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <vector>

namespace halvex::battle::logic {

appearance_t make_appearance(const unit::unit_t& unit)
{
    appearance_t record;
    record.random.words[0] = unit.seeds[0];
    record.random.words[1] = unit.seeds[1];
    std::vector<std::int32_t> kinds;
    auto& table = info::unit_table();
    unit.has_passive_if(disguise_passive, [&](const info::passiveinf_t& r) {
        const std::int32_t low = r.arg(0), high = r.arg(1);
        // Only the kinds the table holds count, so a wide range costs no more than the table.
        for (const auto* it = table.lower_bound(low); it != table.end() && it->key() <= high; ++it)
            kinds.push_back(it->key());
        return false;
    });
    if (kinds.empty()) return record;
    record.random();
    const std::uint64_t state = std::uint64_t(record.random.words[0]) | (std::uint64_t(record.random.words[1]) << 32);
    record.kind_id = kinds[state % kinds.size()];
    return record;
}

double disguise_chance(const unit::unit_t& unit)
{
    double chance = 0.0;
    unit.has_passive_if(disguise_passive, [&](const info::passiveinf_t& r) {
        chance = std::max(chance, double(r.second_factor()));
        return false;
    });
    return chance;
}

} // namespace halvex::battle::logic
