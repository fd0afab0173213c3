#include "battle/info/dropped.h"

#include "battle/info/dropped_tables.h"

#include <unordered_set>

namespace halvex::info {

std::uint8_t mode_flag_bit(const game_mode_t& mode)
{
    const bool level_ok = mode.maze_rank >= 1 && mode.maze_rank <= 3;
    if (mode.mode == 1) return !level_ok ? 0 : mode.maze_rank == 1 ? 0x10 : 0x20;
    if (mode.mode == 3) return level_ok ? 0x80 : 0;
    return 0x01;
}

namespace {

// FNV-1a over the id's four bytes.
struct id_hash_t {
    std::size_t operator()(std::uint32_t id) const
    {
        std::uint32_t h = 2166136261u;
        for (int i = 0; i < 4; ++i)
            h = (h ^ ((id >> (8 * i)) & 0xFFu)) * 16777619u;
        return h;
    }
};
using id_set_t = std::unordered_set<std::uint32_t, id_hash_t>;

// Offers the difficulty table's records that fit the mode, then the mode table's records
// whose ids the first pass did not see.
template <class Offer> void collect(const game_mode_t& mode, std::int32_t difficulty, Offer offer)
{
    id_set_t seen;
    const std::uint8_t bit = mode_flag_bit(mode);
    auto& by_difficulty = difficulty_dropped(difficulty);
    for (const droppedinf_t& r : by_difficulty) {
        if (!(r.mode_flags() & bit)) continue;
        offer(r);
        seen.insert(r.id());
    }
    for (const droppedinf_t& r : mode_dropped(mode))
        if (!seen.count(r.id())) offer(r);
}

} // namespace

bool dropped_filter_accepts(dropped_filter filter, std::uint32_t id)
{
    const std::uint32_t category = id >> 24;
    switch (filter) {
    case dropped_filter::item:
        return !(id & 0x80000000u) && category != 0 && category != 1 && category != 38 && category != 41 &&
               category != 42;
    case dropped_filter::trap: return category == 1;
    case dropped_filter::category0: return category == 0;
    case dropped_filter::category41: return category == 41;
    case dropped_filter::category38: return category == 38;
    case dropped_filter::category42: return category == 42;
    }
    return false;
}

double interpolate_segments(const droppedinf_t& r, std::int32_t x)
{
    for (int s = 0; s < 2; ++s) {
        const std::int32_t from = r.segment(s, 0), to = r.segment(s, 1);
        if (from > x || x > to) continue;
        const double a = r.segment(s, 2), b = r.segment(s, 3);
        const double t = from == to ? 1.0 : double(x - from) / double(to - from);
        const double value = a == b ? a : a + (b - a) * t;
        return std::max(value / 100.0, 0.0);
    }
    return 0.0;
}

void add_dropped_candidate(dropped_filter filter, const droppedinf_t& r, std::int32_t floor, dropped_candidates_t& out)
{
    if (!dropped_filter_accepts(filter, r.id())) return;
    const double w = interpolate_segments(r, floor);
    if (!(w > 0.0)) return;
    out.candidates.push_back({w, r.id()});
    out.total += w;
}

dropped_candidates_t collect_dropped(const game_mode_t& mode, dropped_filter filter, std::int32_t floor,
                                     std::int32_t difficulty)
{
    dropped_candidates_t out;
    out.candidates.reserve(difficulty_dropped(difficulty).size() + mode_dropped(mode).size());
    collect(mode, difficulty, [&](const droppedinf_t& r) { add_dropped_candidate(filter, r, floor, out); });
    return out;
}

void collect_fixed_dropped(const game_mode_t& mode, dropped_filter filter, std::int32_t floor, std::int32_t difficulty,
                           std::vector<std::uint32_t>& out)
{
    collect(mode, difficulty, [&](const droppedinf_t& r) {
        if (!dropped_filter_accepts(filter, r.id()) || r.first_floor() > floor || floor > r.last_floor()) return;
        // A step of 0 cannot place the record anywhere: it is skipped.
        const std::int64_t step = r.step();
        if (step == 0 || (std::int64_t(floor) - r.first_floor()) % step != 0) return;
        out.push_back(r.id());
    });
}

const std::int16_t* first_threshold_at_least(std::int16_t value, const std::int16_t (*pairs)[2],
                                             const std::int16_t* fallback)
{
    for (int i = 0; i < 6; ++i) {
        if (pairs[i][0] == 0) break;
        if (pairs[i][0] >= value) return &pairs[i][1];
    }
    return fallback;
}

} // namespace halvex::info
