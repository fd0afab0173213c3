#pragma once
// State a library above the battle system keeps for one battle. The battle owns each library's
// state object, makes it on first use and lets it go with itself; the library reaches its own
// through an accessor of its own, so nothing below it sees the fields.
#include <cstddef>

namespace halvex::battle {

class per_battle_state_t {
public:
    virtual ~per_battle_state_t() = default;
};

namespace detail {
std::size_t next_per_battle_key();
template <class T> std::size_t per_battle_key()
{
    static const std::size_t key = next_per_battle_key();
    return key;
}
} // namespace detail

} // namespace halvex::battle
