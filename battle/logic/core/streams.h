#pragma once
// The random streams of the actions: 32-bit xorshift states of the run record, one per kind
// of roll, so that each kind keeps its own sequence and a saved game replays the same
// results. Taking a state marks the run record changed.
#include <cstdint>

namespace halvex::battle::logic {

// The run record's seed number of each stream (data/README.md lists them).
enum class stream_t : int {
    item_change = 1, // the kind an item changes into
    burn = 2,        // the burning of carried items (a copy is drawn)
    shuffle = 3,     // the order of dropped and knocked-off items
    run_engine = 4,  // the run's own generator: the special drop
    duration = 8,
    direction = 9,
    condition_own_side = 10, // targets whose hostile-side byte is 0
    condition_other = 11,
    repel = 12,
    evasion = 13,
    critical = 14,
    instant_death = 15,
    cure = 16,
    drain = 17,
    transformation = 18,
    capture = 19,   // capture rates, automatic capture, and the shuffle of a valet call's candidates
    summon = 20,    // the summons' kinds, counts and chances (a copy is drawn)
    placement = 30, // the cells of summoned units, bombs and dropped items (a copy is drawn)
};
inline constexpr stream_t capture_stream = stream_t::capture;
inline constexpr stream_t shuffle_stream = stream_t::shuffle;
inline constexpr stream_t summon_stream = stream_t::summon;
inline constexpr stream_t placement_stream = stream_t::placement;

// The stream's state; the run record is marked changed.
std::uint32_t& stream_state(stream_t stream);
// p >= 1 true and p <= 0 false without a draw; else p > a canonical draw.
bool stream_chance(stream_t stream, double p);
// A real in [0, 1) from two draws.
double stream_canonical(stream_t stream);
// A uniform integer in [lo, hi] (lo <= hi); lo = hi draws nothing.
std::int32_t stream_between(stream_t stream, std::int32_t lo, std::int32_t hi);
// One step of the state, its draw unused.
void stream_step(stream_t stream);

} // namespace halvex::battle::logic
