// Reading a puppet document into the puppet table and compiling each of its motions as a
// puppet's lookup does, over variants whose lengths the parts' names pick: the schedule's
// times increase, it ends at its end marker, and no time is NaN.
#include "base/log.h"
#include "sprite/puppet/motion.h"
#include "sprite/puppet/puppet_data.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

using namespace halvex::puppet;

// A variant's length in seconds, as a holder might answer for the name: none, a frame, some.
double variant_length(const anime_part_t& part)
{
    static const double lengths[] = {0.0, 1.0 / 60, 0.5, 2.0, 1e-300};
    return lengths[part.name.hash() % std::size(lengths)];
}

void check(anime_inf_t& motion)
{
    if (!motion.compiled()) __builtin_trap();
    const auto& schedule = motion.schedule;
    for (const auto& [t, part] : schedule)
        if (std::isnan(t)) __builtin_trap();
    if (!schedule.empty() && !(schedule.rbegin()->second.flags & anime_part_t::end_marker)) __builtin_trap();
    if (!schedule.empty() && motion.timing.end != schedule.rbegin()->first) __builtin_trap();
    for (const auto& [t, event] : motion.events)
        if (std::isnan(t) || !event) __builtin_trap();
    // The clock over it starts where the schedule does.
    const anime_clock_t clock(motion, false, false, false, {}, 0.0);
    if (std::isnan(clock.end_time()) || std::isnan(clock.now())) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shared_t table;
    table.load(std::span<const std::uint8_t>(data, size));
    for (auto& [letter, kind] : table.kinds)
        for (auto& [name, puppet] : kind) {
            (void)table.find(letter, name);
            for (std::uint32_t point : puppet.shadow_points)
                (void)point;
            for (auto& [motion_name, motion] : puppet.motions) {
                if (!motion) __builtin_trap();
                compile_motion(*motion, [](const anime_part_t& part, int count) {
                    return part_play_time(part, count, variant_length(part));
                });
                check(*motion);
            }
        }
    return 0;
}
