// The units' own decisions on the 64 x 64 floor of ten rooms, the enemies' races given ten
// sample skills each (the plain attack, six other attacks, a repair, a condition and a kind-37
// row, all with use rates): `run_turns` with 30 units (the player and 29 enemies) deciding for
// themselves, beside the same turns with every decision standing still (answering 0). Reported:
// the decisions a turn, the mean time of one decision and of a turn's decisions, the worst turn,
// the allocations a decision. Goal: 30 decisions at most 0.5 ms together, an eighth of the 4 ms
// frame. The enemies start where they spawned over the rooms (out of reach: the evaluation
// stops before its candidates) or gathered in the player's room (the ones beside it rolling and
// aiming their skills every turn); the player is kept alive at 1 HP. They close in for eight
// turns, then stand where they started again (untimed).
//
// Beside them, a turn of 40 units with four valets following the player: the valets' decisions
// against the enemies' of the same turns, per decision and per turn, and both against the 4 ms
// frame.
#include "battle/ai/decide.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/main/turn_driver.h"
#include "battle/unit/npc.h"
#include "battle/unit/valet.h"
#include "bench/common/alloc_counter.h"
#include "deciding_services.h"
#include "fld_records.h"
#include "platform/win32/file.h"
#include "turn_scene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int scene_units = 30;
constexpr std::int32_t turns_per_round = 8;

struct master_skill_t {
    std::int32_t id;
    float rate; // percent
};
// Rows of the sample skill table: the plain attack first, as the attack skill comes first.
constexpr master_skill_t master_skills[] = {
    {0x22000010, 50.0f}, {0x22000011, 30.0f}, {0x22000013, 25.0f}, {0x22000014, 25.0f}, {0x22000015, 20.0f},
    {0x22000019, 20.0f}, {0x2200001D, 15.0f}, {0x2200001E, 15.0f}, {0x22000012, 20.0f}, {0x22000087, 10.0f},
};
static_assert(std::size(master_skills) == halvex::info::masterinf_t::entries);

fs::path program_folder()
{
    return fs::path(BENCH_BINARY_DIR) / "decision_program";
}

void copy_sample_data()
{
    bench_battle::prepare_folder(program_folder(), BENCH_DATA_DIR, {"info", "config", "floor", "text"});
}

// The sample's master rows, the enemies' rows replaced (or added) with the ten skills. The races
// are those a scene of the sample floor spawns, read from one made with the sample tables.
void prepare_folder()
{
    static const bool done = [] {
        std::set<std::int32_t> races;
        std::vector<bench::record_t> rows;
        {
            bench_battle::scene_t probe(copy_sample_data, scene_units, 0);
            for (const auto& e : probe.enemies())
                if (e->current_race && e->current_race->key() != bench_battle::player_kind)
                    races.insert(e->current_race->key());
            for (const halvex::info::masterinf_t& m : halvex::info::master_table())
                if (!races.count(m.key())) rows.emplace_back(m.raw, m.raw + m.size);
        }
        for (const std::int32_t race : races) {
            bench::record_t r(halvex::info::masterinf_t::size);
            bench::put(r, 0, race);
            for (std::size_t k = 0; k < std::size(master_skills); ++k) {
                const std::size_t at = 8 + 12 * k;
                bench::put(r, at, master_skills[k].id);
                bench::put(r, at + 4, std::int16_t(1));   // from level 1
                bench::put(r, at + 6, std::int16_t(100)); // below level 100
                bench::put(r, at + 8, master_skills[k].rate);
            }
            rows.push_back(std::move(r));
        }
        bench::write_fld_records(platform::wide_from_utf8(program_folder().string()), "btMaster",
                                 halvex::info::masterinf_t::size, rows);
        return true;
    }();
    (void)done;
}

double seconds(clock_type::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Moves the enemies of one cell to the free cells of the player's room nearest the player, so
// that the player is in sight and reach from the first turn; where they start from then on.
void gather_in_player_room(bench_battle::scene_t& scene)
{
    const halvex::stratum::floor_t* floor = scene.b->floor_holder.floor;
    const unit::rect_t& at = scene.player->area_;
    const std::int32_t room = floor->area_at_index(halvex::stratum::cell_index({at[0], at[1]}));
    if (room < 0) return;
    std::set<std::pair<std::int32_t, std::int32_t>> taken;
    for (const auto& [key, u] : scene.b->units)
        for (std::int32_t x = u->area_[0]; x < u->area_[2]; ++x)
            for (std::int32_t z = u->area_[1]; z < u->area_[3]; ++z)
                taken.insert({x, z});
    std::vector<std::pair<std::int32_t, std::int32_t>> free;
    const halvex::stratum::grid_rect_t r = floor->room_rect(std::uint32_t(room));
    for (std::int32_t z = r.z0; z < r.z1; ++z)
        for (std::int32_t x = r.x0; x < r.x1; ++x)
            if (!taken.count({x, z})) free.push_back({x, z});
    const auto distance = [&](const std::pair<std::int32_t, std::int32_t>& c) {
        return std::max(std::abs(c.first - at[0]), std::abs(c.second - at[1]));
    };
    std::stable_sort(free.begin(), free.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    std::size_t next = 0;
    for (const auto& e : scene.enemies()) {
        if (next == free.size()) break;
        if (e->area_[2] - e->area_[0] != 1 || e->area_[3] - e->area_[1] != 1) continue;
        const auto [x, z] = free[next++];
        e->set_area({x, z, x + 1, z + 1});
    }
    for (auto& s : scene.saved)
        s.area = s.unit->area_;
}

// The player is kept alive (at 1 HP at least), as a difficulty may, so that the enemies in
// reach keep striking turn after turn; `difficulty` lives as long as the scene's turns.
void keep_player_alive(bench_battle::scene_t& scene, halvex::info::difficultyinf_t& difficulty)
{
    if (scene.b->difficulty) difficulty = *scene.b->difficulty;
    difficulty.set(0xD0, std::uint8_t(difficulty.flags() | halvex::info::difficultyinf_t::keep_alive_bit));
    scene.b->difficulty = &difficulty;
}

// The rounds: eight turns from the same start, the player kept alive; the restore and the
// healing are not timed. Answers the turns played and the worst turn.
struct rounds_t {
    std::int64_t turns = 0;
    clock_type::duration worst{};
};
rounds_t play_rounds(benchmark::State& state, bench_battle::scene_t& scene, turn_services_t& services)
{
    const auto* kept = scene.b->difficulty;
    halvex::info::difficultyinf_t difficulty{};
    keep_player_alive(scene, difficulty);
    rounds_t rounds;
    for (auto _ : state) {
        if (rounds.turns++ % turns_per_round == 0) {
            state.PauseTiming();
            scene.restore();
            state.ResumeTiming();
        }
        const auto start = clock_type::now();
        benchmark::DoNotOptimize(scene.turn(services));
        rounds.worst = std::max(rounds.worst, clock_type::now() - start);
        state.PauseTiming();
        scene.heal();
        state.ResumeTiming();
    }
    scene.b->difficulty = kept; // the copy lived here
    return rounds;
}

// Rounds of eight turns from the same start; the restore and the healing are not timed. With
// `gathered`, the enemies start in the player's room.
void run_rounds(benchmark::State& state, bool deciding)
{
    bench_battle::scene_t scene(prepare_folder, scene_units, 0);
    if (!scene.ready(state, scene_units)) return;
    if (state.range(0) != 0) gather_in_player_room(scene);
    std::size_t skills = 0;
    const auto enemies = scene.enemies();
    for (const auto& e : enemies)
        skills += e->skill_list().entries.size();
    std::int64_t decisions = 0, acting = 0;
    std::uint64_t allocations = 0;
    clock_type::duration deciding_time{};
    bench_battle::deciding_services_t services;
    services.on_decide = [&](turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                             bool step_flag, bool last, bool reacted_side) {
        const bench::allocation_scope_t allocated;
        const auto start = clock_type::now();
        const std::int32_t result =
            deciding ? services.own().decide(context, unit, mode, pass, step_flag, last, reacted_side) : 0;
        deciding_time += clock_type::now() - start;
        allocations += allocated.count();
        ++decisions;
        if (result > 0) ++acting;
        return result;
    };
    const rounds_t rounds = play_rounds(state, scene, services);
    const clock_type::duration worst_turn = rounds.worst;
    const double per = decisions > 0 ? 1.0 / double(decisions) : 0.0;
    state.counters["decisions"] = benchmark::Counter(double(decisions), benchmark::Counter::kAvgIterations);
    state.counters["skills_acting"] = benchmark::Counter(double(acting), benchmark::Counter::kAvgIterations);
    state.counters["decision_us"] = seconds(deciding_time) * 1e6 * per;
    state.counters["decisions_us_per_turn"] =
        benchmark::Counter(seconds(deciding_time) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["worst_turn_us"] = seconds(worst_turn) * 1e6;
    state.counters["allocs_per_decision"] = double(allocations) * per;
    state.counters["skills_per_enemy"] = enemies.empty() ? 0.0 : double(skills) / double(enemies.size());
}

void BM_RunTurnsTenSkillsDeciding(benchmark::State& state)
{
    run_rounds(state, true);
}
BENCHMARK(BM_RunTurnsTenSkillsDeciding)->ArgName("gathered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RunTurnsTenSkillsStandingStill(benchmark::State& state)
{
    run_rounds(state, false);
}
BENCHMARK(BM_RunTurnsTenSkillsStandingStill)->ArgName("gathered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

constexpr int valet_scene_units = 40, scene_valets = 4;
constexpr double frame_us = 4000.0;

void BM_ValetsBesideEnemiesInATurn(benchmark::State& state)
{
    bench_battle::scene_t scene(prepare_folder, valet_scene_units, 0, scene_valets);
    if (!scene.ready(state, valet_scene_units)) return;
    if (state.range(0) != 0) gather_in_player_room(scene);
    struct tally_t {
        std::int64_t decisions = 0;
        clock_type::duration time{};
    } valets, enemies;
    bench_battle::deciding_services_t services;
    services.on_decide = [&](turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                             bool step_flag, bool last, bool reacted_side) {
        const auto start = clock_type::now();
        const std::int32_t result = services.own().decide(context, unit, mode, pass, step_flag, last, reacted_side);
        tally_t& t = dynamic_cast<unit::valet_unit_t*>(&unit) ? valets : enemies;
        t.time += clock_type::now() - start;
        ++t.decisions;
        return result;
    };
    const std::int64_t turn = play_rounds(state, scene, services).turns;
    const auto per_decision = [](const tally_t& t) {
        return t.decisions > 0 ? seconds(t.time) * 1e6 / double(t.decisions) : 0.0;
    };
    const double turns = double(std::max<std::int64_t>(turn, 1));
    state.counters["valet_decision_us"] = per_decision(valets);
    state.counters["enemy_decision_us"] = per_decision(enemies);
    state.counters["valet_us_per_turn"] = seconds(valets.time) * 1e6 / turns;
    state.counters["enemy_us_per_turn"] = seconds(enemies.time) * 1e6 / turns;
    state.counters["valet_decisions"] = double(valets.decisions) / turns;
    state.counters["frame_share"] = (seconds(valets.time) + seconds(enemies.time)) * 1e6 / turns / frame_us;
}
BENCHMARK(BM_ValetsBesideEnemiesInATurn)->ArgName("gathered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
