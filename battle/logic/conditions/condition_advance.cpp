#include "battle/logic/conditions/condition_advance.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <climits>

namespace halvex::battle::logic {

namespace {

// Counts every player advance.
constexpr std::uint32_t player_advance_variable = 32;

void count_down_traps(lower_index_t& index, advance_conditions_result_ex& result)
{
    bool erased = false;
    for (auto it = index.entries.begin(); it != index.entries.end();) {
        const auto trap = std::dynamic_pointer_cast<unit::ltrap_t>(it->object);
        if (!trap || trap->rem >= INT_MAX) {
            ++it;
            continue;
        }
        --trap->rem;
        if (trap->rem > 0) {
            result.counting_traps.push_back(trap);
            ++it;
            continue;
        }
        result.traps_expired = true;
        result.expired_traps.push_back(trap);
        it = index.entries.erase(it);
        erased = true;
    }
    if (erased) index.touch();
}

// A timed entry runs out when its count falls below 0.
void count_down_detection(field_effects_t& fx, advance_conditions_result_ex& result)
{
    bool erased = false;
    for (auto it = fx.bit_entries.begin(); it != fx.bit_entries.end();) {
        if (--it->id >= 0) {
            ++it;
            continue;
        }
        if (!result.detect_ended) {
            result.detect_ended = true;
            for (const field_effects_t::bit_entry_t& e : fx.bit_entries)
                result.detect_bits_before |= e.flags;
        }
        it = fx.bit_entries.erase(it);
        erased = true;
    }
    if (erased) fx.refresh();
}

std::unique_ptr<advance_conditions_result_t> advance_player(unit::player_unit_t& player, system_t* system)
{
    const bool stopped = system && system->field_effects.stop_the_world;
    auto result = std::make_unique<advance_conditions_result_ex>();
    advance_unit_conditions(player, *result);
    result->detect_bits_before = 0;
    if (system) {
        ++system->turns.ex;
        if (stopped) ++system->turns.tw;
    }
    data::set_signed_variable(player_advance_variable,
                              std::int32_t(std::uint32_t(data::signed_variable_at(player_advance_variable)) + 1u));
    if (const data::dungeon_run_value_t& run = data::dungeon_run_record()->ensure_decoded();
        run.flag1 || !run.run_map.empty()) {
        data::dungeon_run_value_t& edit = data::dungeon_run_record()->edit();
        edit.run_map.clear();
        edit.flag1 = false;
    }
    if (auto* pc = dynamic_cast<pc_t*>(player.logic()))
        pc->input_flag = player.passive_27_state() != 0 && !pc->input_flag;
    if (system) {
        if (!stopped) count_down_traps(system->lowers, *result);
        count_down_detection(system->field_effects, *result);
    }
    return result;
}

} // namespace

std::unique_ptr<advance_conditions_result_t> advance_conditions(unit::unit_t& unit)
{
    if (auto* player = dynamic_cast<unit::player_unit_t*>(&unit)) return advance_player(*player, battle_of(unit));
    auto result = std::make_unique<advance_conditions_result_t>();
    advance_unit_conditions(unit, *result);
    return result;
}

} // namespace halvex::battle::logic
