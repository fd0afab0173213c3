// The floor's turn limit: after configured numbers of player turns a miasma rises in stages,
// each with its warning in the battle log (none when a restore brings the stage back).
#include "base/text.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"

#include <algorithm>

namespace halvex::battle {

namespace {

constexpr int warning_text_id = 234; // battle text group 2, one a stage

std::int32_t stage_threshold(std::int32_t stage)
{
    return std::max(bt_config_get_int(bt_setting::turn_limit_thresholds + bt_setting::turn_limit_stride * stage, 0), 0);
}

} // namespace

void turn_limit_t::check_turn_limit(bool quiet)
{
    battle_.turns.ex_snapshot = battle_.turns.ex;
    if (floor_type_of(battle_.floor_state.word) == type_rest) return;
    turn_limit_context_t context{&battle_, battle_.turns.ex - battle_.turns.tw, quiet,
                                 bt_config_get_int(bt_setting::turn_limit_stages, 0)};
    std::int32_t& next_threshold = miasma[miasma_next_threshold];
    if (next_threshold != 0) {
        if (next_threshold <= context.elapsed && next_threshold < no_further_stage)
            raise_turn_limit_stage(context, miasma[miasma_next_stage]);
        return;
    }
    next_threshold = no_further_stage;
    miasma[miasma_next_stage] = -1;
    for (std::int32_t s = context.stages - 1; s >= 0; --s) {
        const std::int32_t t = stage_threshold(s);
        // That stage and every one below it were raised before.
        if (t <= miasma[miasma_last_warning]) break;
        if (t <= context.elapsed) {
            raise_turn_limit_stage(context, s);
            if (!quiet) break;
            continue;
        }
        miasma[miasma_next_threshold] = t;
        miasma[miasma_next_stage] = s;
    }
}

void turn_limit_t::raise_turn_limit_stage(turn_limit_context_t& context, std::int32_t stage)
{
    miasma[miasma_next_threshold] = 0;
    miasma[miasma_last_warning] = context.elapsed;
    if (!context.quiet) {
        const std::string text = to_multibyte(bt_text_plain(warning_text_id + stage), 65001);
        battle_.interface->primary_container.push(battle_.interface->dynamic_log(battle_event_serial, text));
    }
    battle_.interface->primary_container.push(battle_.interface->show_miasma(stage, context.quiet));
    last_stage = context.stages != 0 && stage + 1 >= context.stages;
    miasma[miasma_current_stage] = stage;
}

void turn_limit_t::restore_turn_limit()
{
    battle_.turns.ex_snapshot = battle_.turns.ex;
    miasma[miasma_last_warning] = 0;
    check_turn_limit(true);
}

} // namespace halvex::battle
