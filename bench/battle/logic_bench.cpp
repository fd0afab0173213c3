// The controller records: saving and loading 100 AI records and the player's record beside
// as many plain hvdl arrays of the same length.
#include "battle/unit/logic.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;

constexpr int records = 100, ai_elements = 46, pc_elements = 11;

std::vector<std::shared_ptr<logic::ai_t>> busy_records()
{
    std::vector<std::shared_ptr<logic::ai_t>> list;
    for (int i = 0; i < records; ++i) {
        auto a = std::make_shared<logic::ai_t>(0x9E3779B97F4A7C15ull * std::uint64_t(i + 1), i, -i);
        a->history = {i, i + 1, i + 2, -1, i + 3};
        a->room_memory = {i * 3, i * 3 + 1};
        a->cell_list = {1, 2, 3};
        a->appearance = logic::appearance_t{a->random_b, 0x66};
        a->mark_flag = true;
        a->mark_ids = {0x20000001 + i};
        list.push_back(std::move(a));
    }
    return list;
}

void BM_SaveAndLoadLogicRecords(benchmark::State& state)
{
    const auto list = busy_records();
    logic::pc_t pc;
    pc.history = {1, 2, 3};
    for (auto _ : state) {
        auto root = hvdl_writer_t::open_root_array();
        for (const auto& a : list) {
            auto array = root.open_array();
            logic::save_ai_logic(*a, array);
        }
        {
            auto array = root.open_array();
            logic::save_pc_logic(pc, array);
        }
        const std::vector<std::uint8_t> bytes = root.finish();
        const hvdl_result_t doc = hvdl_deserialize(bytes);
        for (std::size_t i = 0; i < std::size_t(records); ++i)
            benchmark::DoNotOptimize(logic::ai_t::from_saved(doc.root[i], 1.5));
        const logic::pc_t back(doc.root[std::size_t(records)]);
        benchmark::DoNotOptimize(back.mark);
    }
}
BENCHMARK(BM_SaveAndLoadLogicRecords)->Unit(benchmark::kMicrosecond);

// The same number of elements as plain ints, nested lists included as arrays of ints.
void BM_SaveAndLoadPlainArrays(benchmark::State& state)
{
    for (auto _ : state) {
        auto root = hvdl_writer_t::open_root_array();
        for (int r = 0; r < records + 1; ++r) {
            auto array = root.open_array();
            const int n = r < records ? ai_elements : pc_elements;
            for (int e = 0; e < n; ++e)
                array.put_int(r * 64 + e);
        }
        const std::vector<std::uint8_t> bytes = root.finish();
        const hvdl_result_t doc = hvdl_deserialize(bytes);
        std::int64_t sum = 0;
        for (std::size_t r = 0; r < doc.root.size(); ++r) {
            const hvdl_node_t array = doc.root[r];
            auto* copy = new std::vector<std::int32_t>(array.size());
            for (std::size_t e = 0; e < array.size(); ++e)
                (*copy)[e] = hvdl_node_to_int_or(array[e], 0);
            sum += (*copy)[0];
            delete copy;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SaveAndLoadPlainArrays)->Unit(benchmark::kMicrosecond);

} // namespace
