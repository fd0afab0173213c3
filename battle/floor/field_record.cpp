#include "battle/floor/field_record.h"

#include "base/ascii.h"

#include <algorithm>
#include <cmath>

namespace halvex::stratum {

namespace {
constexpr std::int32_t renamed_id = 0x2dffffff;

// Looked up each time: the table may be reloaded (tests switch data folders).
fieldinf_t default_field_record()
{
    auto& table = field_table();
    const fieldinf_t key{};
    const auto [lo, hi] = std::equal_range(table.begin(), table.end(), key, fieldinf_t::fld_less{});
    return lo != hi ? *lo : fieldinf_t{};
}
} // namespace

void fieldinf_t::presort_t::operator()(fieldinf_t* first, fieldinf_t* last) const
{
    for (fieldinf_t* r = first; r != last; ++r) {
        if (r->id == renamed_id) {
            std::fill(std::begin(r->name), std::end(r->name), '\0');
            r->name[0] = ':';
        }
        for (char& c : r->name)
            c = ascii_lower(c);
    }
}

fld_t<fieldinf_t, fieldinf_t::fld_less, fieldinf_t::presort_t>& field_table()
{
    static fld_t<fieldinf_t, fieldinf_t::fld_less, fieldinf_t::presort_t> table("btField");
    return table;
}

fieldinf_t find_field_record(const char* name)
{
    const fieldinf_t fallback = default_field_record();
    if (!name || !*name) return fallback;
    // A record name holds at most 16 characters; a longer name cannot match.
    fieldinf_t key{};
    for (std::size_t i = 0; name[i]; ++i) {
        if (i >= sizeof key.name) return fallback;
        key.name[i] = ascii_lower(name[i]);
    }
    auto& table = field_table();
    const auto [lo, hi] = std::equal_range(table.begin(), table.end(), key, fieldinf_t::fld_less{});
    if (lo == hi) return fallback;
    fieldinf_t found = *lo;
    if (std::isnan(found.value)) found.value = fallback.value;
    return found;
}

} // namespace halvex::stratum
