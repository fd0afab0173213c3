// The dungeon's game-state interface on the 64 x 64 floor of ten rooms with 40 units and 200
// floor objects:
// - the reach preview of a 3 x 3 skill (the target query, the sight rule, the three cell lists
//   and their drawers) beside the target query alone, which shows the drawers' and the lists'
//   share;
// - what lies under the player (three items among the 200 objects) beside the floor index's
//   rectangle query over the same cells.
#include "battle/info/records.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/reach_preview.h"
#include "battle/unit/lower.h"
#include "turn_scene.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr int units = 40, objects = 200;
constexpr std::int32_t burst = 0x22100011, herb = 0x21000060;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "dungeon_io_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor", "text"});
        return true;
    }();
    (void)done;
}

struct io_scene_t : bench_battle::scene_t {
    io_scene_t() : bench_battle::scene_t(prepare_folder, units, objects)
    {
        objects_wanted = objects;
        skill.set<std::int32_t>(0, 0x22000500);
        skill.set<std::int32_t>(12, burst);
        skill.set<std::uint8_t>(80, 0x04); // the other side
        skill.set<std::uint8_t>(84, 0x20); // one hit over the reach
        if (!player) return;
        halvex::data::item_t item;
        item.id = herb;
        item.info = info_table_find(herb);
        item.count = 1;
        for (int i = 0; i < 3 && item.info; ++i)
            b->add_floor_item(item.info, {player->area_[0], player->area_[1]}, 1, item, nullptr);
    }
    halvex::info::skillinf_t skill{};
};

void BM_SkillPreview(benchmark::State& state)
{
    io_scene_t scene;
    if (!scene.ready(state, units)) return;
    for (auto _ : state) {
        const reach_lists_t lists = reach_lists(*scene.b, *scene.player, scene.skill, nullptr, false);
        benchmark::DoNotOptimize(draw_reach(*scene.b, lists));
    }
}
BENCHMARK(BM_SkillPreview)->Unit(benchmark::kMicrosecond);

void BM_TargetQueryAlone(benchmark::State& state)
{
    io_scene_t scene;
    if (!scene.ready(state, units)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::skill_targets_preview(scene.skill, *scene.player, scene.player->dir));
}
BENCHMARK(BM_TargetQueryAlone)->Unit(benchmark::kMicrosecond);

void BM_ObjectsUnderfoot(benchmark::State& state)
{
    io_scene_t scene;
    if (!scene.ready(state, units)) return;
    for (auto _ : state) {
        halvex::camp::underfoot_t out;
        list_underfoot(*scene.b, out);
        benchmark::DoNotOptimize(out.items.data());
    }
}
BENCHMARK(BM_ObjectsUnderfoot);

void BM_FloorIndexRectangleQuery(benchmark::State& state)
{
    io_scene_t scene;
    if (!scene.ready(state, units)) return;
    for (auto _ : state) {
        int seen = 0;
        scene.b->lowers.any_in_rect_if(scene.player->area(), [&](const unit::lower_t&) {
            ++seen;
            return false;
        });
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_FloorIndexRectangleQuery);

} // namespace
