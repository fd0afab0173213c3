// A new floor's starting enemies (with their chance of mutants) and the one named unit or
// object a script puts at a chosen cell.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/appearance.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvex::battle {

namespace {

// Initial enemies keep this far from the player.
constexpr std::int32_t enemy_distance = 6;
// Signed variable 22: the monster floor was asked for; its enemies keep further off.
constexpr std::uint32_t monster_request_variable = 22;

// The run's count of mutants made so far (the dungeon-run record's first value).
std::uint32_t& mutant_spawns(data::dungeon_run_value_t& run)
{
    return run.value0;
}

std::uint32_t& run_generator(data::dungeon_run_value_t& run)
{
    return run.seed[4];
}

unit::cell_t to_grid(std::int32_t x, std::int32_t z)
{
    return {x == INT_MIN ? INT_MIN : x + 2, z == INT_MIN ? INT_MIN : z + 2};
}

// A disguise lasts until something takes it off.
constexpr int unlimited_turns = 0x7FFFFFFF;

} // namespace

bool floor_population_t::add_initial_enemy(std::int32_t mode, std::int32_t count)
{
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (count == INT_MIN) {
        if (battle_.floor_state.record)
            count = draw_count(battle_.floor_state.record->enemy_range(), battle_.randoms.population_random);
        else
            count = std::max(f ? f->room_count - 1 : 0, 1);
    }
    if (count <= 0) return false;
    // A script's count beyond the floor's cells could never be met: it is cut to the cells, and
    // its attempts end once every candidate cell is taken.
    const bool capped = f && count > std::max(f->cell_count, 1);
    if (capped) count = std::max(f->cell_count, 1);

    initial_enemy_context_t context;
    context.system = &battle_;
    context.count = count;
    if (mode == 1) {
        context.forced_mutants = 1;
    } else {
        context.mutant_armed = reserve_mutant != 0;
        if (mode == 2) {
            const bool all = xorshift32_chance(run_generator(data::dungeon_run_record()->edit()),
                                               bt_config_get_real(bt_setting::all_mutants_chance, 0.1));
            context.forced_mutants = all ? 0x7FFFFFFF : 0;
        }
    }
    if (mode == 2) {
        const std::int32_t distance = data::signed_variable_at(monster_request_variable) != 0 ? 3 : 1;
        context.cells = battle_.cells().collect_candidate_cells(distance, false, false, false, nullptr);
        context.cells_made = true;
    }

    std::int32_t placed = 0;
    const std::int64_t attempts = 5 + std::int64_t(1.5 * count);
    for (std::int64_t k = 0; k < attempts && placed < context.count; ++k) {
        const double ratio = std::sqrt(double(placed) / double(context.count));
        const spawned_t made = place_initial_enemy({INT_MIN, INT_MIN}, context, ratio);
        if (!made.unit) continue;
        ++placed;
        start_disguised(made);
        if (capped && context.cells_made && context.cells.empty()) break;
    }
    return placed > 0;
}

system_t::spawned_t floor_population_t::place_initial_enemy(unit::cell_t cell, initial_enemy_context_t& context,
                                                            double ratio)
{
    const race_pick_t race = draw_race();
    if (!race.info) return {};
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (!f) return {};
    std::int32_t dir = 4;
    if (unit::cell_given(cell)) {
        logic::place_args_t args;
        args.system = &battle_;
        args.kind_id = race.info->key();
        args.size = unit::race_view_t::footprint(race.info);
        const auto found = logic::best_neighbour_cell(cell, 4, args, 0, std::nullopt);
        if (found.found) {
            const std::int32_t toward = logic::direction_from_vector(cell.x - found.cell.x, cell.z - found.cell.z);
            if (toward >= 0) dir = toward;
            const bool mutant = draw_mutant(context, race.race);
            return battle_.add_enemy_unit(
                {.info = race.info, .cell = found.cell, .dir = dir, .level_mode = 1, .mutant = mutant});
        }
        if (!context.cells_made) {
            context.cells = battle_.cells().collect_candidate_cells(0, false, false, false, nullptr);
            context.cells_made = true;
        }
    } else if (!context.cells_made) {
        context.cells = battle_.cells().collect_candidate_cells(enemy_distance, false, false, true, nullptr);
        context.cells_made = true;
    }
    unit::cell_t at{INT_MIN, INT_MIN};
    if (!battle_.cells().pick_candidate_cell(*race.info, at, dir, context.cells, ratio)) return {};
    const bool mutant = draw_mutant(context, race.race);
    spawned_t made =
        battle_.add_enemy_unit({.info = race.info, .cell = at, .dir = dir, .level_mode = 1, .mutant = mutant});
    if (made.unit) remove_last_cell(context.cells, at.x + at.z * f->width);
    return made;
}

void floor_population_t::start_disguised(const spawned_t& made)
{
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(made.unit.get());
    if (!enemy || !made.node) return;
    // Mutants and bosses never start disguised.
    constexpr std::int32_t not_ordinary =
        unit::player_mutant_flag | unit::valet_mutant_flag | unit::boss_flag | unit::enemy_mutant_flag;
    if ((enemy->flags & not_ordinary) || !enemy->has_passive(logic::disguise_passive)) return;
    logic::ai_t& ai = enemy->logic_ai();
    if (!ai.appearance) ai.appearance = logic::make_appearance(*enemy);
    if (!xorshift64_chance(ai.appearance->random, logic::disguise_chance(*enemy))) return;
    // Without a form to show, or without the condition's record, the enemy stays as it is.
    const info::unitinf_t* form = info_table_find(ai.appearance->kind_id);
    const info::conditioninf_t* disguise = info::find_conditioninf(logic::disguise_condition);
    if (!form || !disguise || !enemy->add_condition(*disguise, unlimited_turns).changed) return;
    enemy->set_race(form, false);

    // The actor shows the form: its puppet and the name under it.
    auto& facade = *battle_.interface;
    // Where the actor went (the primary lane when it has none).
    Interface::lane_t& c = made.lane ? *made.lane : facade.primary_container;
    c.push(facade.reload_puppet(enemy->id, puppet_of(form), 1.0f, 0));
    c.push(facade.set_footer_text(enemy->id, bt_text_get(1, form->key()).str()));
}

bool floor_population_t::draw_mutant(initial_enemy_context_t& context, std::int32_t race)
{
    if (context.forced_mutants > 0) {
        --context.forced_mutants;
        return true;
    }
    if (!context.mutant_armed) return false;
    const auto& valets = data::game_records().avalet.ensure_decoded();
    if (!valets.count(race)) return false;
    context.mutant_armed = false;

    const double level = battle_.floor_state.level;
    const double far_real = bt_config_get_real(bt_setting::mutant_far_inverse, 6.0),
                 near_real = bt_config_get_real(bt_setting::mutant_near_inverse, 12.0);
    const std::int32_t from = bt_config_get_int(bt_setting::mutant_level_from, 1),
                       to = bt_config_get_int(bt_setting::mutant_level_to, 55);
    const double t = from == to ? 1.0 : (level - from) / double(to - from);
    const double v = std::clamp(near_real + (far_real - near_real) * t, std::min(near_real, far_real),
                                std::max(near_real, far_real));
    data::dungeon_run_value_t& run = data::dungeon_run_record()->edit();
    const double p = 1.0 / std::pow(v, double(mutant_spawns(run)) + 1.0);
    if (!xorshift32_chance(run_generator(run), p)) return false;
    const info::unitinf_t* info = info_table_find(race);
    if (!info || !has_mutant_form(*info) || !mutant_form_of(*info)) return false;
    ++context.count;
    ++mutant_spawns(run);
    return true;
}

std::int32_t floor_population_t::add_any_unit(std::int32_t info_id, std::int32_t x, std::int32_t z, std::int32_t dir,
                                              std::int32_t value, std::int32_t flags)
{
    const info::unitinf_t* info = info_table_find(info_id);
    if (!info) return 0;
    unit::cell_t cell = to_grid(x, z);
    const std::int32_t kind = info->type();
    // Exits and their kin (trap types 2 to 4) may stand near the player except on monster
    // floors, but never in the player's room; other traps keep off. Traps always stand apart
    // from units (a strict placement).
    std::int32_t distance = 0;
    bool avoid_player_room = false;
    if (kind >= 3 && kind <= 5) {
        const std::int32_t trap_type = info->sub_kind();
        const bool exit_like = trap_type >= 2 && trap_type <= 4;
        distance = !exit_like || floor_type_of(battle_.floor_state.word) == type_monster ? 6 : 0;
        avoid_player_room = exit_like;
    }
    for (;; --distance) {
        if (distance < 0) return 0;
        unit::cell_t at = cell;
        std::int32_t facing = dir;
        if (choose_place(*info, at, facing, distance, avoid_player_room, 0.0)) {
            cell = at;
            dir = facing;
            break;
        }
    }
    if (kind == 0 || kind == 2) return 0;
    if (kind == 1) {
        const spawned_t made = battle_.add_enemy_unit({.info = info,
                                                       .cell = cell,
                                                       .dir = dir,
                                                       .level_mode = 1,
                                                       .level = value,
                                                       .boss = bool(flags & 1),
                                                       .mutant = bool(flags & 2)});
        return made.unit ? made.unit->id : 0;
    }
    const system_t::lower_spawned_t made = battle_.add_floor_object(info, cell, value, flags, nullptr, false);
    return made.object ? made.object->id : 0;
}

bool floor_population_t::choose_place(const info::unitinf_t& info, unit::cell_t& cell, std::int32_t& dir,
                                      std::int32_t min_distance, bool avoid_player_room, double ratio)
{
    if (std::uint32_t(dir) > 7u) {
        if (info.flags73() & info::unitinf_t::edge_facing_bit)
            dir = 3 + 2 * std::int32_t(battle_.randoms.place_random() & 1u);
        else
            dir = std::int32_t(uniform_below(battle_.randoms.place_random, 8));
    }
    if (unit::cell_given(cell)) return true;
    auto list = battle_.cells().collect_candidate_cells(min_distance, avoid_player_room, false, true, nullptr);
    return battle_.cells().pick_candidate_cell(info, cell, dir, list, ratio);
}

} // namespace halvex::battle
