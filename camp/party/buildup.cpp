#include "camp/party/buildup.h"

#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "interface/hud/message_box.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace halvex::camp {

namespace {

// A youkon value's text names one of 255 values of its category; past that the id would name
// the next category's.
constexpr std::int32_t highest_value = 0xFF;
constexpr std::int32_t first_category = 1, last_category = 3;

std::int32_t skill_id_of(const info::master_skill_entry_t& entry)
{
    std::int32_t id = 0;
    if (entry.entry) std::memcpy(&id, entry.entry, sizeof id);
    return id;
}

bool keeps_skill(const std::vector<info::master_skill_entry_t>& skills, std::int32_t id)
{
    return std::any_of(skills.begin(), skills.end(),
                       [id](const info::master_skill_entry_t& e) { return e.enabled && skill_id_of(e) == id; });
}

std::int64_t sum_of(const std::array<std::int32_t, 4>& values)
{
    return std::accumulate(values.begin(), values.end(), std::int64_t(0));
}

std::string text_arg_line(std::int32_t format_id, const std::string& text)
{
    const battle::format_arg_t arg{true, text, 0};
    return battle::format_floor_text(battle::bt_text_get(0, format_id).c_str(), {&arg, 1});
}

std::string number_line(std::int32_t format_id, std::int64_t number)
{
    const battle::format_arg_t arg{false, {}, number};
    return battle::format_floor_text(battle::bt_text_get(0, format_id).c_str(), {&arg, 1});
}

} // namespace

valet_status_t valet_status_record(std::int32_t valet_id)
{
    valet_status_t status;
    const data::valet_record_t* record = data::valet_level_record_of(valet_id);
    if (!record) return status;
    status.level = record->level.level;
    const auto& points = data::game_records().ryriki.ensure_decoded();
    if (const auto it = points.find(valet_id); it != points.end()) status.points = it->second;
    status.skills = info::masterinf_records_for_level(valet_id, status.level, status.points);
    std::copy(std::begin(record->youkon), std::end(record->youkon), status.categories.begin());
    return status;
}

buildup_plan_t valet_growth_snapshot(std::int32_t valet_id)
{
    valet_status_t now = valet_status_record(valet_id);
    buildup_plan_t plan;
    plan.valet_id = valet_id;
    plan.level = now.level;
    plan.points = now.points;
    plan.skills = std::move(now.skills);
    plan.categories = now.categories;
    return plan;
}

buildup_notes_t buildup_notes(const buildup_plan_t& plan, const valet_status_t& current)
{
    buildup_notes_t notes;
    if (plan.points < current.points) notes.warnings.push_back(buildup_text::fewer_points);
    const std::int64_t planned_sum = sum_of(plan.categories), current_sum = sum_of(current.categories);
    if (planned_sum < current_sum)
        notes.warnings.push_back(buildup_text::fewer_categories);
    else if (planned_sum >= 1 && current_sum == 0)
        notes.warnings.push_back(buildup_text::first_categories);
    if (plan.level < current.level) {
        notes.warnings.push_back(buildup_text::lower_level);
        notes.lines.push_back(number_line(buildup_text::current_level, current.level));
    }
    for (std::int32_t e = first_category; e <= last_category; ++e) {
        const std::int32_t from = std::max(plan.categories[std::size_t(e)], 0) + 1;
        const std::int32_t to = std::min(current.categories[std::size_t(e)], highest_value);
        for (std::int32_t value = from; value <= to; ++value) {
            const auto text = battle::bt_text_get_sub(1, buildup_text::value_text_base + e * 256 + value, 1);
            if (!text.empty()) notes.lines.push_back(text_arg_line(buildup_text::lost_value, text.str()));
        }
    }
    for (const info::master_skill_entry_t& skill : current.skills) {
        const std::int32_t id = skill_id_of(skill);
        if (!skill.enabled || !skill.entry || keeps_skill(plan.skills, id)) continue;
        notes.lines.push_back(text_arg_line(buildup_text::lost_skill, battle::bt_text_get(1, id).str()));
    }
    return notes;
}

std::string buildup_notice_text(std::int32_t valet_id, const buildup_notes_t& notes)
{
    const std::string name = battle::bt_text_get(1, valet_id).str();
    std::vector<std::string> rows;
    for (const std::int32_t id : notes.warnings)
        rows.push_back(text_arg_line(id, name));
    if (!notes.lines.empty()) {
        rows.emplace_back();
        rows.insert(rows.end(), notes.lines.begin(), notes.lines.end());
    }
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i ? "\n" : "") + rows[i];
    return text;
}

namespace {

std::shared_ptr<Interface::notice_msgbox_t> show_notice(core::core_t* owner, std::int32_t valet_id,
                                                        const buildup_notes_t& notes,
                                                        std::vector<std::shared_ptr<void>> kept,
                                                        std::function<void()> continuation, float x_shift)
{
    std::function<void()> on_close = std::move(continuation);
    if (!kept.empty()) on_close = release_then_continue_t(std::move(kept), std::move(on_close));
    if (notes.empty()) {
        if (on_close) on_close();
        return nullptr;
    }
    const std::string text = buildup_notice_text(valet_id, notes);
    // The box takes its closing along only when it shows; keep a copy for when it cannot.
    auto notice = Interface::notice_msgbox_t::create(owner, text, on_close, x_shift).lock();
    if (!notice) {
        log_printf("camp: the build-up notice of valet %d could not be shown; the build-up goes on\n", int(valet_id));
        if (on_close) on_close();
    }
    return notice;
}

} // namespace

std::shared_ptr<Interface::notice_msgbox_t> confirm_buildup(core::core_t* owner, buildup_plan_t plan,
                                                            std::function<void()> continuation, float x_shift)
{
    const buildup_notes_t notes = buildup_notes(plan, valet_status_record(plan.valet_id));
    return show_notice(owner, plan.valet_id, notes, std::move(plan.kept), std::move(continuation), x_shift);
}

std::shared_ptr<Interface::notice_msgbox_t> report_valet_changes(core::core_t* owner, buildup_plan_t before,
                                                                 std::function<void()> continuation, float x_shift)
{
    valet_status_t was;
    was.level = before.level;
    was.points = before.points;
    was.skills = std::move(before.skills);
    was.categories = before.categories;
    const buildup_notes_t notes = buildup_notes(valet_growth_snapshot(before.valet_id), was);
    return show_notice(owner, before.valet_id, notes, std::move(before.kept), std::move(continuation), x_shift);
}

} // namespace halvex::camp
