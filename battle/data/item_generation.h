#pragma once
// The generators of item generation and who owns them: during a dungeon run the battle
// system, otherwise a set of the data model made from the generator's reference seed.
#include "base/random.h"

#include <array>
#include <cstdint>

namespace halvex::data {

// Stream 0 appends and plus levels, 1 the extra-append chance, 2 the fixed chance, 3 names.
struct item_generators_t {
    std::array<xorshift64_t, 4> streams;
};

// Whether a run is active, and the generators lent during one. Installed by the battle system
// for its life.
class item_generation_host_t {
public:
    virtual bool run_active() const = 0;
    virtual item_generators_t& generators() = 0;

protected:
    ~item_generation_host_t() = default;
};
// The caller keeps the host alive; null: no run is active and the data model's set serves.
void set_item_generation_host(item_generation_host_t* host);
// Clears the registration when `host` is the one registered (a later host stays).
void drop_item_generation_host(const item_generation_host_t* host);
bool dungeon_run_active();
item_generators_t& item_generators();
item_generators_t& static_item_generators();

// The streak of identification outcomes; lives for the process and is never saved.
roll_state_t& identification_roll_state();

// The signed variable that holds the append shuffle's state.
inline constexpr std::uint32_t append_shuffle_variable = 23;

} // namespace halvex::data
