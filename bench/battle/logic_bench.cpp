// The controller records and the cell searches: saving and loading 100 AI records and the
// player's record beside as many plain hvdl arrays of the same length; the free-cell
// searches at their worst (all 200 spiral cells refused, each test scanning 60 units)
// beside one placement test per cell.
#include "battle/system/cell_search.h"
#include "battle/unit/logic.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"

#include <benchmark/benchmark.h>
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

// 60 units in a line far from the searched cells: every test scans them all and fails.
class sixty_units_t : public logic::place_test_t {
public:
    sixty_units_t()
    {
        for (int i = 0; i < 60; ++i)
            units.push_back({100 + i, 100, 101 + i, 101});
    }
    bool can_place(logic::cell_t cell, const logic::place_args_t&) override
    {
        bool free = true;
        for (const auto& u : units)
            free &= !(u[0] < cell.x + 1 && cell.x < u[2] && u[1] < cell.z + 1 && cell.z < u[3]);
        return !free; // refuse every free cell, so the search runs to its end
    }
    std::vector<std::array<std::int32_t, 4>> units;
};

void BM_FreeCellSearchesAtWorst(benchmark::State& state)
{
    sixty_units_t test;
    logic::set_place_test(&test);
    const logic::place_args_t args;
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic::first_free_cell({10, 10}, 3, args));
        benchmark::DoNotOptimize(logic::best_neighbour_cell({10, 10}, 3, args, 1, logic::cell_t{12, 9}));
    }
    logic::set_place_test(nullptr);
}
BENCHMARK(BM_FreeCellSearchesAtWorst)->Unit(benchmark::kMicrosecond);

// The placement tests alone: two searches' worth, 200 cells each.
void BM_PlacementTestPerCell(benchmark::State& state)
{
    sixty_units_t test;
    logic::set_place_test(&test);
    const logic::place_args_t args;
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (std::int32_t i = 0; i < 200; ++i)
                benchmark::DoNotOptimize(logic::can_place_rect({10 + i % 15 - 7, 10 + i / 15 - 7}, args));
    logic::set_place_test(nullptr);
}
BENCHMARK(BM_PlacementTestPerCell)->Unit(benchmark::kMicrosecond);

} // namespace
