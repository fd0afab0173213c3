#pragma once
// Starts a shop's camp over the headless scenario for a benchmark: its process, run one frame,
// and its command list. On failure the benchmark is marked skipped and the answer is empty.
#include "app/process.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/node/menu_node.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace camp_bench {

struct shop_camp_t {
    CProcess* process = nullptr;
    std::shared_ptr<halvex::camp::menu_node_t> command;
    explicit operator bool() const { return process && command; }
};

inline shop_camp_t start_shop_camp(benchmark::State& state, const std::shared_ptr<halvex::camp::shop_t>& shop)
{
    CProcess* before = top_process();
    if (!halvex::camp::camp_io_create(shop) || top_process() == before) {
        state.SkipWithError("the shop's camp did not start");
        return {};
    }
    shop_camp_t started;
    started.process = top_process();
    started.process->Update(1.0 / 60.0);
    const auto& menus = halvex::camp::menu_nodes_with_widget();
    started.command = menus.empty() ? nullptr : menus.back().lock();
    if (!started.command) {
        state.SkipWithError("the shop opened no command list");
        return {};
    }
    return started;
}

} // namespace camp_bench
