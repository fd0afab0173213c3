#include "battle/ai/weighted_pick.h"

#include "base/numeric.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

double pair_weight_sum(const std::vector<outcome_weight_t>& pairs)
{
    double total = 0.0;
    for (const outcome_weight_t& p : pairs)
        total += p.weight;
    return total;
}

// The bound is one step below the total so that x always lands inside some pair's weight.
const outcome_weight_t& draw_weighted_pair(xorshift64_t& local, const std::vector<outcome_weight_t>& pairs,
                                           double total)
{
    double u = local.canonical();
    if (u >= 1.0) u = next_toward_zero(1.0); // two full draws can round up to 1
    double x = u * next_toward_zero(total);
    for (const outcome_weight_t& p : pairs) {
        if (x < p.weight) return p;
        x -= p.weight;
    }
    return pairs.back();
}

// Only shares below one half are ever refused; the curve's upper bands are not used here.
bool streak_refuses(double share, std::int32_t streak)
{
    return share < 0.5 && ratio_curve_forced(share, streak);
}

} // namespace

std::uint8_t streak_memory_t::record(std::uint8_t outcome)
{
    if (outcome == last_outcome) {
        ++streak_length;
    } else {
        last_outcome = outcome;
        streak_length = 1;
    }
    latest_draw[outcome] = ++draw_count;
    return outcome;
}

std::uint8_t weighted_pick(streak_memory_t& memory, xorshift64_t& generator, std::vector<outcome_weight_t>& pairs,
                           std::uint8_t default_outcome)
{
    std::erase_if(pairs, [](const outcome_weight_t& p) { return !(p.weight > 0.0); });
    if (pairs.empty()) return default_outcome;
    if (pairs.size() == 1) return memory.record(pairs.front().outcome);

    xorshift64_t local = generator;
    generator.discard(1);
    // The order is total (weights are no longer NaN), so a plain sort is as stable as needed.
    std::sort(pairs.begin(), pairs.end(), [](const outcome_weight_t& a, const outcome_weight_t& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.outcome > b.outcome;
    });
    const double total = pair_weight_sum(pairs);
    const outcome_weight_t chosen = draw_weighted_pair(local, pairs, total);
    if (memory.streak_length == 0) return memory.record(chosen.outcome);

    if (chosen.outcome == memory.last_outcome && streak_refuses(chosen.weight / total, memory.streak_length)) {
        std::erase_if(pairs, [&](const outcome_weight_t& p) { return p.outcome == chosen.outcome; });
        if (pairs.empty()) return default_outcome;
        return memory.record(draw_weighted_pair(local, pairs, pair_weight_sum(pairs)).outcome);
    }
    return memory.record(chosen.outcome);
}

} // namespace halvex::battle::logic
