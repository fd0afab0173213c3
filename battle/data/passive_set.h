#pragma once
// Passive sets: passive records grouped by their kind, each with a count. Entries of equal
// kind keep their insertion order.
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace halvex::info {
struct passiveinf_t;
enum passive : std::int32_t {};
} // namespace halvex::info

namespace halvex::data {

struct passive_t {
    std::int32_t id = 0;
    std::int32_t value = 0;
    const info::passiveinf_t* record = nullptr;
};

template <class Key, class Value> using multimap_ex = std::multimap<Key, Value>;
using passive_set_t = multimap_ex<info::passive, std::pair<passive_t, unsigned>>;

// A unit's four status values; value 0 is the maximum HP.
using stat4_t = std::array<double, 4>;

} // namespace halvex::data
