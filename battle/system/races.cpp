// Which enemy races wander onto a floor and how often: the floor's race distributer, and the
// wandering spawn that draws from it.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvex::battle {

namespace {

// The floor table's record whose 16 weight columns hold the race ids of the columns.
constexpr std::int32_t race_header_key = INT_MIN;
constexpr int race_columns = 16;
// The variant coin's generator lives in this signed variable.
constexpr std::uint32_t variant_coin_variable = 37;
// Wandering enemies keep this far from the player when no cell is given.
constexpr std::int32_t wandering_distance = 6;
constexpr double wandering_balance = 0.75;

struct coin_streak_t {
    bool last = false;
    std::int32_t count = 0;
};
coin_streak_t coin_streak;

bool variant_coin()
{
    std::uint32_t state = std::uint32_t(data::signed_variable_at(variant_coin_variable));
    if (state == 0) state = 2463534242u; // xorshift32 never leaves 0
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    data::set_signed_variable(variant_coin_variable, std::int32_t(state));
    const bool heads = (state >> 1) & 1u;
    coin_streak.count = heads == coin_streak.last ? coin_streak.count + 1 : 1;
    coin_streak.last = heads;
    return heads;
}

} // namespace

race_distributer_t& floor_population_t::race_distributer()
{
    if (!races) {
        races = std::make_unique<race_distributer_t>();
        races->random = seeded_generator(battle_.seed, 1, 19);
    }
    race_distributer_t& d = *races;
    if (!d.entries.empty() || !battle_.floor_state.record) return d;
    const info::floorinf_t* header = info::find_floorinf(race_header_key);
    if (!header) return d;
    for (int k = 0; k < race_columns; ++k) {
        const float w = battle_.floor_state.record->weight(k);
        if (w > 0.0f) d.entries.push_back({double(w), std::int32_t(header->weight(k))});
    }
    const std::size_t n = d.entries.size();
    if (n >= 3) shuffle_from_second(d.entries.begin(), d.entries.end(), d.random);
    if (n >= 2) {
        std::size_t heaviest = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (d.entries[i].weight >= d.entries[heaviest].weight) heaviest = i;
        std::rotate(d.entries.begin(), d.entries.begin() + std::ptrdiff_t(heaviest) + 1, d.entries.end());
    }
    double total = 0.0;
    for (const auto& e : d.entries)
        total += e.weight;
    if (total > 0.0) {
        d.lower = 0.0;
        d.upper = total - 1.0;
        d.margin = 0.1;
    } else {
        d.margin = 0.0;
    }
    return d;
}

race_pick_t floor_population_t::draw_race()
{
    race_distributer_t& d = race_distributer();
    double x = d.lower + d.random.canonical() * (d.upper - d.lower);
    std::int32_t race = 0;
    for (const auto& e : d.entries) {
        if (e.weight > x) {
            race = e.race;
            break;
        }
        x -= e.weight;
    }
    return race_variant(race);
}

race_pick_t floor_population_t::race_variant(std::int32_t race)
{
    const info::unitinf_t* info = race ? info_table_find(race) : nullptr;
    if (info && (info->flags74() & info::unitinf_t::variant_bit)) {
        const std::int32_t variant = race / 10 * 10 + (variant_coin() ? 3 : 0);
        if (const info::unitinf_t* other = info_table_find(variant)) return {variant, other};
    }
    return {race, info};
}

std::vector<std::shared_ptr<unit::unit_t>> floor_population_t::spawn_wandering_enemies(unit::cell_t cell,
                                                                                       std::int32_t dir,
                                                                                       std::int32_t count, bool force,
                                                                                       double mutant_chance)
{
    std::vector<std::shared_ptr<unit::unit_t>> made;
    if (!reserve_zako && !force) return made;
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (!f) return made;
    if (!force) {
        // Counted once a batch: the living enemies against the rooms' share.
        std::int32_t living = 0;
        for (const auto& [id, u] : battle_.units)
            if (u && (u->flags & (unit::enemy_flag | unit::enemy_mutant_flag)) && !u->is_inert() && u->has_hp())
                ++living;
        const double limit = std::nearbyint(bt_config_get_real(bt_setting::enemies_per_room, 1.0) * f->room_count);
        if (!(living < limit)) return made;
    }
    std::vector<std::int32_t> list;
    bool listed = false;
    for (std::int32_t n = 0; n < count; ++n) {
        const race_pick_t race = draw_race();
        if (!race.race || !race.info) continue;
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t facing = dir;
        if (unit::cell_given(cell)) {
            logic::place_args_t args;
            args.system = &battle_;
            args.kind_id = race.info->key();
            args.size = unit::race_view_t::footprint(race.info);
            const auto found = logic::best_neighbour_cell(cell, std::clamp(dir, 0, 8), args, 0, std::nullopt);
            if (found.found) {
                at = found.cell;
                const std::int32_t toward = logic::direction_from_vector(cell.x - at.x, cell.z - at.z);
                if (toward >= 0) facing = toward;
            } else if (!listed) {
                list = battle_.cells().collect_candidate_cells(0, false, false, false, nullptr);
                listed = true;
            }
        } else if (!listed) {
            list = battle_.cells().collect_candidate_cells(wandering_distance, false, false, true, nullptr);
            listed = true;
        }
        if (at.x == INT_MIN) {
            facing = 4;
            if (!battle_.cells().pick_candidate_cell(*race.info, at, facing, list, wandering_balance)) continue;
            const std::int32_t index = at.x + at.z * f->width;
            if (const auto it = std::find(list.rbegin(), list.rend(), index); it != list.rend())
                list.erase(std::next(it).base());
        }
        const bool mutant = xorshift32_chance(data::dungeon_run_record()->edit().seed[4], mutant_chance);
        const spawned_t enemy = battle_.add_enemy_unit(
            {.info = race.info, .cell = at, .dir = facing, .level_mode = 1, .mutant = mutant, .no_actor = true});
        if (enemy.unit) made.push_back(enemy.unit);
    }
    return made;
}

} // namespace halvex::battle
