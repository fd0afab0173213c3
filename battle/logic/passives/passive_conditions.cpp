#include "battle/logic/passives/passive_conditions.h"

#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/passives/passive_predicates_conditions.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t answer_passive = 114, hug_passive = 120;

} // namespace

void bad_condition_t::answer_bad_condition(fighter_t& record)
{
    if (record.marked_condition == 0 || !record.unit || !act || !record.unit->has_passive(answer_passive)) return;
    act::subject_t& subject = subject_of(*act, *record.unit);
    log_line_t line(bt_text_plain(record.marked_count <= 1 ? 268 : 269));
    unit_log_name(line, *record.unit);
    line.add_text(log_line_t::text_kind, bt_text_get(1, record.marked_condition));
    act::text_t held = line.to_string();
    bool given = false;
    record.unit->has_passive_if(answer_passive, passive::condition_answer_t{*this, subject, record, held, given});
    if (given) show_condition_marks(*act, record);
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
    user->unit->has_passive_if(hug_passive, passive::hug_answer_t{*this, subject, *user, subject.hit_state, any});
    if (any) show_condition_marks(*act, *user);
}

} // namespace halvex::battle::logic
