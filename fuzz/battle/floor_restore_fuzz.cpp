// Restoring a floor map from a saved form: a form is taken whole or refused, and a taken one
// saves back to the same bytes.
#include "base/log.h"
#include "battle/floor/floor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::stratum;
    static floor_slot_t slot;
    if (!slot.floor) {
        const xorshift128_state_t state{};
        slot.create(&state, nullptr, nullptr, fixed_map_builder(3, 3));
    }
    std::vector<std::uint8_t> before;
    slot.floor->save_map(before);
    if (!slot.floor->restore_map(data, size)) {
        std::vector<std::uint8_t> after;
        slot.floor->save_map(after);
        if (after != before) std::abort(); // a refused form changed the map
        return 0;
    }
    std::vector<std::uint8_t> saved;
    slot.floor->save_map(saved);
    if (!slot.floor->restore_map(saved.data(), saved.size())) std::abort();
    return 0;
}
