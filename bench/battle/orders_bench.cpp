// One turn's orders as the battle logic records them: 300 toppable orders (log lines, HP
// changes, actor conditions, removals) and 20 act actions, each with 5 subjects and 10
// suborders, into one order list. Beside it the same number of objects as make_shared (and,
// for the suborders, make_unique) plain structs of about the same size. The goal: the orders
// cost at most twice the plain structs. "allocs_per_order" counts heap allocations per object
// made (orders, subjects and suborders).
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "bench/common/alloc_counter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle::act;

constexpr int toppables = 300, actions = 20, subjects_each = 5, suborders_each = 10;
constexpr int objects = toppables + actions * (1 + subjects_each + suborders_each);

const text_t& shared_line()
{
    static const text_t line("<unit>の<skill>で<num>のダメージ。");
    return line;
}

order_list_t turn_orders(const user_t& user, const halvex::info::skillinf_t& skill)
{
    order_list_t list;
    list.reserve(toppables + actions + 1);
    for (int i = 0; i < toppables; ++i) {
        const auto id = unit_id_t(0x20000001 + i % 16);
        switch (i % 4) {
        case 0: list.push_back(make_log_parallel(shared_line())); break;
        case 1: {
            auto hp = std::make_shared<change_hp_t>();
            hp->unit = hp->target = id;
            hp->value.value_first = 40;
            hp->value.value_last = 30;
            hp->value.total = -10;
            list.push_back(std::move(hp));
            break;
        }
        case 2: {
            auto conditions = std::make_shared<actor_condition_t>();
            conditions->unit = conditions->target = id;
            list.push_back(std::move(conditions));
            break;
        }
        default: {
            auto gone = std::make_shared<del_unit_actor_t>();
            gone->unit = gone->target = id;
            list.push_back(std::move(gone));
        }
        }
    }
    const std::int32_t source = 0;
    const bool flag_a = false;
    const std::uint8_t use_flags = 1;
    for (int a = 0; a < actions; ++a) {
        auto action = make_action(user, source, flag_a, nullptr, use_flags, skill, nullptr);
        for (int s = 0; s < subjects_each; ++s)
            action->subjects.emplace_back();
        action->suborders.reserve(suborders_each);
        for (int s = 0; s < suborders_each; ++s) {
            if (s % 2 == 0)
                add_show_log_4_copy(*action, shared_line());
            else
                action->add_suborder(std::make_unique<sound_so>());
        }
        list.push_back(std::move(action));
    }
    list.push_back(std::make_shared<turnend_t>());
    return list;
}

struct plain_order_t {
    std::uint32_t unit = 0;
    std::vector<std::uint32_t> units;
    bool chain = false, parallel = true;
    std::int32_t lane = 0;
    double values[6] = {};
};
struct plain_subject_t {
    std::uint32_t id = 0;
    double values[12] = {};
};
struct plain_suborder_t {
    std::int32_t timing = 0;
    std::uint64_t sequence = 0;
    text_t text;
};
struct plain_action_t {
    std::uint8_t record[88] = {};
    std::vector<plain_subject_t> subjects;
    std::vector<std::unique_ptr<plain_suborder_t>> suborders;
};

std::vector<std::shared_ptr<void>> plain_orders()
{
    std::vector<std::shared_ptr<void>> list;
    list.reserve(toppables + actions + 1);
    for (int i = 0; i < toppables; ++i)
        list.push_back(std::make_shared<plain_order_t>());
    for (int a = 0; a < actions; ++a) {
        auto action = std::make_shared<plain_action_t>();
        action->subjects.reserve(subjects_each);
        for (int s = 0; s < subjects_each; ++s)
            action->subjects.emplace_back();
        action->suborders.reserve(suborders_each);
        for (int s = 0; s < suborders_each; ++s)
            action->suborders.push_back(std::make_unique<plain_suborder_t>(plain_suborder_t{4, 1, shared_line()}));
        list.push_back(std::move(action));
    }
    list.push_back(std::make_shared<plain_order_t>());
    return list;
}

void BM_TurnOrdersAgainstPlainStructs(benchmark::State& state)
{
    const user_t user;
    halvex::info::skillinf_t skill{};
    skill.set(0, 0x22000010);
    double orders_seconds = 0, plain_seconds = 0;
    std::uint64_t order_allocations = 0, plain_allocations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            bench::allocation_scope_t counted;
            auto list = turn_orders(user, skill);
            benchmark::DoNotOptimize(list.data());
            order_allocations += counted.count();
        }
        orders_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        {
            bench::allocation_scope_t counted;
            auto list = plain_orders();
            benchmark::DoNotOptimize(list.data());
            plain_allocations += counted.count();
        }
        plain_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double n = double(state.iterations());
    state.counters["orders_us"] = orders_seconds / n * 1e6;
    state.counters["plain_us"] = plain_seconds / n * 1e6;
    state.counters["ratio"] = plain_seconds > 0 ? orders_seconds / plain_seconds : 0.0;
    state.counters["allocs_per_order"] = double(order_allocations) / n / objects;
    state.counters["plain_allocs_per_object"] = double(plain_allocations) / n / objects;
}
BENCHMARK(BM_TurnOrdersAgainstPlainStructs);

} // namespace
