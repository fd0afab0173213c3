// The item organiser on a bag of 500 entries (40 kinds of items and equipment, known and
// unknown, worn and not, coloured names) in modes 124 (automatic), 127 (by name) and 131 (by
// strength), beside std::stable_sort of the same entries by their display order key.
// Reported: microseconds per sort (the fastest round counts), the ratio to the plain sort, and
// the part of it that merges partial stacks before any mode sorts.
#include "base/archive/archive.h"
#include "base/path.h"
#include "base/text.h"
#include "battle/data/inventory.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "bench/common/growth.h"
#include "camp/organise/organiser.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using bench::seconds_since;
using halvex::data::item_t;
using clock_type = std::chrono::steady_clock;

constexpr int entry_count = 500;
constexpr int kind_count = 40;
constexpr std::int32_t player = 10;

// Item kinds in memory and their names; the sample archive for the skill records.
class bag_scene_t {
public:
    bag_scene_t()
    {
        static const bool mounted = [] {
            const std::wstring folder = to_wide(BENCH_SAMPLE_FOLDER);
            halvex::paths::set_program_folder(folder);
            return halvex::archive::mount(folder + L"\\data.pak");
        }();
        (void)mounted;
        kinds_.resize(kind_count);
        for (int k = 0; k < kind_count; ++k) {
            halvex::info::unitinf_t& r = kinds_[std::size_t(k)];
            const std::int32_t type = 6 + k % 5; // items, weapons, armour, accessories, staves
            const std::int32_t id = (type << 24) | ((k % 3) << 20) | k;
            r.set<std::int32_t>(0, id);
            r.set<std::int32_t>(12, type);
            r.set<std::int32_t>(20, 10 + 7 * k);
            r.set<std::int32_t>(24, type >= 7 && type <= 9 ? 1 << (k % 5) : 99);
            r.set<std::int32_t>(64, (k * 17) % kind_count);
            r.set<float>(44, float(k % 11));
            r.set<std::uint8_t>(68, k % 4 != 0);
            const std::string name = (k % 2 ? "[ff8080]" : "") + std::string("Item ") + char('A' + (k * 7) % 26);
            texts_.set(1, id, {name, name, name, name});
        }
        halvex::battle::set_bt_text_source(&texts_);
        for (int i = 0; i < entry_count; ++i) {
            const halvex::info::unitinf_t& r = kinds_[std::size_t((i * 13) % kind_count)];
            item_t e;
            e.id = r.i32(0);
            e.info = &r;
            e.flags = i % 7 == 0 ? item_t::name_hidden : 0;
            if (r.type() >= 7 && r.type() <= 9) {
                e.flags |= item_t::equipment;
                e.count = i % 9 == 0 ? player : (i % 11 == 0 ? 20 + i % 3 : 0);
                e.value = std::uint32_t(i % 4);
            } else {
                e.count = 1 + i % 5;
            }
            bag_.push_back(e);
        }
    }
    ~bag_scene_t() { halvex::battle::set_bt_text_source(nullptr); }
    const std::vector<item_t>& bag() const { return bag_; }

private:
    std::vector<halvex::info::unitinf_t> kinds_;
    halvex::battle::bt_text_table_t texts_;
    std::vector<item_t> bag_;
};

double plain_sort_seconds(const std::vector<item_t>& bag)
{
    double best = 1e9;
    for (int round = 0; round < 50; ++round) {
        auto copy = bag;
        const auto start = clock_type::now();
        std::stable_sort(copy.begin(), copy.end(), [](const item_t& a, const item_t& b) {
            return a.info->file_position() < b.info->file_position();
        });
        best = std::min(best, seconds_since(start));
        benchmark::DoNotOptimize(copy.data());
    }
    return best;
}

void BM_OrganisingABag(benchmark::State& state)
{
    const bag_scene_t scene;
    const auto mode = std::int32_t(state.range(0));
    const halvex::camp::stat_block_t stats{{12, 8, 10, 6}};
    double best = 1e9;
    for (auto _ : state) {
        auto copy = scene.bag();
        const auto start = clock_type::now();
        halvex::camp::itemlike_organize(copy, mode, player, stats);
        best = std::min(best, seconds_since(start));
        benchmark::DoNotOptimize(copy.data());
    }
    const double plain = plain_sort_seconds(scene.bag());
    double merge = 1e9;
    for (int round = 0; round < 50; ++round) {
        halvex::data::inventory_t copy;
        copy.items = scene.bag();
        const auto start = clock_type::now();
        copy.organize();
        merge = std::min(merge, seconds_since(start));
        benchmark::DoNotOptimize(copy.items.data());
    }
    state.counters["merge_us"] = merge * 1e6;
    state.counters["organise_us"] = best * 1e6;
    state.counters["stable_sort_us"] = plain * 1e6;
    state.counters["ratio"] = plain > 0 ? best / plain : 0;
}
BENCHMARK(BM_OrganisingABag)->Arg(124)->Arg(127)->Arg(131)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
