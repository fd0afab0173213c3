#pragma once
// A placement on the grid (a cell and a facing) and a pair of them: where something stands
// and where it goes.
#include <climits>
#include <cstdint>

namespace halvex {

// A cell (x column, y row) and a direction 0-7; unset: (INT_MIN, INT_MIN, -1).
template <class T, class Tag = void> struct horizontal_t {
    T x = INT_MIN, y = INT_MIN;
    std::int32_t dir = -1;
    friend bool operator==(const horizontal_t&, const horizontal_t&) = default;
};

} // namespace halvex

namespace halvex::stratum {

template <class Placement> struct both_edge_t {
    both_edge_t() = default;
    both_edge_t(const Placement& from, const Placement& to) : from(from), to(to) {}
    both_edge_t(const both_edge_t&) = default;
    both_edge_t& operator=(const both_edge_t&) = default;
    virtual ~both_edge_t() = default;

    Placement from, to;
};

} // namespace halvex::stratum
