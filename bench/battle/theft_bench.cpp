// A thief's pick over a bag of 30 items (10 worn pieces, 20 stacks of groups that weigh from 1
// to 20): the weights, the shuffle and the draw on the theft stream, beside the shuffle of 30
// weighted entries alone on a plain 32-bit xorshift.
#include "base/random.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/logic/items/item_theft.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {
using halvex::data::item_t;

constexpr int bag_size = 30, worn_pieces = 10;
constexpr std::int32_t groups[] = {0x21000020, 0x21000030, 0x21000040, 0x21000060, 0x21000061, 0x21000062};

struct bag_t {
    std::vector<halvex::info::unitinf_t> kinds;
    std::vector<item_t> items;
};

const bag_t& bag()
{
    static const bag_t made = [] {
        bag_t b;
        b.kinds.resize(bag_size);
        for (int i = 0; i < bag_size; ++i) {
            auto& kind = b.kinds[std::size_t(i)];
            kind = {};
            const bool piece = i < worn_pieces;
            kind.set(0, 0x21100000 + i);
            kind.set(8, groups[std::size_t(i) % std::size(groups)]);
            kind.set(12, piece ? 7 : 6);
        }
        for (int i = 0; i < bag_size; ++i) {
            item_t item;
            item.info = &b.kinds[std::size_t(i)];
            item.id = item.info->key();
            const bool piece = i < worn_pieces;
            item.flags = piece ? item_t::equipment : 0u;
            item.count = piece ? 10 : 3; // the pieces are worn by kind 10
            b.items.push_back(item);
        }
        return b;
    }();
    return made;
}

void BM_theft_pick(benchmark::State& state)
{
    const std::vector<item_t>& items = bag().items;
    for (auto _ : state)
        benchmark::DoNotOptimize(halvex::battle::logic::steal_pick_from_bag(items, false));
}
BENCHMARK(BM_theft_pick);

void BM_shuffle_only(benchmark::State& state)
{
    struct entry_t {
        double weight;
        std::size_t at;
    };
    std::vector<entry_t> list(bag_size);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = {1.0 + double(i % 6), i};
    xorshift32_t g;
    for (auto _ : state) {
        shuffle_from_second(list.begin(), list.end(), g);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_shuffle_only);

} // namespace
