#include "battle/logic/conditions/refresh.h"

#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t every_curable = INT_MIN;

bool is_side_refresh(const info::skillinf_t& row)
{
    return row.param(1) != 0 || row.param(2) != 0;
}

bool out_of_reach(const unit::unit_t& u)
{
    return u.hp() < 1.0 || current_info(u).inert();
}

// Param(1) alone picks the user's side, param(2) alone the other; both pick everyone.
bool side_chosen(const info::skillinf_t& row, const unit::unit_t& user, const unit::unit_t& u)
{
    const bool own = row.param(1) != 0, other = row.param(2) != 0;
    if (own && other) return true;
    const bool same_side = (ally_byte(u) == 0) == (ally_byte(user) == 0);
    return own ? same_side : !same_side;
}

} // namespace

bool exempt_from_conditions(const unit::unit_t& unit)
{
    return current_info(unit).inert() || unit.holds_special_condition();
}

bool refresh_applies(const unit::unit_t& unit, const info::skillinf_t& row)
{
    if (row.param(0) != every_curable) return unit.holds_condition(row.param(0));
    return std::any_of(unit.conditions().begin(), unit.conditions().end(), [](const auto& kv) {
        return kv.second.passive && (kv.second.passive->flags() & info::passiveinf_t::dropped_bit);
    });
}

void refresh_t::refresh_one(fighter_t& record, bool show_marks)
{
    if (!record.unit || !effect) return;
    unit::unit_t& u = *record.unit;
    const std::int32_t id = effect->param(0);
    bool removed = false;
    condition_ids_t before;
    if (id == every_curable) {
        // Every entry without a passive row or whose row is flagged droppable.
        unit::condition_change_t change = u.drop_flagged_conditions();
        removed = change.changed;
        before = std::move(change.held_before);
    } else {
        data::removed_conditions_t change = data::passive_remove_by_source(u.conditions_mut(), id);
        removed = change.removed;
        before = std::move(change.before);
    }
    if (!removed) return;
    u.reset_caches();
    record.conditions_changed = true;
    if (!act) return;
    record_condition_change(*act, u, before, u.held_conditions(), {});
    if (show_marks) show_condition_marks(*act, record);
}

bool refresh_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || is_side_refresh(*effect)) return false;
    if (subject.hit_state < 2 || !target.unit || out_of_reach(*target.unit)) return false;
    refresh_one(target, false);
    return true;
}

void refresh_t::after_compute(const targets_t& targets, std::int32_t)
{
    if (!effect || !is_side_refresh(*effect) || !system || !user || !user->unit) return;
    // A snapshot in map order: a cure may take a unit off the battle (a withdrawal), which
    // must not pull the map from under the walk.
    std::vector<std::shared_ptr<unit::unit_t>> units;
    for (const auto& [id, u] : system->units)
        if (u) units.push_back(u);
    // The executor owns the list; the units cured here join it so that the use's closing
    // settles them like every other target.
    targets_t& list = const_cast<targets_t&>(targets);
    for (const std::shared_ptr<unit::unit_t>& u : units) {
        if (out_of_reach(*u) || !refresh_applies(*u, *effect) || !side_chosen(*effect, *user->unit, *u)) continue;
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const fighter_t* t) { return t && t->unit && t->unit->id == u->id; });
        fighter_t* record = found != list.end() ? *found : nullptr;
        if (!record) {
            added.push_back(std::make_unique<fighter_t>(u));
            record = added.back().get();
            list.push_back(record);
        }
        refresh_one(*record, true);
    }
}

std::int32_t refresh_ai_check(const unit::unit_t&, const unit::unit_t& target, const info::skillinf_t& row,
                              std::int32_t)
{
    if (is_side_refresh(row) || exempt_from_conditions(target)) return 2;
    return refresh_applies(target, row) ? 0 : 2;
}

} // namespace halvex::battle::logic
