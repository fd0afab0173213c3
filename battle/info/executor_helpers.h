#pragma once
// Helpers the action executor shares: result tallies, a map lookup and a chance on one of a
// pair of generators.
#include "base/random.h"

#include <cstdint>
#include <map>
#include <utility>

// Result tallies of the action executor.
template <class A, class B> struct tally_t {
    A a{};
    B b{};
    bool set = false;
    std::uint32_t count = 0;
};
template <class A, class B> void tally_set(tally_t<A, B>& tally, const A& a, const B& b)
{
    tally.a = a;
    tally.b = b;
    tally.set = true;
    ++tally.count;
}
template <class Key, class A, class B>
void tally_map_set(std::map<Key, std::pair<A, B>>& map, const Key& key, const A& a, const B& b)
{
    map[key] = {a, b};
}
// The value of a key, or null.
template <class Map>
const typename Map::mapped_type* std_map_find_value(const Map& map, const typename Map::key_type& key)
{
    const auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}

// A chance on the first generator of the pair (which 0) or on the second (any other).
inline bool xorshift32_chance_b(xorshift32_t (&pair)[2], double p, int which)
{
    return chance32(pair[which == 0 ? 0 : 1], p);
}
