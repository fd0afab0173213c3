#include "battle/logic/conditions/conditions.h"

#include "base/random.h"
#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t unlimited_half = 0x7FFF; // a table value this large is unlimited
constexpr std::int32_t any_source = INT_MIN;
constexpr std::int32_t resistance_passive = 3, guard_passive = 38;

struct line_entry_t {
    std::int32_t id, base, code;
};
// The log bases (group 2) and effect codes of the conditions that log a line.
constexpr std::array<line_entry_t, 27> line_table{{
    {0x24000001, 38, 18}, {0x24000002, 41, 19}, {0x24000003, 44, 20}, {0x24000004, 47, 21}, {0x24000005, 50, 0},
    {0x24000006, 53, 23}, {0x24000007, 198, 0}, {0x24000008, 56, 25}, {0x24000009, 59, 0},  {0x2400000a, 64, 0},
    {0x2400000b, 73, 0},  {0x2400000c, 67, 0},  {0x2400000d, 75, 0},  {0x2400000e, 70, 0},  {0x2400000f, 77, 0},
    {0x24000010, 79, 0},  {0x24000011, 90, 0},  {0x24000015, 61, 0},  {0x24000017, 73, 0},  {0x24000018, 77, 0},
    {0x2400001a, 220, 0}, {0x2400001b, 82, 0},  {0x2400001f, 242, 0}, {0x24000021, 245, 0}, {0x24000022, 93, 0},
    {0x24000023, 281, 0}, {0x24000032, 324, 0},
}};

// The use's own action sink: the unit's action suborders.
class suborders_condition_sink_t final : public condition_sink_t {
public:
    void change(act::action_t& act, unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& now,
                const condition_ids_t& touched) override
    {
        make_unit_action_suborders_cb(act, unit, before, now, touched);
    }
};
suborders_condition_sink_t suborders_condition_sink;
seams::slot_t<condition_sink_t> sink(suborders_condition_sink);

bool is_player_class(const unit::unit_t& u)
{
    return dynamic_cast<const unit::player_unit_t*>(&u) != nullptr;
}

bool of_givers_kind(const unit::unit_t& giver, const unit::unit_t& target)
{
    if (is_player_class(giver)) return is_player_class(target);
    if (ally_byte(giver) & 0x02) return (ally_byte(target) & 0x02) != 0;
    return hostile_byte(target) != 0;
}

// The condition ids of a unit's table, sorted and distinct.
std::vector<std::int32_t> held_ids(const unit::unit_t& u)
{
    return u.held_conditions();
}

bool contains(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The carried weapons of the target that a wear-down would lower.
std::vector<std::size_t> worn_weapons(const unit::unit_t& target)
{
    std::vector<std::size_t> out;
    if (!is_player_class(target)) return out;
    const std::int32_t owner = target.current_race ? target.current_race->key() : 0;
    const std::int32_t floor = -bt_config_get_int(bt_setting::plus_level_cap, 99);
    const auto& items = data::game_records().items.ensure_decoded().items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].info && items[i].info->type() == 7 && items[i].owner() == owner && items[i].level() > floor)
            out.push_back(i);
    return out;
}

bool wear_down(action_t& action, fighter_t& target)
{
    const std::vector<std::size_t> worn = worn_weapons(*target.unit);
    if (worn.empty()) return false;
    auto& items = data::game_records().items.edit().items;
    for (const std::size_t i : worn) {
        log_line_t line(bt_text_plain(101));
        item_log_name(line, items[i]);
        if (action.act) act::add_show_log_4_copy(*action.act, line.to_string());
        items[i].value = std::uint32_t(items[i].level() - 1);
    }
    target.unit->reset_caches();
    return true;
}

// The target's passive 3 entries for the condition: the summed resistance of its side
// column, or nullopt when one entry alone makes it immune.
std::optional<double> resistance(const unit::unit_t& target, const info::conditioninf_t& condition)
{
    const std::int32_t column = side_column_of(target);
    const bool any = (condition.flags50() & info::conditioninf_t::any_condition_bit) != 0;
    double r = 0.0;
    const bool immune = target.has_passive_if(resistance_passive, [&](const info::passiveinf_t& e) {
        if (e.arg(0) != condition.key() && !(e.arg(0) == any_source && any)) return false;
        const double v = double(e.real(column));
        r += v;
        return v >= 1.0;
    });
    if (immune) return std::nullopt;
    return r;
}

} // namespace

std::int32_t side_column_of(const unit::unit_t& u)
{
    const std::uint8_t hostile = hostile_byte(u);
    return (hostile & 0x02) ? 2 : hostile ? 1 : 0;
}

stream_t condition_stream(const unit::unit_t& target)
{
    return hostile_byte(target) ? stream_t::condition_other : stream_t::condition_own_side;
}

std::int32_t saturated_add(std::int32_t a, std::int64_t b)
{
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(a) + b, INT_MIN, INT_MAX));
}

std::int32_t duration_column(const unit::unit_t& target, const info::conditioninf_t& condition)
{
    std::int32_t column = side_column_of(target);
    if (column == 1 && (condition.flags51() & info::conditioninf_t::boss_column_bit) && target.world &&
        target.world->type_of_floor() == type_boss)
        column = 2;
    return column;
}

std::int32_t condition_duration(const unit::unit_t& giver, const unit::unit_t& target,
                                const info::conditioninf_t& condition, std::int32_t row, std::int32_t duration,
                                std::int32_t adjustment)
{
    if (duration == record_duration) {
        const int r = std::clamp(row, 0, 1), column = duration_column(target, condition);
        std::int32_t lo = condition.duration_least(r, column), hi = condition.duration_most(r, column);
        if (lo >= unlimited_half) lo = unlimited;
        if (hi >= unlimited_half) hi = unlimited;
        duration = lo != hi ? stream_between(stream_t::duration, std::min(lo, hi), std::max(lo, hi)) : lo;
    }
    if (!(condition.flags50() & info::conditioninf_t::fixed_duration_bit) && duration != unlimited) {
        if (duration > 0) {
            if (adjustment != 0) duration = std::max(saturated_add(duration, adjustment), 1);
            duration = saturated_add(duration, condition.duration_bonus(of_givers_kind(giver, target)));
        }
        if (condition.key() == condition_id::doubled && !is_player_class(target) && duration != unlimited)
            duration = saturated_add(duration, duration);
    }
    if (duration > 0 && duration != unlimited && dynamic_cast<const unit::valet_unit_t*>(&target)) {
        const auto* ai = dynamic_cast<const ai_t*>(target.logic_if_made());
        if (ai && ai->held) --duration;
    }
    return duration;
}

applied_condition_t apply_condition(unit::unit_t& giver, unit::unit_t& target, const info::conditioninf_t& condition,
                                    std::int32_t row, std::int32_t duration, std::int32_t adjustment)
{
    applied_condition_t out;
    const std::int32_t id = condition.key();
    const std::int32_t turns = condition_duration(giver, target, condition, row, duration, adjustment);
    out.ids_before = held_ids(target);
    out.applied = target.add_condition(condition, turns).changed;
    if (out.applied) {
        if ((id == condition_id::first || id == condition_id::hug) && is_player_class(target)) {
            data::dungeon_run_value_t& run = data::dungeon_run_record()->edit();
            // The last givers of these two conditions: kind id and side flags.
            const data::condition_source_t source{giver.current_race ? giver.current_race->key() : 0,
                                                  std::uint32_t(giver.flags)};
            (id == condition_id::first ? run.poison_source : run.hug_source) = source;
        }
        data::conditions_t& table = target.conditions_mut();
        for (int k = 0; k < 3; ++k)
            if (const std::int32_t rival = condition.removed_condition(k)) data::passive_remove_by_source(table, rival);
        if ((condition.flags50() & info::conditioninf_t::lost_with_38_bit) && target.has_passive(guard_passive))
            data::passive_remove_by_source(table, any_source);
        if (condition.flags51() & info::conditioninf_t::ends_disguise_bit)
            data::passive_remove_by_source(table, condition_id::disguise);
    }
    const bool held_now = target.holds_condition(id);
    const bool held_before = contains(out.ids_before, id);
    if (id == condition_id::turned && held_now != held_before) queue_order(target.self());
    if (id == condition_id::hug && held_now && !held_before)
        out.hug_direction = unit::start_hug(giver.self(), target.self()).second;
    return out;
}

void install_condition_giver()
{
    class logic_condition_giver_t final : public unit::condition_giver_t {
    public:
        bool give(unit::unit_t& giver, unit::unit_t& target, const info::conditioninf_t& condition, std::int32_t row,
                  std::int32_t duration, std::int32_t adjustment) override
        {
            return apply_condition(giver, target, condition, row, duration, adjustment).applied;
        }
    };
    static logic_condition_giver_t giver;
    unit::set_condition_giver(&giver);
}

condition_line_t condition_log_line(const info::conditioninf_t& condition, bool report, bool held_now, bool held_before,
                                    const unit::unit_t& unit)
{
    condition_line_t out;
    if (!held_now) return out;
    const std::int32_t id = condition.key();
    const auto it =
        std::find_if(line_table.begin(), line_table.end(), [&](const line_entry_t& e) { return e.id == id; });
    if (it == line_table.end()) return out;
    log_line_t line(bt_text_plain(held_before ? it->base : it->base + 1));
    if (id == condition_id::race_named) {
        const std::int32_t race = unit.current_race ? unit.current_race->key() : 0;
        line.add_race_name(race == 10 ? 20 : race == 20 ? 10 : race);
    } else {
        unit_log_name(line, unit);
    }
    out.line = line.to_string();
    if (report || !held_before) out.code = it->code;
    return out;
}

void set_condition_sink(condition_sink_t* s)
{
    sink.install("set_condition_sink", s);
}

void record_condition_change(act::action_t& act, unit::unit_t& unit, const condition_ids_t& before,
                             const condition_ids_t& now, const condition_ids_t& touched)
{
    sink->change(act, unit, before, now, touched);
}

void show_condition_change(act::action_t& act, act::unit_t& shown, fighter_t& target,
                           const info::conditioninf_t& condition, const std::vector<std::int32_t>& ids_before,
                           bool report)
{
    unit::unit_t& u = *target.unit;
    const std::int32_t id = condition.key();
    const std::vector<std::int32_t> now = held_ids(u);
    const bool held_now = contains(now, id), held_before = contains(ids_before, id);
    if (id == condition_id::turned && held_now && !held_before) {
        std::int32_t d = stream_between(stream_t::direction, 0, 6);
        if (d == u.dir) d = 7;
        u.dir = d;
        if (auto* subject = dynamic_cast<act::subject_t*>(&shown)) subject->turn_dir = d;
    }
    std::set<std::int32_t> touched;
    if (held_now) {
        const condition_line_t line = condition_log_line(condition, report, held_now, held_before, u);
        if (line.line.size() != 0) {
            act::add_show_log_4_copy(act, line.line);
            touched.insert(id);
            for (int k = 0; k < 3; ++k)
                if (const std::int32_t rival = condition.removed_condition(k)) touched.insert(rival);
        }
        if (line.code != 0 && current_info(u).speaks_reactions()) shown.more.push_back(line.code);
    }
    target.conditions_changed = true;
    record_condition_change(act, u, ids_before, now, condition_ids_t(touched.begin(), touched.end()));
}

given_condition_t add_condition_with_orders(action_t& action, act::unit_t& shown, fighter_t& target,
                                            const info::conditioninf_t& condition, const condition_gift_t& gift)
{
    const act::text_t& pre_line = gift.pre_line;
    const act::text_t& post_line = gift.post_line;
    given_condition_t out;
    if (!target.unit || !action.user || !action.user->unit) return out;
    const std::int32_t id = condition.key();
    if (id == condition_id::wear_down) {
        out.applied = wear_down(action, target);
        return out;
    }
    unit::unit_t& giver = *action.user->unit;
    unit::unit_t& u = *target.unit;
    const applied_condition_t given = apply_condition(giver, u, condition, gift.row, gift.duration, gift.adjustment);
    out.applied = given.applied;
    if (given.applied) {
        if (id == condition_id::hug) action.user->hug_begun = true;
        if (condition.flags51() & info::conditioninf_t::marked_bit) {
            if (target.marked_condition == 0 || target.marked_condition > id) target.marked_condition = id;
            ++target.marked_count;
        }
        if (condition.flags52() & info::conditioninf_t::blocked_by_38_bit) target.flagged_condition = true;
    }
    const bool newly = !contains(given.ids_before, id) && u.holds_condition(id);
    if (ai_t* ai = newly ? ai_of(u) : nullptr) {
        const auto side_class = [](const unit::unit_t& x) {
            return is_player_class(x) ? 0 : (ally_byte(x) & 0x02) ? 1 : 2;
        };
        if (id == condition_id::doubled) ai->state = 0;
        if (id == condition_id::interrupts && side_class(giver) == side_class(u)) ai->interrupted = true;
    }
    if (action.act) {
        act::action_t& act = *action.act;
        if (pre_line.size() != 0) act::add_show_log_4_copy(act, pre_line);
        if (post_line.size() != 0 && given.applied) act::add_show_log_4_copy(act, post_line);
        if (given.hug_direction != -1) {
            giver.dir = given.hug_direction;
            const auto subject = std::find_if(act.subjects.begin(), act.subjects.end(), [&](const act::subject_t& s) {
                return s.unit_id == act::unit_id_t(u.id);
            });
            if (subject != act.subjects.end())
                follow_hug(act, *subject, u);
            else
                act.user.area = giver.area();
            if (act.user.dir != giver.dir) act.user.dir = giver.dir;
            auto hug = std::make_unique<act::begin_hug_so>();
            hug->unit_id = act::unit_id_t(giver.id);
            hug->partner = act::unit_id_t(u.id);
            act.add_suborder(std::move(hug));
        }
        show_condition_change(act, shown, target, condition, given.ids_before, gift.report);
    }
    if (given.applied) target.condition_given = true;
    return out;
}

bool give_condition(action_t& action, act::unit_t& shown, fighter_t& target, const info::conditioninf_t& condition,
                    std::int32_t duration, std::int32_t adjustment, bool report)
{
    return add_condition_with_orders(action, shown, target, condition,
                                     {.duration = duration, .adjustment = adjustment, .report = report})
        .handled;
}

bool can_receive_condition(const action_t& action, const fighter_t& target, const info::conditioninf_t* condition)
{
    if (!condition || !target.unit || target.unit->hp() < 1.0) return false;
    const unit::unit_t& u = *target.unit;
    if (condition->key() == condition_id::wear_down) return !worn_weapons(u).empty();
    if (current_info(u).inert()) return false;
    if ((condition->flags50() & info::conditioninf_t::not_for_companions_bit) && (ally_byte(u) & 0x02)) return false;
    if ((condition->flags52() & info::conditioninf_t::blocked_by_38_bit) && u.has_passive(guard_passive)) return false;
    if (condition->key() == condition_id::hug) {
        const auto in_hug = [](const unit::unit_t& x) { return x.hug || x.hugged_in_link(); };
        if (in_hug(u) || (action.user && action.user->unit && in_hug(*action.user->unit))) return false;
    }
    return true;
}

bool condition_takes_hold(base_add_condition_t& action, fighter_t& target, const info::conditioninf_t& condition,
                          bool forced)
{
    if (forced) return action.fixed_chance(target, condition) >= 0;
    const unit::unit_t& u = *target.unit;
    const std::optional<double> r0 = resistance(u, condition);
    if (!r0) return false;
    double r = *r0;
    const stream_t stream = condition_stream(u);
    const std::uint8_t retest = info::conditioninf_t::retest_player_bit;
    if (is_player_class(u) &&
        ((condition.flags51() & retest) || (condition.flags50() & (info::conditioninf_t::retest_player_a_bit |
                                                                   info::conditioninf_t::any_condition_bit))) &&
        condition.key() != condition_id::wear_down && u.holds_condition(condition.key()) &&
        stream_chance(stream, bt_config_get_real(bt_setting::condition_retest_chance, 0.0)))
        return false;
    const std::int32_t v = action.fixed_chance(target, condition);
    if (v == 1) return true;
    if (v == -1) return false;
    const unit::unit_t* giver = action.user ? action.user->unit.get() : nullptr;
    if (r > 0.0 && giver && giver->has_passive(chance_passive)) {
        const double before = r;
        for (const auto& [entry, count] : giver->collect_passives(chance_passive)) {
            const double f = double(entry->real(0));
            if ((entry->arg(0) == any_source || entry->arg(0) == condition.key()) && f != 0.0)
                r -= before * (f - 1.0) / f;
        }
    }
    return !stream_chance(stream, r);
}

bool condition_worth_trying(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row)
{
    if (current_info(target).inert() || target.holds_condition(row.param(0))) return false;
    if ((ally_byte(giver) != 0) != (ally_byte(target) != 0)) return true;
    const info::conditioninf_t* condition = info::find_conditioninf(row.param(0));
    return !condition || resistance(target, *condition).has_value();
}

std::int32_t condition_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                                std::int32_t)
{
    return condition_worth_trying(giver, target, row) ? 0 : 2;
}

} // namespace halvex::battle::logic
