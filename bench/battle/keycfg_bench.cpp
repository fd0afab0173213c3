// Key bindings, once per input step: test_pair over every binding of the default
// configuration (with its overlap records) against reading the same key and pad button
// bytes directly (goal: at most 5×). Each step changes a few keys, as a poll would.
#include "battle/keycfg/binding_queries.h"
#include "graphics/input/di_application.h"
#include "key_bytes.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {
using namespace halvex::data;
using binding_t = KEYCFG::binding_t;

// The next input step: SPACE, TAB and pad button 2 go down and up on their own rhythms.
void step(unsigned i)
{
    DIApplication& di = di_application();
    const auto set = [](BYTE* now, BYTE* prev, int code, bool down) {
        prev[code] = now[code];
        now[code] = down ? 0x80 : 0;
    };
    set(di.keyboard_state, di.keyboard_prev, DIK_SPACE, i & 2);
    set(di.keyboard_state, di.keyboard_prev, DIK_TAB, i & 4);
    set(di.pad_state.state.rgbButtons, di.pad_state.prev.rgbButtons, 2, i & 8);
}

KEYCFG& configuration()
{
    static KEYCFG c = [] {
        KEYCFG d = KEYCFG::make_defaults();
        d.reset_bindings();
        return d;
    }();
    return c;
}

void TestPairEveryBinding(benchmark::State& state)
{
    di_application() = DIApplication{};
    KEYCFG& c = configuration();
    std::vector<KEYCFG::pair_t*> pairs{&c.command2};
    for (auto& p : c.pairs)
        pairs.push_back(&p);
    const binding_t::enable_t both{true, true};
    unsigned i = 0;
    for (auto _ : state) {
        step(i++);
        int fired = c.command1.test(both, false).fired;
        for (KEYCFG::pair_t* p : pairs)
            fired += test_pair(*p, both, false).fired;
        for (binding_t& b : c.numbered)
            fired += b.test(both, false).fired;
        benchmark::DoNotOptimize(fired);
    }
    state.counters["bindings"] = double(1 + 2 * pairs.size() + c.numbered.size());
}
BENCHMARK(TestPairEveryBinding);

// The same bindings' key and pad bytes, read as a plain press test.
void ReadKeyBytesDirectly(benchmark::State& state)
{
    di_application() = DIApplication{};
    std::vector<binding_t*> bindings;
    configuration().for_each_slot([&](int, int, bool, binding_t& b) { bindings.push_back(&b); });
    unsigned i = 0;
    for (auto _ : state) {
        step(i++);
        int fired = 0;
        for (const binding_t* b : bindings)
            fired += bench_battle::pressed_in_bytes(*b);
        benchmark::DoNotOptimize(fired);
    }
    state.counters["bindings"] = double(bindings.size());
}
BENCHMARK(ReadKeyBytesDirectly);

} // namespace
