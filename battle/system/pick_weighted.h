#pragma once
// The weighted pick of the battle's draws: a uniform real in [0, total) from a 64-bit
// generator, walked along the cumulative weights.
#include "base/random.h"

#include <cstddef>
#include <iterator>
#include <optional>

namespace halvex::battle::logic {

// The index of the chosen entry of a list of {weight, value} entries. Entries weighing 0 or
// less (or NaN) are never chosen; rounding past the end gives the last entry that weighs
// something. An empty list, or one whose total weight is 0 or less, makes no draw and
// chooses nothing.
template <class List> std::optional<std::size_t> pick_weighted_index(xorshift64_t& g, const List& list)
{
    double total = 0.0;
    std::optional<std::size_t> last;
    std::size_t i = 0;
    for (const auto& e : list) {
        if (e.weight > 0.0) {
            total += e.weight;
            last = i;
        }
        ++i;
    }
    if (!last || !(total > 0.0)) return std::nullopt;
    const double x = g.canonical() * total;
    double cumulative = 0.0;
    i = 0;
    for (const auto& e : list) {
        if (e.weight > 0.0) {
            cumulative += e.weight;
            if (x < cumulative) return i;
        }
        ++i;
    }
    return last;
}

// The chosen entry itself, or null when nothing can be chosen.
template <class List> auto pick_weighted(xorshift64_t& g, const List& list) -> decltype(&*std::begin(list))
{
    const auto index = pick_weighted_index(g, list);
    if (!index) return nullptr;
    auto it = std::begin(list);
    std::advance(it, std::ptrdiff_t(*index));
    return &*it;
}

} // namespace halvex::battle::logic
