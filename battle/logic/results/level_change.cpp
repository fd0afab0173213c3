#include "battle/logic/results/level_change.h"

#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/results/result_callbacks.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t level_up_line = 3, level_down_line = 4;
constexpr std::uint8_t level_player_bit = 0x01;

bool never_levelled(const unit::unit_t& u)
{
    return current_info(u).inert() || (ally_byte(u) & level_player_bit);
}

std::int32_t change_for(const info::skillinf_t* effect, const unit::unit_t& u)
{
    return effect ? effect->param(side_column_of(u)) : 0;
}

} // namespace

unit_level_change_t change_unit_level(unit::unit_t& unit, std::int32_t change)
{
    const double max_before = reported_max_hp(unit), hp_before = unit.hp_clamped();
    const std::int32_t old_level = unit.level();
    // In 64 bits: a change near the int limits must not wrap into the other direction.
    const std::int64_t wanted = std::max<std::int64_t>(1, std::int64_t(old_level) + change);
    unit.set_level(std::int32_t(std::min<std::int64_t>(wanted, INT32_MAX)));
    const std::int32_t gained = unit.level() - old_level;
    if (gained == 0) return {};

    const double gain = std::floor(reported_max_hp(unit)) - std::floor(max_before);
    if (gain >= 1.0) unit.set_hp_limited(hp_before + gain, true);
    log_line_t line(bt_text_plain(gained > 0 ? level_up_line : level_down_line));
    unit_log_name(line, unit);
    return {line.to_string(), gained, true};
}

bool level_t::is_hit(fighter_t& target)
{
    if (!target.unit || never_levelled(*target.unit)) return false;
    const unit::unit_t& u = *target.unit;
    const std::int32_t change = change_for(effect, u);
    const std::int32_t level = u.level();
    if (change == 0 || (change > 0 && level >= u.level_cap()) || (change < 0 && level <= 1)) return false;
    const auto [it, added] = hit_cache.try_emplace(&u, 0);
    return added || it->second == 0;
}

bool level_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || target.unit->hp() < 1.0 || never_levelled(*target.unit)) return false;
    unit::unit_t& u = *target.unit;
    const unit_level_change_t result = change_unit_level(u, change_for(effect, u));
    // The effect names no level result of its own.
    if (result.done && act) level_up_cb_t{*act, u}(-1, result.line);
    return true;
}

} // namespace halvex::battle::logic
