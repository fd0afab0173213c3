#include "battle/logic/results/level_results.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/passives.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t level_up_text = 3, level_down_text = 4, learned_text = 5, combined_text = 328;
// Passive 145 names a skill the party shares (the party's entries also add skills to the level
// lists); passive 146 names the skill two characters learning it together make.
constexpr std::int32_t shared_skill_passive = 145, combined_skill_passive = 146;
constexpr std::int32_t collected_category = 0x13;
constexpr std::int32_t learner_flash = 345;
constexpr std::int32_t first_race = 10, second_race = 20;

std::int32_t category_of(std::int32_t skill_id)
{
    return (std::uint32_t(skill_id) >> 24) & 0xFF;
}
std::int32_t race_key_of(const unit::unit_t& unit)
{
    return unit.race ? unit.race->key() : 0;
}
act::area_t act_area_of(const unit::unit_t& unit)
{
    const unit::rect_t a = unit.area();
    return {a[0], a[1], a[2], a[3]};
}
std::int32_t entry_skill(const info::master_skill_entry_t& e)
{
    std::int32_t id = 0;
    std::copy_n(e.entry, sizeof id, reinterpret_cast<std::uint8_t*>(&id));
    return id;
}

// The master's skill list at the level; with `party`, also the party's shared skills of it.
std::vector<info::master_skill_entry_t> skill_list(std::int32_t master_id, std::int32_t level, bool party)
{
    std::vector<info::master_skill_entry_t> list = info::masterinf_records_for_level(master_id, level, 0);
    if (party) {
        std::vector<const info::passiveinf_t*> shared;
        data::party_level_passives(shared, level);
        for (const info::passiveinf_t* r : shared)
            list.push_back({r->skill_slot(), r->arg(3), true});
    }
    return list;
}

// Shared by both forms: `unit` null names the race instead of the unit. The player's lists and
// the other races' are the ones that collect category skills and take the party's skills.
bool learn_between(level_lines_t& out, const unit::unit_t* unit, std::int32_t master_id, std::int32_t old_level,
                   std::int32_t new_level, category_skills_t& category, bool collects)
{
    std::set<std::int32_t> known;
    for (const auto& e : skill_list(master_id, old_level, collects))
        known.insert(entry_skill(e));
    bool learned = false;
    for (const auto& e : skill_list(master_id, new_level, collects)) {
        const std::int32_t id = entry_skill(e);
        const info::skillinf_t* skill = find_skillinf_by_key(id);
        if (!skill) continue;
        const bool collected = category_of(id) == collected_category;
        // `value` names the entry's owner master, 0 for any.
        if (collected && e.value != 0 && e.value != master_id) continue;
        if (known.count(id)) continue;
        learned = true;
        if (collected) {
            if (collects) category[skill].insert(master_id);
            continue;
        }
        log_line_t line(bt_text_plain(learned_text));
        if (unit)
            unit_log_name(line, *unit);
        else
            line.add_race_name(master_id);
        out.lines.push_back(line.add_skill(id).to_string());
    }
    return learned;
}

} // namespace

bool learn_skills_between(level_lines_t& out, const unit::unit_t& unit, std::int32_t master_id, std::int32_t old_level,
                          std::int32_t new_level, category_skills_t& category)
{
    return learn_between(out, &unit, master_id, old_level, new_level, category, ally_byte(unit) & 0x01);
}

bool learn_other_skills_between(level_lines_t& out, std::int32_t master_id, std::int32_t old_level,
                                std::int32_t new_level, category_skills_t& category)
{
    return learn_between(out, nullptr, master_id, old_level, new_level, category, true);
}

namespace {

// The player's combined lines for a skill two characters learned together: one per passive 146
// entry matching a passive 145 entry of the skill. Whether any passive 145 entry matched.
bool log_combined_skill(level_lines_t& out, const unit::unit_t& player, std::int32_t skill_id, std::int32_t smaller,
                        std::int32_t larger)
{
    bool matched = false;
    for (const auto& [shared, n] : player.collect_passives(shared_skill_passive)) {
        if (shared->arg(0) != skill_id) continue;
        matched = true;
        for (const auto& [combined, m] : player.collect_passives(combined_skill_passive)) {
            if ((combined->arg(1) & 0xFFFF) != (shared->arg(1) & 0xFFFF)) continue;
            log_line_t line(bt_text_plain(combined_text));
            line.add_race_name(smaller).add_text(log_line_t::text_kind, bt_text_get(1, larger));
            out.lines.push_back(line.add_skill(combined->arg(0)).to_string());
        }
    }
    return matched;
}

} // namespace

void log_category_skills(level_lines_t& out, const category_skills_t& category, const unit::unit_t* player)
{
    for (const auto& [skill, masters] : category) {
        if (player && masters.size() == 2 &&
            log_combined_skill(out, *player, skill->id(), *masters.begin(), *masters.rbegin()))
            continue;
        for (std::int32_t master : masters) {
            log_line_t line(bt_text_plain(learned_text));
            line.add_race_name(master);
            out.lines.push_back(line.add_skill(skill->id()).to_string());
        }
    }
}

void record_learner(level_lines_t& out, const unit::unit_t& unit, std::optional<act::area_t> at)
{
    act::area_t area = act_area_of(unit);
    if ((ally_byte(unit) & 0x02) && at) {
        const std::int32_t w = area[2] - area[0], h = area[3] - area[1];
        area = {(*at)[0], (*at)[1], (*at)[0] + w, (*at)[1] + h};
    }
    out.learners.try_emplace(act::unit_id_t(unit.id), area);
}

level_lines_t level_result_lines(const unit::unit_t& unit, const level_result_t& result, std::int32_t previous_level,
                                 std::optional<act::area_t> at)
{
    level_lines_t out;
    if (result.kind == 0) return out;
    log_line_t head(bt_text_plain(result.kind < 0 ? level_down_text : level_up_text));
    out.lines.push_back(unit_log_name(head, unit).to_string());
    if (result.kind < 0) return out;
    category_skills_t category;
    const std::int32_t race = race_key_of(unit);
    if (ally_byte(unit) & 0x01) {
        if (result.kind == 2 && result.a < result.b) {
            if (learn_skills_between(out, unit, race, result.a, result.b, category)) record_learner(out, unit, at);
            for (std::int32_t other : {first_race, second_race})
                if (other != race) learn_other_skills_between(out, other, result.a, result.b, category);
            log_category_skills(out, category, &unit);
        }
    } else if (ally_byte(unit) & 0x02) {
        const std::int32_t level = unit.level();
        if (previous_level < level) {
            if (learn_skills_between(out, unit, race, previous_level, level, category)) record_learner(out, unit, at);
            log_category_skills(out, category);
        }
    }
    return out;
}

void emit_level_up(act::action_t& action, const unit::unit_t& unit, const level_result_t& result,
                   std::int32_t previous_level, std::uint8_t flag, std::optional<act::area_t> at)
{
    if (result.kind == 0) return;
    auto shown = std::make_unique<act::show_levelup_t>();
    shown->party_flags = unit.flags;
    shown->unit_id = act::unit_id_t(unit.id);
    shown->area = act_area_of(unit);
    shown->level = unit.level();
    shown->hp = unit.hp();
    shown->hp_max = unit.max_hp();
    shown->pinch = unit.is_in_pinch() ? 1 : 0;
    shown->result = result.kind;
    shown->popup = flag != 0;
    action.add_suborder(std::move(shown));
    const level_lines_t lines = level_result_lines(unit, result, previous_level, at);
    for (const act::text_t& line : lines.lines)
        act::add_show_log_8_copy(action, line);
    for (const auto& [id, area] : lines.learners) {
        auto flash = std::make_unique<act::singly_so>();
        flash->singly_id = learner_flash;
        flash->from_unit = flash->to_unit = id;
        flash->from_area = flash->to_area = area;
        flash->offset = 0.1;
        flash->late = true;
        action.add_suborder(std::move(flash));
    }
}

void emit_level_orders(act::order_list_t& orders, const unit::unit_t& unit, const level_result_t& result,
                       const unit::unit_t* second, std::int32_t previous_level, std::uint8_t flag)
{
    if (result.kind == 0) return;
    act::level_shown_t shown;
    shown.level = unit.level();
    shown.hp = unit.hp();
    shown.hp_max = unit.max_hp();
    shown.result = result.kind;
    shown.pinch = unit.is_in_pinch() ? 1 : 0;
    shown.popup = flag != 0;
    orders.push_back(act::make_change_lv_for(second, unit, shown));
    const level_lines_t lines = level_result_lines(unit, result, previous_level);
    for (const act::text_t& line : lines.lines)
        orders.push_back(act::make_log_for(second, unit, line));
    for (const auto& [id, area] : lines.learners)
        orders.push_back(act::make_singly_od_for(second, unit, learner_flash, id, area));
}

} // namespace halvex::battle::logic
