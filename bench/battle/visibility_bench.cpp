// The player's view after a step among 60 units and 100 floor objects on the ten-room floor:
// the update by room and the update by reach (standing, alternating so that every step hides or
// shows most objects, and walking a row of rooms), beside one plain walk over the same units
// and objects.
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"
#include "battle/unit/lower.h"
#include "ten_room_battle.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <memory>

namespace {
using namespace halvex::battle;
namespace stratum = halvex::stratum;

constexpr std::int32_t player_id = 10, enemy_kind = 101, trap_kind = 2001, unit_count = 60, object_count = 100;
constexpr std::int32_t margin = 2;

struct scene_t {
    std::shared_ptr<system_t> battle;
    std::shared_ptr<unit::player_unit_t> player;
    std::int32_t room = -1;
};

// The player, 59 enemies and 100 traps spread over the rooms; empty (and the run skipped)
// without the sample tables or the room.
scene_t scene(benchmark::State& state)
{
    scene_t s;
    s.battle = bench_battle::ten_room_battle("visibility_program", true, player_id, 4);
    const halvex::info::unitinf_t* enemy = info_table_find(enemy_kind);
    const halvex::info::unitinf_t* trap = info_table_find(trap_kind);
    s.player = s.battle->get_player_unit();
    if (s.player && enemy && trap) {
        for (int tries = 0; std::int32_t(s.battle->units.size()) < unit_count && tries < 4 * unit_count; ++tries)
            s.battle->add_enemy_unit(
                {.info = enemy, .cell = {INT_MIN, INT_MIN}, .dir = 4, .level_mode = 1, .level = 1, .no_actor = true});
        const stratum::floor_t& floor = *s.battle->floor_holder.floor;
        for (std::int32_t n = 0; n < object_count; ++n) {
            // Ten to a room, along its rows.
            const stratum::grid_rect_t r = floor.room_rect(std::uint32_t(n % 10));
            const std::int32_t k = n / 10, w = std::max(1, r.x1 - r.x0);
            const unit::cell_t cell{r.x0 + (k * 3) % w, r.z0 + (k * 3) / w};
            s.battle->lowers.add(
                unit::make_ltrap(unit::ltrap_spawn_args_t(s.battle.get(), s.battle->unit_id_counter, trap, cell)));
        }
        const auto a = s.player->area();
        s.room = floor.area_at_index(stratum::cell_index({a[0], a[1]}));
    }
    if (std::int32_t(s.battle->units.size()) == unit_count && s.room >= 0 &&
        std::int32_t(s.battle->lowers.entries.size()) == object_count)
        return s;
    state.SkipWithError("no sample unit records or no room for 60 units");
    btl_release();
    return {};
}

logic::visibility_batch batch_for(const scene_t& s)
{
    logic::visibility_batch batch;
    batch.marker_state = s.player->pc.get();
    return batch;
}

void by_room(const scene_t& s, std::int32_t room)
{
    logic::visibility_batch batch = batch_for(s);
    logic::pending_ids_t pending;
    logic::update_visibility(batch, *s.battle, *s.player, margin, pending, room);
    benchmark::DoNotOptimize(batch.seen_ids.size());
}

void by_reach(const scene_t& s)
{
    logic::visibility_batch batch = batch_for(s);
    logic::update_visibility_units(batch, *s.battle, *s.player, margin);
    benchmark::DoNotOptimize(batch.seen_ids.size());
}

void BM_VisibilityByRoomPerStep(benchmark::State& state)
{
    const scene_t s = scene(state);
    if (!s.battle) return;
    for (auto _ : state)
        by_room(s, s.room);
    state.SetItemsProcessed(state.iterations() * (unit_count + object_count));
    btl_release();
}
BENCHMARK(BM_VisibilityByRoomPerStep)->Unit(benchmark::kMicrosecond);

void BM_VisibilityByReachPerStep(benchmark::State& state)
{
    const scene_t s = scene(state);
    if (!s.battle) return;
    for (auto _ : state)
        by_reach(s);
    state.SetItemsProcessed(state.iterations() * (unit_count + object_count));
    btl_release();
}
BENCHMARK(BM_VisibilityByReachPerStep)->Unit(benchmark::kMicrosecond);

// At worst: a step into the room and a step into a passage in turn, so that every step shows or
// hides most objects, making and dropping their tokens (and the alerts of the enemies shown
// again).
void BM_VisibilityRoomAndReachInTurnPerStep(benchmark::State& state)
{
    const scene_t s = scene(state);
    if (!s.battle) return;
    bool in_room = false;
    for (auto _ : state) {
        in_room = !in_room;
        if (in_room) {
            by_room(s, s.room);
        } else {
            by_reach(s);
            logic::logic_state(*s.battle).lost_sight_ids.clear(); // as the input handling does every frame
        }
    }
    state.SetItemsProcessed(state.iterations() * (unit_count + object_count));
    btl_release();
}
BENCHMARK(BM_VisibilityRoomAndReachInTurnPerStep)->Unit(benchmark::kMicrosecond);

// The player walking the passage of the first row of rooms, through the rooms and between
// them, one cell a step there and back: by room inside a room, by reach in the passage, as the
// player's step chooses.
void BM_VisibilityWalkingTheRowPerStep(benchmark::State& state)
{
    const scene_t s = scene(state);
    if (!s.battle) return;
    const stratum::floor_t& floor = *s.battle->floor_holder.floor;
    const unit::rect_t start = s.player->area_;
    std::int32_t x = 2, dx = 1;
    for (auto _ : state) {
        s.player->set_area({x, 12, x + 1, 13});
        const std::int32_t room = floor.area_at_index(stratum::cell_index({x, 12}));
        if (room >= 0)
            by_room(s, room);
        else
            by_reach(s);
        logic::logic_state(*s.battle).lost_sight_ids.clear(); // as the input handling does every frame
        if (x + dx < 2 || x + dx > 61) dx = -dx;
        x += dx;
    }
    s.player->set_area(start);
    state.SetItemsProcessed(state.iterations() * (unit_count + object_count));
    btl_release();
}
BENCHMARK(BM_VisibilityWalkingTheRowPerStep)->Unit(benchmark::kMicrosecond);

// The floor of what an update can cost: one walk over the units and floor objects with the
// reach test of each, into a set of the ids within.
void BM_PlainWalkOverUnitsAndObjects(benchmark::State& state)
{
    const scene_t s = scene(state);
    if (!s.battle) return;
    for (auto _ : state) {
        std::set<std::int32_t> within;
        for (const auto& [id, u] : s.battle->units)
            if (u != s.player && logic::object_within_reach(*s.player, *u, margin)) within.insert(id);
        for (const lower_entry_t& entry : s.battle->lowers.entries)
            if (logic::object_within_reach(*s.player, *entry.object, margin)) within.insert(entry.object->id);
        benchmark::DoNotOptimize(within.size());
    }
    state.SetItemsProcessed(state.iterations() * (unit_count + object_count));
    btl_release();
}
BENCHMARK(BM_PlainWalkOverUnitsAndObjects)->Unit(benchmark::kMicrosecond);

} // namespace
