// Reading a motion document into the motion table: a document is taken or refused whole, every
// part made is a part, and reading the same bytes again makes the same table.
#include "base/log.h"
#include "battle/act/motion.h"
#include "battle/act/order.h"
#include "battle/logic/targeting/effect_part.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace halvex::battle::act;

std::size_t count_parts(const part_list_t& list)
{
    std::size_t n = 0;
    for (const auto& [mask, times] : list)
        for (const auto& [time, parts] : times)
            for (const part_ptr& part : parts) {
                if (!part) __builtin_trap();
                (void)part->takes_timing();
                (void)part->has_damage();
                ++n;
            }
    return n;
}

std::size_t count_parts(const motion_t& m)
{
    return count_parts(m.common) + count_parts(m.struck) + count_parts(m.answered) + count_parts(m.missed) +
           count_parts(m.moved) + count_parts(m.stayed);
}

// The time of every list's (mask, time) on the action's timing points.
void place(const part_list_t& list, const timing_t& timing)
{
    for (const auto& [mask, times] : list)
        for (const auto& [time, parts] : times)
            (void)timing_point_time(mask, time, timing);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    halvex::battle::logic::install_effect_part();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    motion_table_t table;
    if (!read_motion_table(bytes, table)) {
        if (!table.empty()) __builtin_trap(); // a refused document adds nothing
        return 0;
    }
    timing_t timing;
    for (std::size_t k = 0; k < timing.entry.size(); ++k)
        timing.entry[k] = 0.1 * double(k + 1);
    for (const auto& [key, motion] : table) {
        (void)count_parts(motion);
        place(motion.common, timing);
        place(motion.struck, timing);
        place(motion.missed, timing);
        (void)timing_point_time(motion.hit_mask, motion.hit_time, timing);
    }
    motion_table_t again;
    if (!read_motion_table(bytes, again) || again.size() != table.size()) __builtin_trap();
    for (auto a = table.begin(), b = again.begin(); a != table.end(); ++a, ++b)
        if (a->first != b->first || count_parts(a->second) != count_parts(b->second) ||
            a->second.name != b->second.name || a->second.hit_mask != b->second.hit_mask)
            __builtin_trap();
    return 0;
}
