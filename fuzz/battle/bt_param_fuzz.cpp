#include "base/log.h"
#include "battle/info/bt_param.h"

#include <cstddef>
#include <cstdint>
#include <functional>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

// Reads a document as "btParam" and asks every record for its numbers and delivery lists.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::info;
    auto holder = bt_param_read(hvdl_deserialize(data, data + size));
    for (const auto& [id, record] : holder->records) {
        for (const char* member : {"life", "distance", "trap", "deliverable"}) {
            bt_param_real(record, member, 1.0);
            for (unsigned index : {0u, 1u, 1000u})
                bt_param_real_at(record, member, 1.0, [=] { return index; });
        }
        for (std::size_t index : {std::size_t(0), std::size_t(2), std::size_t(1) << 40}) {
            const dropped_candidates_t list = bt_param_deliverables(record, index);
            double total = 0.0;
            for (const dropped_candidate_t& c : list.candidates) {
                if (!(c.weight > 0.0) || c.id == 0) __builtin_trap();
                total += c.weight;
            }
            if (total != list.total) __builtin_trap();
        }
    }
    bt_param_install(std::move(holder));
    return 0;
}
