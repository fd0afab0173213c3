#include "battle/logic/passive_conditions.h"

#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/condition_display.h"
#include "battle/logic/conditions.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t answer_passive = 114, hug_passive = 120;

// Gives `record` the conditions of the unit's entries of `passive` (row: the entry's second
// parameter); `line` goes with the first that applies. Whether any applied.
bool give_passive_conditions(action_t& action, act::unit_t& shown, fighter_t& record, std::int32_t passive,
                             act::text_t line)
{
    bool any = false;
    record.unit->has_passive_if(passive, [&](const info::passiveinf_t& entry) {
        const info::conditioninf_t* condition = info::find_conditioninf(entry.arg(0));
        if (!condition) return false;
        if (add_condition_with_orders(action, shown, record, *condition, entry.arg(1), record_duration, 0, true, {},
                                      line)
                .applied) {
            any = true;
            line = {};
        }
        return false;
    });
    return any;
}

} // namespace

void bad_condition_t::answer_bad_condition(fighter_t& record)
{
    if (record.marked_condition == 0 || !record.unit || !act || !record.unit->has_passive(answer_passive)) return;
    act::subject_t& subject = subject_of(*act, *record.unit);
    log_line_t line(bt_text_plain(record.marked_count <= 1 ? 268 : 269));
    unit_log_name(line, *record.unit);
    line.add_text(log_line_t::text_kind, bt_text_get(1, record.marked_condition));
    if (give_passive_conditions(*this, subject, record, answer_passive, line.to_string()))
        show_condition_marks(*act, record);
}

void bad_condition_t::after_compute(const targets_t& targets, std::int32_t)
{
    if (user) answer_bad_condition(*user);
    for (fighter_t* record : targets)
        if (record) answer_bad_condition(*record);
}

void hug_condition_t::after_compute(const targets_t&, std::int32_t)
{
    if (!user || !user->hug_begun || !user->unit || !act || !user->unit->has_passive(hug_passive)) return;
    act::subject_t& subject = subject_of(*act, *user->unit);
    bool any = false;
    user->unit->has_passive_if(hug_passive, [&](const info::passiveinf_t& entry) {
        const info::conditioninf_t* condition = info::find_conditioninf(entry.arg(0));
        if (condition &&
            add_condition_with_orders(*this, subject, *user, *condition, entry.arg(1), record_duration, 0, true, {}, {})
                .applied) {
            if (subject.hit_state == 0) subject.hit_state = 2;
            any = true;
        }
        return false;
    });
    if (any) show_condition_marks(*act, *user);
}

} // namespace halvex::battle::logic
