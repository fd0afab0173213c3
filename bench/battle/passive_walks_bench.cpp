// 1,000 collecting walks over a unit's 40 passive records of one kind (each rolls its weight
// once per decision, the winners are put in the passive order) beside 1,000 plain walks over
// the same records gathering every one: what the rolls, the weights and the shuffle add.
#include "battle/logic/core/logic_state.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/system/system.h"
#include "ten_room_battle.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
namespace data = halvex::data;
namespace info = halvex::info;

constexpr std::int32_t player_id = 10, kind = 60, records = 40, walks = 1000;

// The player with `records` passive records of the kind as conditions, each naming its own
// skill and winning half its rolls.
struct walk_scene_t {
    explicit walk_scene_t(benchmark::State& state)
    {
        battle = bench_battle::ten_room_battle("passive_walks_program", true, player_id, 4);
        player = battle->get_player_unit();
        if (!player) {
            state.SkipWithError("no sample unit records");
            return;
        }
        logic::logic_state(*battle).passive_rolls_on = true;
        for (std::int32_t i = 0; i < records; ++i) {
            info::passiveinf_t& r = list[std::size_t(i)];
            r.set(0, 0x24000100 + i);
            r.set(8, 0x22000600 + i);
            r.set(12, kind);
            for (int k = 0; k < 3; ++k)
                r.set(16 + 4 * k, 100);
            r.set(32, 0.5f);
            data::condition_entry_t e;
            e.order = kind;
            e.condition_id = r.key();
            e.passive = &r;
            player->conditions_mut().emplace(kind, e);
        }
    }
    ~walk_scene_t() { btl_release(); }

    std::shared_ptr<system_t> battle;
    std::shared_ptr<unit::player_unit_t> player;
    std::vector<info::passiveinf_t> list = std::vector<info::passiveinf_t>(std::size_t(records));
};

void BM_CollectingWalks1000(benchmark::State& state)
{
    walk_scene_t scene(state);
    if (!scene.player) return;
    std::size_t taken = 0;
    for (auto _ : state)
        for (int i = 0; i < walks; ++i) {
            ++decision_serial; // a new decision: every record rolls again
            const auto entries = logic::collect_passive_entries_default(*scene.player, kind);
            taken += entries.size();
            benchmark::DoNotOptimize(entries);
        }
    state.counters["taken"] = double(taken) / double(state.iterations() * walks);
}
BENCHMARK(BM_CollectingWalks1000)->Unit(benchmark::kMicrosecond);

void BM_PlainWalks1000(benchmark::State& state)
{
    walk_scene_t scene(state);
    if (!scene.player) return;
    for (auto _ : state)
        for (int i = 0; i < walks; ++i) {
            std::vector<logic::SUPPORT::hit_support_passive_t> entries;
            scene.player->has_passive_if(kind, [&](const info::passiveinf_t& r) {
                entries.push_back({&r});
                return false;
            });
            benchmark::DoNotOptimize(entries);
        }
}
BENCHMARK(BM_PlainWalks1000)->Unit(benchmark::kMicrosecond);

} // namespace
