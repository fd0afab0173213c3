#include "base/format.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"

#include <string>
#include <vector>

namespace halvex::data {
namespace {

using battle::bt_text_get;
using battle::bt_text_get_sub;

constexpr std::int32_t no_generic_id = 0x21FFFFFF;
constexpr int extra_append_text = 347;
constexpr int hidden_name_text = 157;

// The text id of an append value; 0 for values without one.
int append_text_id(std::int32_t v)
{
    return (v == 1 || (v >= 3 && v <= 9)) ? 345 + v : 0;
}

std::string hidden_name(const item_t& item)
{
    const std::int32_t generic = item.info ? item.info->generic_id() : 0;
    if (generic != 0 && generic != no_generic_id) {
        const auto format = bt_text_get_sub(0, hidden_name_text, 4);
        const auto name = bt_text_get(1, generic);
        std::string out;
        if (!format.empty() && !name.empty() && fill_one_conversion(format.view(), 's', name.view(), out)) return out;
    }
    return bt_text_get(0, hidden_name_text).str();
}

void append_known_name(std::string& out, const item_t& item, const item_name_style_t& style)
{
    const std::int32_t type = item.type();
    std::string prefix, suffix;
    if (item.is_equipment() && (type == 7 || type == 8)) {
        const int first = type == 7 ? style.first_weapon : style.first_armour;
        const int further = type == 7 ? style.further_weapon : style.further_armour;
        const int slots = item.slot_count();
        std::vector<int> texts;
        for (int s = 0; s < slots; ++s)
            if (item.extra[s] > 0 && append_text_id(item.extra[s])) texts.push_back(append_text_id(item.extra[s]));
        if (int(texts.size()) < slots && (item.flags & item_t::extra_append))
            texts.insert(texts.begin(), extra_append_text);
        if (int(texts.size()) > slots) texts.resize(std::size_t(slots));
        std::size_t at = 0;
        for (; at < texts.size(); ++at) {
            const auto word = bt_text_get_sub(0, texts[at], first);
            if (!word.empty()) {
                prefix = word.str() + (first == further ? "-" : "");
                ++at;
                break;
            }
        }
        // Appended, not "-" + …: GCC 12 warns falsely (-Wrestrict) about that form when optimising.
        for (; at < texts.size(); ++at) {
            suffix += '-';
            suffix += bt_text_get_sub(0, texts[at], further).str();
        }
    }
    out += prefix;
    out += bt_text_get_sub(1, item.id, style.name_index).view();
    out += suffix;
    if (style.plus && item.is_equipment()) {
        const std::int64_t level = item.level();
        if (level >= 1) out += halvex::format(" +%lld", static_cast<long long>(level));
        if (level < 0) out += halvex::format(" -%lld", static_cast<long long>(-level));
    }
}

} // namespace

bool fill_one_conversion(std::string_view format, char c, std::string_view value, std::string& out)
{
    out.clear();
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
        } else if (i + 1 < format.size() && format[i + 1] == c && ++conversions == 1) {
            out += value;
        } else {
            return false;
        }
        ++i;
    }
    return conversions == 1;
}

hvdl_string_t format_item_name(const item_t& item, const item_name_style_t& style)
{
    if (item.id == 0) return {};
    std::string out;
    bool span = false;
    if (style.glyph) {
        int code = 0;
        if (item.info) {
            const std::int32_t generic = item.info->generic_id();
            code = battle::glyph_code_of(generic != 0 ? generic : item.id);
            if (code < 0) code = 0;
        }
        out += halvex::format("{%02x}", static_cast<unsigned>(code));
        if (item.is_fixed_piece() && (item.owner() != 0 || item.is_name_known())) {
            out += "[ff8080]";
            span = true;
        }
    }
    if (item.is_name_known() || style.force)
        append_known_name(out, item, style);
    else
        out += hidden_name(item);
    if (span) out += "[]";
    return hvdl_string_t(out);
}

hvdl_string_t item_short_name(const item_t& item, bool glyph_and_plus)
{
    return format_item_name(item, {0, 3, 8, 3, 8, glyph_and_plus, glyph_and_plus, false});
}

hvdl_string_t item_long_name(const item_t& item, bool glyph_and_plus)
{
    return format_item_name(item, {0, 5, 10, 3, 8, glyph_and_plus, glyph_and_plus, false});
}

hvdl_string_t item_real_long_name(const item_t& item)
{
    return format_item_name(item, {0, 5, 10, 3, 8, false, false, true});
}

hvdl_string_t format_stack_count(const item_t& item)
{
    std::string text = item_long_name(item, true).str();
    if (!item.is_equipment() && item.count != 1) text += halvex::format(" x%d", item.count);
    return hvdl_string_t(text);
}

hvdl_string_t item_t::description(const item_t& item)
{
    if (item.is_equipment()) {
        if (item.flags & extra_append)
            if (auto text = battle::bt_text_get_sub(1, item.id, 5); !text.empty()) return text;
        for (int s = 0; s < item.slot_count(); ++s)
            if (item.extra[s] > 0)
                if (auto text = battle::bt_text_get_sub(1, item.id, item.extra[s] + 3); !text.empty()) return text;
    } else if (item.info && is_stackable_type(item.info->type()) && item.info->sub_kind() == 7) {
        const auto format = battle::bt_text_get_sub(1, item.id, 1);
        std::string out;
        if (fill_one_conversion(format.view(), 'd', halvex::format("%d", inventory_limits().step), out))
            return hvdl_string_t(out);
    }
    return {};
}

hvdl_string_t item_t::balloon_name(const item_t& item)
{
    const int name_index = description(item).empty() ? 2 : 3;
    return format_item_name(item, {name_index, 6, 11, 4, 9, false, false, false});
}

} // namespace halvex::data
