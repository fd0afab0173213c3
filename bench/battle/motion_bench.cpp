// Reading "btMotion": a table of 2,000 (motion, kind) records of 20 entries each made into
// parts, against parsing the same document alone. Freeing is left out of both: the program
// keeps its table to the end.
#include "battle/act/motion.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// 200 motions for 10 kinds; each list has its name, three timing entries and 17 parts of the
// common kinds spread over the struck, missed and common lists.
const std::vector<std::uint8_t>& motion_document()
{
    static const std::vector<std::uint8_t> bytes = [] {
        auto root = hvdl_writer_t::open_root_object();
        for (int motion = 0; motion < 200; ++motion) {
            root.key(std::to_string(0x23000001 + motion));
            auto kinds = root.open_object();
            for (int kind = 0; kind < 10; ++kind) {
                kinds.key(std::to_string(kind * 10));
                auto list = kinds.open_array();
                list.put_string("ATTACK0");
                for (int e = 0; e < 20; ++e) {
                    auto entry = list.open_array();
                    switch (e % 7) {
                    case 0: entry.put_int(0x200 << (e % 3)).put_real(0.05 * e); break;
                    case 1: entry.put_int(0x10003).put_string("ef073").put_real(1.0).put_bool(true); break;
                    case 2: entry.put_int(0x10004).put_int(52); break;
                    case 3: entry.put_int(0x20009).put_real(0.3).put_real(0.2); break;
                    case 4: entry.put_int(15).put_int(e); break;
                    case 5: entry.put_int(0x200012).put_real(0.5).put_real(0.4).put_real(0.1).put_real(0.1); break;
                    default: entry.put_int(0x80); break;
                    }
                }
            }
        }
        return root.finish();
    }();
    return bytes;
}

void BM_ParseMotionDocument(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = motion_document();
    for (auto _ : state) {
        auto result = std::make_unique<hvdl_result_t>(hvdl_deserialize(bytes));
        benchmark::DoNotOptimize(result->root.size());
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseMotionDocument)->Unit(benchmark::kMillisecond);

void BM_LoadMotionTable(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = motion_document();
    // The program keeps its table to the end: only the reading is timed, not the freeing.
    for (auto _ : state) {
        halvex::battle::act::motion_table_t table;
        halvex::battle::act::read_motion_table(bytes, table);
        benchmark::DoNotOptimize(table.size());
        state.PauseTiming();
        table.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadMotionTable)->Unit(benchmark::kMillisecond);

} // namespace
