#pragma once
// The game's random generators. Their sequences are part of saved data and replays, so
// every step below is exact.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

// The process-wide xorshift128 state: a plain 16-byte record that the floor generator
// overwrites with a floor's own state before generating.
struct xorshift128_state_t {
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436069u;
    std::uint32_t z = 521288629u;
    std::uint32_t w = 88675123u;
};
static_assert(sizeof(xorshift128_state_t) == 16);
extern xorshift128_state_t global_xorshift_state;

// One step of a xorshift128 state; returns the new w.
std::uint32_t xorshift128_next(xorshift128_state_t& s);
// One step of the global generator; returns the new w. No lock.
std::uint32_t global_xorshift_next();
// Seeds the global state from random_seed_source again (it is seeded at start-up).
void seed_global_xorshift();

// Four words from the shared Mersenne Twister (no word is 0 unless it came out 0 five times).
void random_seed_source(std::uint32_t out[4]);
// Reseeds the shared Mersenne Twister (tests); it is seeded from the system otherwise.
void set_random_seed_source_seed(std::uint32_t seed);
// state := first word of a fresh seed.
void random_state_seed32(std::uint32_t& state);

// 32-bit xorshift (shifts 13, 17, 5); a draw is the new state >> 1 (31 bits).
struct xorshift32_t {
    using result_type = std::uint32_t;
    std::uint32_t state = 2463534242u;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0x7FFFFFFFu; }
    static std::uint32_t step(std::uint32_t x)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    result_type operator()()
    {
        state = step(state);
        return state >> 1;
    }
    void discard(std::uint64_t n)
    {
        for (; n; --n)
            state = step(state);
    }
};

// (d0 + d1 × 2^31) / 2^62 from two 31-bit draws; the state advances twice.
double xorshift32_canonical(std::uint32_t& state);
inline double xorshift32_canonical(xorshift32_t& g)
{
    return xorshift32_canonical(g.state);
}
// p ≥ 1 → true and p ≤ 0 → false without a draw; else p > canonical.
bool xorshift32_chance(std::uint32_t& state, double p);
inline bool chance32(xorshift32_t& g, double p)
{
    return xorshift32_chance(g.state, p);
}
inline bool xorshift32_chance(xorshift32_t& g, double p)
{
    return chance32(g, p);
}

struct float_range_t {
    float lo;
    float hi;
};
// One step: lo + (hi − lo) × (float(x >> 1) / 2^31), in single precision.
float xorshift_float_canonical(const float_range_t& range, std::uint32_t& state);

namespace halvex::Xorshift {
template <int Bits> struct xorshift_t;

// 64-bit xorshift (shifts 13, 7, 17) kept as two u32 words, low word first; a draw is the
// low 32 bits of the new state.
template <> struct xorshift_t<64> {
    using result_type = std::uint32_t;
    std::uint32_t words[2] = {0x6C078965u, 0x5D588B65u};
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()()
    {
        std::uint64_t x = std::uint64_t(words[0]) | (std::uint64_t(words[1]) << 32);
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        words[0] = static_cast<std::uint32_t>(x);
        words[1] = static_cast<std::uint32_t>(x >> 32);
        return words[0];
    }
    void discard(std::uint64_t n)
    {
        for (; n; --n)
            (*this)();
    }
    // (w1 + w2 × 2^32) / 2^64 from two draws.
    double canonical();
    // From a fresh 128-bit seed: the high word is seed word 0, the low word seed word 1.
    void seed();
};
} // namespace halvex::Xorshift
using xorshift64_t = halvex::Xorshift::xorshift_t<64>;

// p ≥ 1 → true and p ≤ 0 → false without a draw; else canonical < p.
bool chance64(xorshift64_t& g, double p);
inline bool xorshift64_chance(xorshift64_t& g, double p)
{
    return chance64(g, p);
}
// Seeds from words 0 and 1 of a fresh seed.
void xorshift64_seed(xorshift64_t& g);

// A uniform integer below n (1 ≤ n ≤ 2^32) over any of these engines: n = 1 gives 0 without
// a draw; wider needs than one draw combine two as ((r1 & 1) << 31) | r2; a draw r is
// accepted when r / n < mask / n or mask mod n = n − 1, and gives r mod n.
template <class Engine> std::uint32_t uniform_below(Engine& engine, std::uint64_t n)
{
    if (n <= 1) return 0;
    const std::uint64_t engine_mask = Engine::max();
    const bool two_draws = n - 1 > engine_mask;
    const std::uint64_t mask = two_draws ? 0xFFFFFFFFull : engine_mask;
    for (;;) {
        std::uint64_t r;
        if (two_draws) {
            const std::uint64_t r1 = engine();
            r = ((r1 & 1) << 31) | engine();
        } else {
            r = engine();
        }
        if (r / n < mask / n || mask % n == n - 1) return static_cast<std::uint32_t>(r % n);
    }
}

// The shuffle of the game's draws: for each element from the second on, a partner uniform
// among it and the ones before (uniform_below), and the two swap.
template <class It, class Engine> void shuffle_from_second(It first, It last, Engine& engine)
{
    const auto n = last - first;
    for (decltype(last - first) i = 1; i < n; ++i) {
        const auto j = decltype(last - first)(uniform_below(engine, std::uint64_t(i) + 1));
        if (j != i) std::iter_swap(first + i, first + j);
    }
}

struct int_range_t {
    std::int32_t lo;
    std::int32_t hi;
};
// The global xorshift128 as an engine of 32-bit draws.
struct global_xorshift_engine_t {
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return global_xorshift_next(); }
};
// A uniform integer in [lo, hi] (lo ≤ hi).
template <class Engine> std::int32_t random_between_with(const int_range_t& range, Engine& engine)
{
    const std::uint64_t span = std::uint64_t(std::int64_t(range.hi) - std::int64_t(range.lo)) + 1;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(range.lo) + uniform_below(engine, span));
}
std::int32_t random_between(const int_range_t& range);
// One 32-bit draw w of the global generator: u = float(w) / 2^32; (hi − lo) × u + lo.
// The result lies in [lo, hi], both ends included; lo > hi is accepted.
float random_float_in_range(const float_range_t& range);

// The streak test of identification rolls: −1, 0 or 1; eases p in place.
struct roll_state_t {
    bool last = false;
    std::int32_t streak = 0;
};
int progress_side(const roll_state_t& roll, double& p);
// A chance with the streak rule: the forced side, else `draw()` < p; the streak then moves on.
template <class Draw> bool streak_chance(roll_state_t& roll, double p, Draw&& draw)
{
    const int side = progress_side(roll, p);
    const bool hit = side > 0 || (side == 0 && draw() < p);
    roll.streak = hit == roll.last ? roll.streak + 1 : 1;
    roll.last = hit;
    return hit;
}
// Whether a streak of `streak` forces the outcome for probability p.
bool ratio_curve_forced(double p, std::int32_t streak);

// The seed sequence that fills the dungeon-run seeds: steps four words (w0 − 1 rotated left,
// w1 + 1, w2 − 1, w3 + 1 rotated right), mends words that came out 0, and answers w0.
std::uint32_t seed_sequence_next(std::uint32_t (&state)[4]);

// A uniform integer in [low, high] from a 64-bit generator; the full 32-bit span takes one
// draw.
std::int32_t random_int_between(xorshift64_t& g, std::int32_t low, std::int32_t high);

// A uniform integer in [lo, hi] from the 32-bit engine: lo + uniform_below(hi − lo + 1) in
// 32-bit arithmetic, so lo = hi + 1 is the whole range (two draws); lo = hi draws nothing.
inline std::int32_t uniform_int_between(const int_range_t& range, xorshift32_t& g)
{
    const std::uint32_t lo = std::uint32_t(range.lo);
    const std::uint64_t span = std::uint64_t(std::uint32_t(range.hi) - lo) + 1;
    return static_cast<std::int32_t>(lo + uniform_below(g, span));
}

// Weighted picks over lists of entries {weight, value...}: x = u × total, then the first
// entry whose weight is at least what is left of x (x shrinking by each weight passed), else
// the last one. An entry of weight 0 is chosen only when x is exactly used up on reaching
// it. Each pick answers the chosen entry, or null for an empty list, which draws nothing.
template <class Value> struct weighted_t {
    double weight;
    Value value;
};
template <class List> double sum_weights(const List& list)
{
    double total = 0.0;
    for (const auto& e : list)
        total += e.weight;
    return total;
}
template <class List> auto weighted_walk(double u, const List& list, double total) -> decltype(&*std::begin(list))
{
    double x = u * total;
    decltype(&*std::begin(list)) last = nullptr;
    for (const auto& e : list) {
        if (e.weight >= x) return &e;
        x -= e.weight;
        last = &e;
    }
    return last;
}
// The 32-bit engine's pick with the caller's total.
template <class List> auto pick_weighted_at(xorshift32_t& g, const List& list, double total)
{
    return std::empty(list) ? nullptr : weighted_walk(xorshift32_canonical(g), list, total);
}
// The 32-bit engine's pick over the sum of the weights.
template <class List> auto pick_weighted_sum(xorshift32_t& g, const List& list)
{
    return pick_weighted_at(g, list, sum_weights(list));
}
// The 64-bit engine's pick with the list's stored total.
template <class List> auto pick_weighted(xorshift64_t& g, const List& list, double total)
{
    return std::empty(list) ? nullptr : weighted_walk(g.canonical(), list, total);
}
// The 64-bit engine's pick over the sum of the weights; a list that weighs nothing in all
// draws nothing and picks nothing.
template <class List> auto pick_weighted_if_any(xorshift64_t& g, const List& list)
{
    const double total = sum_weights(list);
    return total > 0.0 ? pick_weighted(g, list, total) : nullptr;
}
