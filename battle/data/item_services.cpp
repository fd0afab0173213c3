#include "battle/data/item_services.h"

#include "battle/info/record_services.h"
#include "battle/info/records.h"

#include <set>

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

bool is_static_flag_type(std::int32_t kind)
{
    for (std::int32_t k : {2, 3, 22, 23, 32, 50, 55, 56, 62, 63, 95})
        if (kind == k) return true;
    return false;
}

bool item_info_kind_test(const info::unitinf_t& info)
{
    return info.type() == 6 || (info.type() == 7 && !(info.weapon_kind_bits() & info::unitinf_t::weapon_kind_5));
}

std::int32_t alt_difficulty_id(std::int32_t id, bool keep)
{
    if (id >= 1 && id <= 9) return keep ? id : id + 20;
    if (id == 19) return keep ? 19 : 39;
    return 0;
}

const char* interned_c_str(const hvdl_string_t& text)
{
    if (text.empty()) return "";
    static CRITICAL_SECTION section;
    static std::set<std::string> strings;
    lock_guard guard(&section);
    return strings.insert(text.str()).first->c_str();
}

std::shared_ptr<btl_backuped_resource_t> make_backuped_resource(std::vector<std::shared_ptr<void>> resources)
{
    return std::make_shared<btl_backuped_resource_t>(std::move(resources));
}

} // namespace halvex::data
