#include "battle/data/indexed_variables.h"

#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"

namespace halvex::data {
namespace {

// The shared steps of the three setters: below the size a zero at the last index pops it
// and every zero before it; past the size a zero changes nothing, another value is appended
// after zero fill.
template <class Vector, class Value, class IsZero>
void store(Vector& v, std::uint32_t index, const Value& value, IsZero is_zero)
{
    if (index < v.size()) {
        if (is_zero(value) && index + 1 == v.size()) {
            v.pop_back();
            while (!v.empty() && is_zero(v.back()))
                v.pop_back();
        } else {
            v[index] = value;
        }
        return;
    }
    if (is_zero(value)) return;
    if (v.capacity() < std::size_t(index) + 1) v.reserve(std::size_t(index) + 10);
    v.resize(index);
    v.push_back(value);
}

const hvdl_string_t& empty_string()
{
    static const hvdl_string_t empty;
    return empty;
}

} // namespace

const std::vector<std::int32_t>& signed_variables()
{
    return game_records().ivalue.ensure_decoded();
}

const std::vector<double>& real_variables()
{
    return game_records().fvalue.ensure_decoded();
}

const std::vector<hvdl_string_t>& string_variables()
{
    return game_records().svalue.ensure_decoded();
}

std::int32_t signed_variable_at(std::uint32_t index)
{
    const auto& v = signed_variables();
    return index < v.size() ? v[index] : 0;
}

double real_variable_at(std::uint32_t index)
{
    const auto& v = real_variables();
    return index < v.size() ? v[index] : 0.0;
}

const hvdl_string_t& string_variable_at(std::uint32_t index)
{
    const auto& v = string_variables();
    return index < v.size() ? v[index] : empty_string();
}

void set_signed_variable(std::uint32_t index, std::int32_t value)
{
    if (signed_variable_at(index) == value) return;
    store(game_records().ivalue.edit(), index, value, [](std::int32_t x) { return x == 0; });
    if (index == 0 || index == 15 || index == 16) invalidate_inventory();
}

void set_real_variable(std::uint32_t index, double value)
{
    auto& holder = game_records().fvalue;
    if (real_variable_at(index) == value) {
        // 0.0 past the end still marks the holder stale and changes nothing else.
        if (value == 0.0 && index >= holder.ensure_decoded().size()) holder.mark_stale();
        return;
    }
    store(holder.edit(), index, value, [](double x) { return x == 0.0; });
}

void set_string_variable(std::uint32_t index, const char* text)
{
    const std::string_view next = text ? text : "";
    const hvdl_string_t& current = string_variable_at(index);
    if (next == std::string_view(current.data(), current.size())) return;
    const hvdl_string_t value = next.empty() ? hvdl_string_t() : hvdl_string_t(next.data(), next.size());
    store(game_records().svalue.edit(), index, value, [](const hvdl_string_t& s) { return s.size() == 0; });
}

} // namespace halvex::data
