#include "battle/logic/effects/run_values.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t first_up_line = 309, first_down_line = 310, second_up_line = 311, second_down_line = 312;

constexpr std::int64_t second_limit = std::int64_t(vitality_limit);

// |r| as a whole number for the log, held within the int range for any row value.
std::int32_t whole_magnitude(float r)
{
    return std::int32_t(std::min(double(std::fabs(r)), double(INT32_MAX)));
}

void log_change(act::action_t& act, std::int32_t text_id, const unit::unit_t& u, std::int32_t amount)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, u);
    act::add_show_log_4_copy(act, line.add_number(amount).to_string());
}

} // namespace

bool reset_hunger_t::before_compute(const targets_t&)
{
    if (system) logic::logic_state(*system).hunger_counter = 0;
    return true;
}

void handover_t::after_compute(const targets_t&, std::int32_t)
{
    if (!system || !effect) return;
    const info::skillinf_t* skill = find_skillinf_by_key(effect->param(0));
    if (!skill) return;
    auto entry = std::make_unique<pending_skill_t>();
    entry->skill = skill;
    entry->value = effect->param(1);
    logic::logic_state(*system).pending_skills.push(std::move(entry));
}

bool append_vital_t::is_hit(fighter_t& target)
{
    if (!target.unit || !target.unit->is_player()) return false;
    const auto [it, added] = hit_cache.try_emplace(target.unit.get(), 0);
    return added || it->second == 0;
}

bool append_vital_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (u.hp() < 1.0 || current_info(u).inert() || !u.is_player()) return false;
    data::dungeon_run_value_t& run = data::dungeon_run_record()->edit();

    // A real change counts only with a whole part: 0.5 and -0.7 change nothing.
    const float real = effect ? effect->fparam(0) : NAN;
    if (!std::isnan(real) && std::trunc(real) != 0.0f) {
        // Stored again under the maximum it had before the bonus moves: HP left above it is cut
        // there, so a raised bonus heals nothing. HP above a lowered maximum reads as that maximum.
        u.set_hp_limited(u.hp_clamped(), true);
        run.vitality_bonus = std::clamp(run.vitality_bonus + double(real), -vitality_limit, vitality_limit);
        if (act) {
            log_change(*act, real >= 0.0f ? first_up_line : first_down_line, u, whole_magnitude(real));
            act::add_show_hp_so(*act, u, u.hp_clamped(), u.max_hp(), u.is_in_pinch() ? 1 : 0, true);
        }
    }
    const std::int32_t whole = effect ? effect->param(0) : 0;
    if (whole != 0 && whole != INT32_MIN) {
        const std::int64_t sum = std::int64_t(run.second_vitality_bonus) + whole;
        run.second_vitality_bonus = std::int32_t(std::clamp<std::int64_t>(sum, -second_limit, second_limit));
        if (act) log_change(*act, whole >= 0 ? second_up_line : second_down_line, u, std::abs(whole));
    }
    return true;
}

} // namespace halvex::battle::logic
