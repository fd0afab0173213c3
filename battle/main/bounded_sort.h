#pragma once
// A stable sort that stays inside its range whatever the comparison answers. The actor
// orderings are no strict weak orders (their "touching" rule is not transitive), and the
// standard sorts may then read past the range; this one only ever compares two elements of
// it, and gives the same order on every compiler.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace halvex::battle {

// Bottom-up merge sort: guarded insertion over runs of eight, then merges that take from the
// left run unless the right element is less. Ties keep their order.
template <class It, class Less> void sort_in_range(It first, It last, Less&& less)
{
    using value_t = typename std::iterator_traits<It>::value_type;
    const std::size_t n = static_cast<std::size_t>(std::distance(first, last));
    if (n < 2) return;
    constexpr std::size_t run = 8;
    for (std::size_t lo = 0; lo < n; lo += run) {
        const std::size_t hi = lo + run < n ? lo + run : n;
        for (std::size_t i = lo + 1; i < hi; ++i) {
            for (std::size_t j = i; j > lo && less(first[j], first[j - 1]); --j)
                std::swap(first[j], first[j - 1]);
        }
    }
    if (n <= run) return;
    std::vector<value_t> buffer;
    buffer.reserve(n);
    for (std::size_t width = run; width < n; width *= 2) {
        buffer.clear();
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = lo + width < n ? lo + width : n;
            const std::size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            std::size_t a = lo, b = mid;
            while (a < mid && b < hi) {
                if (less(first[b], first[a]))
                    buffer.push_back(std::move(first[b++]));
                else
                    buffer.push_back(std::move(first[a++]));
            }
            while (a < mid)
                buffer.push_back(std::move(first[a++]));
            while (b < hi)
                buffer.push_back(std::move(first[b++]));
        }
        std::move(buffer.begin(), buffer.end(), first);
    }
}

} // namespace halvex::battle
