#include "battle/logic/core/random_source.h"

#include "battle/unit/logic.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

random_source_t::random_source_t(std::int32_t used_id) : id(used_id), state(used_id == 0 ? 0 : default_seed) {}

random_source_t random_source_t::from_unit(std::int32_t used_id, unit::unit_t& unit)
{
    random_source_t source(used_id);
    if (used_id != own_stream_a && used_id != own_stream_b) return source;
    log_t& controller = *unit.logic();
    if (!controller.own_random) {
        auto g = std::make_shared<xorshift64_t>();
        g->words[0] = unit.seeds[0];
        g->words[1] = unit.seeds[1];
        g->discard(4);
        controller.own_random = std::move(g);
    }
    // The next 64-bit output, never the all-ones one, plus 1: a state that is never 0.
    xorshift64_t& g = *controller.own_random;
    std::uint64_t x;
    do {
        g();
        x = std::uint64_t(g.words[0]) | (std::uint64_t(g.words[1]) << 32);
    } while (x == ~std::uint64_t(0));
    source.state = x + 1;
    return source;
}

} // namespace halvex::battle::logic
