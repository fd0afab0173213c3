// 10^5 key-configuration look-ups through the member visitors (the keyboard binding reader over
// every member id of the key target list, and the pad look-ups of the first and second block),
// beside reading the same members directly by name. Goal: the visitors within 10 times the
// direct reads. Reported: nanoseconds per look-up and the ratio.
#include "bench/script/bench_timing.h"
#include "camp/keycfg/key_callbacks.h"
#include "camp/keycfg/key_members.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace halvex;
using data::KEYCFG;

constexpr int lookups = 100000;

// The member ids the menus ask for: every slot of every command of the key target list.
std::vector<camp::key_member_id_t> asked_ids()
{
    std::vector<camp::key_member_id_t> ids;
    for (const camp::key_target_t& t : camp::key_target_table()) {
        const bool pair = t.input >= 2 && t.input <= 14;
        for (int s = 0; s < (pair ? 2 : 1); ++s)
            ids.push_back({t.input, s});
    }
    return ids;
}

// The pair of input id 2 to 14 by name (input id 5: its first-block pair).
const KEYCFG::pair_t* pair_named(const KEYCFG& c, int input)
{
    if (input == 2) return &c.command2;
    if (input >= 3 && input <= 5) return &c.pairs[std::size_t(input - 3)];
    if (input >= 6 && input <= 14) return &c.pairs[std::size_t(input - 2)];
    return nullptr;
}

// The same keys read by name, as code that knows the record's fields does.
bool direct_key(const KEYCFG& c, camp::key_member_id_t id, std::uint8_t& key)
{
    if (id.input >= 50 && id.input <= 57) return key = c.fixed_keys[std::size_t(id.input - 50)], true;
    if (id.input >= 100 && id.input <= 109) return key = c.numbered[std::size_t(id.input - 100)].key, true;
    if (id.input == 1) return key = c.command1.key, true;
    const KEYCFG::pair_t* pair = pair_named(c, id.input);
    if (!pair) return false;
    key = (*pair)[std::size_t(id.slot)].key;
    return true;
}

bool direct_pad(const KEYCFG& c, camp::key_member_id_t id, std::uint8_t& value)
{
    if (id.input == 1) return value = std::uint8_t(std::uint8_t(c.command1.pad) - 1), true;
    const KEYCFG::pair_t* pair = pair_named(c, id.input);
    if (!pair) return false;
    value = std::uint8_t(std::uint8_t((*pair)[std::size_t(id.slot)].pad) - 1);
    return true;
}

void key_lookups_through_the_visitors_against_direct_reads(benchmark::State& state)
{
    const KEYCFG config = KEYCFG::make_defaults();
    const std::vector<camp::key_member_id_t> ids = asked_ids();
    double visited = 0, direct = 0, pad_visited = 0, pad_direct = 0;
    unsigned sum = 0;
    for (auto _ : state) {
        visited += script_bench::seconds_for(1, [&] {
            for (int i = 0; i < lookups; ++i) {
                std::uint8_t key = 0;
                if (camp::read_key_binding(config, ids[std::size_t(i) % ids.size()], key)) sum += key;
            }
        });
        direct += script_bench::seconds_for(1, [&] {
            for (int i = 0; i < lookups; ++i) {
                std::uint8_t key = 0;
                if (direct_key(config, ids[std::size_t(i) % ids.size()], key)) sum += key;
            }
        });
        pad_visited += script_bench::seconds_for(1, [&] {
            for (int i = 0; i < lookups; ++i) {
                std::uint8_t value = 0;
                const camp::key_member_id_t id = ids[std::size_t(i) % ids.size()];
                if (camp::pad_members::look_up_first(config, id, value) ||
                    camp::pad_members::look_up_second(config, id, value))
                    sum += value;
            }
        });
        pad_direct += script_bench::seconds_for(1, [&] {
            for (int i = 0; i < lookups; ++i) {
                std::uint8_t value = 0;
                if (direct_pad(config, ids[std::size_t(i) % ids.size()], value)) sum += value;
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    const double calls = double(state.iterations()) * lookups;
    state.counters["keyboard_visitors_ns"] = visited / calls * 1e9;
    state.counters["keyboard_direct_ns"] = direct / calls * 1e9;
    state.counters["keyboard_ratio"] = direct > 0 ? visited / direct : 0.0;
    state.counters["pad_visitors_ns"] = pad_visited / calls * 1e9;
    state.counters["pad_direct_ns"] = pad_direct / calls * 1e9;
    state.counters["pad_ratio"] = pad_direct > 0 ? pad_visited / pad_direct : 0.0;
}
BENCHMARK(key_lookups_through_the_visitors_against_direct_reads)->Unit(benchmark::kMillisecond);

} // namespace
