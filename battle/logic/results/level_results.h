#pragma once
// What a level change reports: the level-up or level-down line, the skills the new level makes
// available (for the unit, and for the party's other playable characters when the player
// rises), and a flash over each unit that learned something, as suborders of an action or as
// orders of a turn.
#include "battle/act/order.h"
#include "battle/data/records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

using level_result_t = data::level_change_t; // kind 2 a new best level, 1 up, -1 down, 0 none

struct level_lines_t {
    std::vector<act::text_t> lines;
    std::map<act::unit_id_t, act::area_t> learners; // a unit keeps the first area recorded
};
// Skills of category 0x13, collected per skill with the masters that learned them.
using category_skills_t = std::map<const info::skillinf_t*, std::set<std::int32_t>>;

// `previous_level` is a valet's level before the change; `at` moves a valet's recorded area.
level_lines_t level_result_lines(const unit::unit_t& unit, const level_result_t& result, std::int32_t previous_level,
                                 std::optional<act::area_t> at = std::nullopt);
// The skills that the master's list holds at `new_level` and not at `old_level`.
bool learn_skills_between(level_lines_t& out, const unit::unit_t& unit, std::int32_t master_id, std::int32_t old_level,
                          std::int32_t new_level, category_skills_t& category);
bool learn_other_skills_between(level_lines_t& out, std::int32_t master_id, std::int32_t old_level,
                                std::int32_t new_level, category_skills_t& category);
// With the player unit, a skill two characters learned may give the player's combined lines
// instead of one line per character.
void log_category_skills(level_lines_t& out, const category_skills_t& category, const unit::unit_t* player = nullptr);
void record_learner(level_lines_t& out, const unit::unit_t& unit, std::optional<act::area_t> at = std::nullopt);

void emit_level_up(act::action_t& action, const unit::unit_t& unit, const level_result_t& result,
                   std::int32_t previous_level, std::uint8_t flag, std::optional<act::area_t> at = std::nullopt);
void emit_level_orders(act::order_list_t& orders, const unit::unit_t& unit, const level_result_t& result,
                       const unit::unit_t* second, std::int32_t previous_level, std::uint8_t flag);

} // namespace halvex::battle::logic
