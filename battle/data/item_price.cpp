#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/info/tables.h"

#include <cmath>
#include <limits>

namespace halvex::data {

std::int32_t clamp_to_i32(double v)
{
    if (std::isnan(v)) return 0;
    if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

std::int32_t level_price(std::int32_t level)
{
    if (level < 1) return 0;
    const double addend = bt_config_get_int(bt_setting::plus_price_addend, 100);
    const double factor = bt_config_get_real(bt_setting::plus_price_factor, 1.0);
    const std::int32_t top = bt_config_get_int(bt_setting::plus_price_top, 999999);
    const std::int32_t cap = bt_config_get_int(bt_setting::plus_level_cap, 99);
    if (level >= cap) return top;
    // From the cap down; once the price stops changing it stays.
    std::int32_t price = top;
    for (std::int64_t n = std::int64_t(cap) - 1; n >= level; --n) {
        const std::int32_t next = clamp_to_i32(std::trunc((double(price) * factor + addend) / 10.0) * 10.0);
        if (next == price) break;
        price = next;
    }
    return price;
}

std::int32_t expansion_level()
{
    const std::uint32_t bits =
        signed_variables().size() < 18 ? 0u : static_cast<std::uint32_t>(signed_variable_at(storage_expansion));
    std::int32_t count = 0;
    for (int bit = 12; bit <= 30 && (bits >> bit & 1u); ++bit)
        ++count;
    return std::size_t(count) < info::expansion_table().size() ? count : -1;
}

std::int32_t item_base_value(const info::unitinf_t* info, const item_t* item)
{
    if (!info) return 0;
    const std::int32_t type = info->type();
    if (type < 6 || type > 11) return 0;
    // The low 21 bits, sign-extended, in tens.
    const std::int32_t base = (static_cast<std::int32_t>(std::uint32_t(info->value_field()) << 11) >> 11) * 10;
    if (is_equipment_type(type)) {
        std::int32_t v = base;
        if (item && v > 0 && (type == 7 || type == 8)) {
            if (item->is_equipment() && item->level() != 0)
                v = clamp_to_i32(std::trunc((double(v) + level_price(item->level())) / 10.0) * 10.0);
            if (const std::int32_t n = item->append_total(); n > 0)
                v = clamp_to_i32(
                    std::trunc(double(v) * std::pow(bt_config_get_real(bt_setting::append_price_factor, 1.0), n)));
        }
        return v;
    }
    if (info->sub_kind() != 7) return base;
    const std::int32_t index = expansion_level();
    if (index < 0) return 0; // no expansion record fits
    auto& table = info::expansion_table();
    return std::size_t(index) < table.size() ? table.begin()[index].price() : 0;
}

std::int32_t item_buy_price(const info::unitinf_t* info, const item_t* item)
{
    const std::int32_t b = item_base_value(info, item);
    if (b <= 0) return 0;
    const std::int32_t type = info->type();
    const double r = bt_config_get_real(
        type == 7 || type == 8 ? bt_setting::buy_rate_types_7_8 : bt_setting::buy_rate_other_types, 1.0);
    return std::max(1, clamp_to_i32(std::trunc(double(b) * r)));
}

std::int32_t take_amount(const take_rule_t& rule, std::int32_t level)
{
    if (rule.mode == 0) return std::max(rule.amount, 1);
    if (rule.mode == 1) return std::max(clamp_to_i32(std::ceil(double(level_price(level)) * rule.rate)), 1);
    return 0;
}

} // namespace halvex::data
