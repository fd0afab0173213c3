#include "base/log.h"
#include "battle/logic/targeting/reach.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

// Builds a range table from the document and asks every record for its facings, line sets and
// all-direction union, and moves the offsets onto a grid, as the reach does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::battle::logic;
    const hvdl_result_t parsed = hvdl_deserialize(data, data + size);
    const range_table_t table = build_range_table(parsed.root);
    for (const auto& [key, record] : table) {
        if (!record.offsets) __builtin_trap();
        for (bool line : {false, true}) {
            for (std::int32_t d = -1; d <= 9; ++d) {
                const offset_list_t offsets = sorted_range_offsets(&record, line, d);
                reach_search(offsets, &record, nullptr, nullptr, {3, 3, 3 + record.volume % 4, 4}, false, false);
            }
            all_direction_offsets(&record, line);
        }
    }
    return 0;
}
