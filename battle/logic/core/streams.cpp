#include "battle/logic/core/streams.h"

#include "base/random.h"
#include "battle/data/dungeon_run.h"

namespace halvex::battle::logic {

std::uint32_t& stream_state(stream_t stream)
{
    return data::dungeon_run_record()->edit().seed[static_cast<int>(stream)];
}

bool stream_chance(stream_t stream, double p)
{
    return xorshift32_chance(stream_state(stream), p);
}

double stream_canonical(stream_t stream)
{
    return xorshift32_canonical(stream_state(stream));
}

std::int32_t stream_between(stream_t stream, std::int32_t lo, std::int32_t hi)
{
    if (lo == hi) return lo;
    std::uint32_t& state = stream_state(stream);
    xorshift32_t g{state};
    const std::int32_t v = uniform_int_between({lo, hi}, g);
    state = g.state;
    return v;
}

void stream_step(stream_t stream)
{
    std::uint32_t& s = stream_state(stream);
    s = xorshift32_t::step(s);
}

} // namespace halvex::battle::logic
