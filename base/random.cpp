#include "base/random.h"

#include <bit>
#include <mutex>
#include <random>

namespace {
xorshift128_state_t start_up_state();
} // namespace

// Seeded once when the program starts.
xorshift128_state_t global_xorshift_state = start_up_state();

std::uint32_t global_xorshift_next()
{
    return xorshift128_next(global_xorshift_state);
}

std::uint32_t xorshift128_next(xorshift128_state_t& s)
{
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

namespace {
std::mutex seed_mutex;
std::mt19937& seed_engine()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
} // namespace

namespace {
xorshift128_state_t start_up_state()
{
    std::uint32_t w[4];
    random_seed_source(w);
    return {w[0], w[1], w[2], w[3]};
}
} // namespace

void random_seed_source(std::uint32_t out[4])
{
    std::lock_guard lock(seed_mutex);
    std::mt19937& mt = seed_engine();
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = mt();
        for (int retry = 0; v == 0 && retry < 4; ++retry)
            v = mt();
        out[i] = v;
    }
}

void set_random_seed_source_seed(std::uint32_t seed)
{
    std::lock_guard lock(seed_mutex);
    seed_engine().seed(seed);
}

void seed_global_xorshift()
{
    std::uint32_t w[4];
    random_seed_source(w);
    global_xorshift_state = {w[0], w[1], w[2], w[3]};
}

void random_state_seed32(std::uint32_t& state)
{
    std::uint32_t w[4];
    random_seed_source(w);
    state = w[0];
}

double xorshift32_canonical(std::uint32_t& state)
{
    state = xorshift32_t::step(state);
    const double d0 = state >> 1;
    state = xorshift32_t::step(state);
    const double d1 = state >> 1;
    return (d0 + d1 * 2147483648.0) / 4611686018427387904.0;
}

bool xorshift32_chance(std::uint32_t& state, double p)
{
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    return p > xorshift32_canonical(state);
}

float xorshift_float_canonical(const float_range_t& range, std::uint32_t& state)
{
    state = xorshift32_t::step(state);
    const float u = static_cast<float>(state >> 1) / 2147483648.0f;
    return range.lo + (range.hi - range.lo) * u;
}

double halvex::Xorshift::xorshift_t<64>::canonical()
{
    const double w1 = (*this)();
    const double w2 = (*this)();
    return (w1 + w2 * 4294967296.0) / 18446744073709551616.0;
}

bool chance64(xorshift64_t& g, double p)
{
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    return g.canonical() < p;
}

void halvex::Xorshift::xorshift_t<64>::seed()
{
    std::uint32_t w[4];
    random_seed_source(w);
    words[1] = w[0];
    words[0] = w[1];
}

std::uint32_t seed_sequence_next(std::uint32_t (&w)[4])
{
    w[0] = std::rotl(w[0] - 1u, 1);
    w[1] += 1u;
    w[2] -= 1u;
    w[3] = std::rotr(w[3] + 1u, 1);
    // Each mend uses the words as already updated.
    if (w[0] == 0) w[0] = (w[3] ^ w[2] ^ w[1]) ? (w[3] ^ w[2] ^ w[1]) : 123456789u;
    if (w[1] == 0) w[1] = (w[2] ^ w[3] ^ w[0]) ? (w[2] ^ w[3] ^ w[0]) : 362436069u;
    if (w[2] == 0) w[2] = (w[3] ^ w[1] ^ w[0]) ? (w[3] ^ w[1] ^ w[0]) : 521288629u;
    if (w[3] == 0) w[3] = (w[2] ^ w[1] ^ w[0]) ? (w[2] ^ w[1] ^ w[0]) : 88675123u;
    return w[0];
}

std::int32_t random_int_between(xorshift64_t& g, std::int32_t low, std::int32_t high)
{
    const std::uint32_t r = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    if (r == 0xFFFFFFFFu) return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + g());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + uniform_below(g, std::uint64_t(r) + 1));
}

void xorshift64_seed(xorshift64_t& g)
{
    std::uint32_t w[4];
    random_seed_source(w);
    g.words[0] = w[0];
    g.words[1] = w[1];
}

std::int32_t random_between(const int_range_t& range)
{
    global_xorshift_engine_t engine;
    return random_between_with(range, engine);
}

float random_float_in_range(const float_range_t& range)
{
    const std::uint32_t w = global_xorshift_next();
    // float(w) rounds to 24 bits, so the top 128 draws give u = 1 and the range is closed.
    const float u = static_cast<float>(w) / 4294967296.0f;
    // Kept as separate statements so that no fused multiply-add changes the last bit.
    const float span = range.hi - range.lo;
    const float scaled = span * u;
    return scaled + range.lo;
}

namespace {
// The streak at which a probability's band forces the outcome; 0 = never.
int force_streak(double p)
{
    if (p <= 0.15 || p >= 0.85) return 1;
    if (p <= 0.3 || p >= 0.7) return 2;
    if (p <= 0.45 || p >= 0.55) return 0;
    return 3;
}
} // namespace

bool ratio_curve_forced(double p, std::int32_t streak)
{
    const int needed = force_streak(p);
    return needed != 0 && streak >= needed;
}

int progress_side(const roll_state_t& roll, double& p)
{
    if (p <= 0.0) return -1;
    if (p >= 1.0) return 1;
    const bool forced = ratio_curve_forced(p, roll.streak);
    if (p <= 0.15)
        p = p / 0.15 * 0.175;
    else if (p >= 0.85)
        p = (p - 0.85) / 0.15 * 0.176 + 0.825;
    else if (p <= 0.3)
        p = (p - 0.15) / 0.15 * 0.176 + 0.149;
    else if (p >= 0.7)
        p = (p - 0.7) / 0.15 * 0.176 + 0.675;
    else if (p <= 0.45)
        p = (p - 0.3) / 0.15 * 0.176 + 0.299;
    else if (p >= 0.55)
        p = (p - 0.55) / 0.15 * 0.176 + 0.525;
    if (!forced) return 0;
    const double q = p;
    if (q <= 0.45) return roll.last ? -1 : 0;
    if (q >= 0.55) return roll.last ? 0 : 1;
    return roll.last ? -1 : 1;
}
