// The range table and the reach: building a "btRange" of 1,000 ids at volumes 1 to 3 (every
// volume 2 an alias, every tenth id a trimmed alias of its neighbour) beside parsing the same
// document alone (goal: at most twice the parse, under 20 ms); reach searches of a room-wide and
// a line-blocked range in a 20 × 20 room beside a plain flood fill over the room's cells.
#include "battle/floor/floor.h"
#include "battle/logic/targeting/reach.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <string>
#include <vector>

namespace {
using namespace halvex::battle::logic;
using halvex::stratum::grid_point_t;

std::vector<std::uint8_t> range_document()
{
    auto root = hvdl_writer_t::open_root_object();
    for (int i = 0; i < 1000; ++i) {
        root.key(std::to_string(0x22100000 + i));
        auto volumes = root.open_object();
        const auto definition = [&](int reach) {
            auto array = volumes.open_array();
            array.put_int(0x200);
            for (int list = 0; list < 2; ++list) {
                auto offsets = array.open_array();
                for (int k = 1; k <= reach; ++k) {
                    offsets.put_int(list * k);
                    offsets.put_int(-k);
                }
            }
        };
        volumes.key("1");
        if (i % 10 == 9) {
            auto alias = volumes.open_object();
            alias.key("id").put_int(0x22100000 + i - 1);
            alias.key("option").put_int(1);
        } else {
            definition(1 + i % 4);
        }
        volumes.key("2");
        {
            auto alias = volumes.open_object();
            alias.key("id").put_int(0x22100000 + i);
        }
        volumes.key("3");
        definition(2 + i % 3);
    }
    return root.finish();
}

void BM_BuildRangeTable(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = range_document();
    for (auto _ : state) {
        const hvdl_result_t doc = hvdl_deserialize(bytes);
        benchmark::DoNotOptimize(build_range_table(doc.root));
    }
}
BENCHMARK(BM_BuildRangeTable)->Unit(benchmark::kMillisecond);

void BM_ParseRangeDocument(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = range_document();
    for (auto _ : state)
        benchmark::DoNotOptimize(hvdl_deserialize(bytes));
}
BENCHMARK(BM_ParseRangeDocument)->Unit(benchmark::kMillisecond);

// A 20 × 20 room (cells 2 to 21) and a unit in its middle.
struct room_t {
    room_t()
    {
        const xorshift128_state_t seed{};
        slot.create(&seed, nullptr, nullptr, halvex::stratum::fixed_map_builder(20, 20));
    }
    ~room_t() { slot.release(); }
    halvex::stratum::floor_slot_t slot;
    const area_t unit{11, 11, 12, 12};
};

offset_list_t square(int radius)
{
    offset_list_t out;
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            out.push_back({x, y});
    return out;
}

void reach_bench(benchmark::State& state, std::uint32_t option, const offset_list_t& offsets)
{
    room_t room;
    rangeinf_t record;
    record.option = option;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(reach_search(offsets, &record, room.slot.floor, nullptr, room.unit, false, false));
    }
}

void BM_ReachRoomWide10000(benchmark::State& state)
{
    reach_bench(state, rangeinf_t::open_bit | rangeinf_t::area_bit, square(12));
}
BENCHMARK(BM_ReachRoomWide10000)->Unit(benchmark::kMillisecond);

void BM_ReachLineBlocked10000(benchmark::State& state)
{
    reach_bench(state, rangeinf_t::open_bit | rangeinf_t::line_block_bit, square(4));
}
BENCHMARK(BM_ReachLineBlocked10000)->Unit(benchmark::kMillisecond);

// Eight-way flood from the unit over the open cells, as plain as it comes.
void BM_FloodFill10000(benchmark::State& state)
{
    room_t room;
    const halvex::stratum::floor_t& floor = *room.slot.floor;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            std::vector<char> seen(std::size_t(floor.width * floor.height), 0);
            std::deque<grid_point_t> queue{{room.unit[0], room.unit[1]}};
            std::vector<grid_point_t> out;
            seen[std::size_t(room.unit[0] + floor.width * room.unit[1])] = 1;
            while (!queue.empty()) {
                const grid_point_t c = queue.front();
                queue.pop_front();
                out.push_back(c);
                for (std::uint32_t d = 0; d < 8; ++d) {
                    const auto s = halvex::stratum::dir_offset(d);
                    const grid_point_t n{c.x + s.dx, c.z + s.dz};
                    if (n.x < 0 || n.z < 0 || n.x >= floor.width || n.z >= floor.height) continue;
                    char& mark = seen[std::size_t(n.x + floor.width * n.z)];
                    const ROGUE::TileInfo t = floor.tile_at(n);
                    if (mark || t.kind == ROGUE::tile_rock || !t.carved) continue;
                    mark = 1;
                    queue.push_back(n);
                }
            }
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_FloodFill10000)->Unit(benchmark::kMillisecond);

} // namespace
