#include "battle/logic/executor/executor.h"

#include "base/log.h"
#include "base/random.h"
#include "battle/act/log_makers.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/random_source.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/logic/executor/use_closing.h"
#include "battle/logic/passives/passive_predicates.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/classes.h"
#include "battle/unit/lower.h"
#include "core/driver/kept_memory.h"

#include <algorithm>
#include <optional>

namespace halvex::battle::logic {

namespace {

using info::skillinf_t;
using effects_t = std::vector<std::unique_ptr<action_t>>;

constexpr std::int32_t passive_display = 112, passive_bad_condition = 114, passive_filter_lacks = 116,
                       passive_hug = 120, passive_filter_holds = 130, passive_immune = 139;
constexpr int flag_announce = 0, flag_query = 6, flag_plain = 7, flag_announce_153 = 8, flag_announce_154 = 10,
              flag_hit_test = 12, flag_late = 31;
constexpr int flag2_announce_229 = 12, flag2_reversed = 28;
constexpr int attack_follow_plain = 0, attack_follow_other = 1, attack_joint = 12;
constexpr std::int32_t untargetable_shared = 0x14;

bool is_single_cell(const unit::rect_t& a)
{
    return a[2] - a[0] <= 1 && a[3] - a[1] <= 1;
}

bool untargetable(const unit::unit_t& u)
{
    return u.is_inert();
}

act::text_t finish(log_line_t& line)
{
    return line.to_string();
}

void add_name(log_line_t& line, const unit::unit_t& user, std::int32_t source_id)
{
    if (source_id != 0)
        line.add_race_name(source_id);
    else
        unit_log_name(line, user);
}

void add_skill_name(log_line_t& line, const skillinf_t& skill)
{
    line.add_skill(skill.id());
}

// The announcement line of a use, or an empty line; a kind-1 use and `flags` bit 31 defer it.
void announce(act::action_t& order, const unit::unit_t& user, const use_t& use, const skillinf_t& skill)
{
    log_line_t line;
    const auto with = [&](std::int32_t text_id) { line = log_line_t(bt_text_plain(text_id)); };
    if (use.text_id != use_t::default_line) {
        with(use.text_id);
        add_name(line, user, use.source_id);
        if (skill.flag(flag_announce) || !skill.flag(flag_announce_154))
            add_skill_name(line, skill);
        else
            line.add_game_id(std::uint32_t(skill.id()));
    } else if (skill.kind() == effect_kind::object) {
        // Announced when the object lands (the closing steps).
        return;
    } else if (use.announce) {
        with(151);
        add_name(line, user, use.source_id);
    } else if (skill.flag(flag_plain)) {
        with(152);
        add_name(line, user, use.source_id);
    } else if (bt_text_get(1, skill.id()).empty() || skill.flag(flag_late)) {
        return;
    } else if ((std::uint32_t(skill.id()) >> 24) == untargetable_shared && use.source_id != 0) {
        with(319);
        unit_log_name(line, user);
        line.add_text(log_line_t::text_kind, bt_text_get(1, use.source_id));
        add_skill_name(line, skill);
    } else if (skill.flag(flag_announce)) {
        with(155);
        unit_log_name(line, user);
        add_skill_name(line, skill);
    } else if (skill.flag2(flag2_announce_229)) {
        with(ally_byte(user) != 0 ? 229 : 230);
        unit_log_name(line, user);
        add_skill_name(line, skill);
    } else if (skill.flag(flag_announce_153)) {
        with(153);
        unit_log_name(line, user);
        add_skill_name(line, skill);
    } else if (skill.flag(flag_announce_154)) {
        with(154);
        unit_log_name(line, user);
        line.add_game_id(std::uint32_t(skill.id()));
    } else {
        return;
    }
    act::text_t text = finish(line);
    act::add_show_log_0(order, text);
}

void note_line(act::action_t& order, std::int32_t text_id, const std::function<void(log_line_t&)>& fill)
{
    log_line_t line(bt_text_plain(text_id));
    fill(line);
    act::text_t text = finish(line);
    act::add_show_log_3(order, text);
}

bool holds_any(const unit::unit_t& u, const std::vector<std::int32_t>& ids)
{
    return std::any_of(ids.begin(), ids.end(), [&](std::int32_t id) { return u.holds_condition(id); });
}

bool lacks_any(const unit::unit_t& u, const std::vector<std::int32_t>& ids)
{
    return std::any_of(ids.begin(), ids.end(), [&](std::int32_t id) { return !u.holds_condition(id); });
}

// The confused user turns to one of the seven other directions.
void confused_turn(unit::unit_t& user)
{
    xorshift32_t stream{stream_state(stream_t::direction)};
    const std::int32_t d = uniform_int_between({0, 6}, stream);
    stream_state(stream_t::direction) = stream.state;
    user.dir = d == user.dir ? 7 : d;
}

// Step 14: the candidate the use goes to; null when no candidate has units.
const target_group_t* choose_group(const std::vector<target_group_t>& candidates, const unit::unit_t& user,
                                   const std::shared_ptr<unit::unit_t>& origin,
                                   std::vector<const target_group_t*>& kept)
{
    if (origin) {
        const target_group_t* best = nullptr;
        for (const target_group_t& g : candidates)
            if (!g.units.empty() && rect_overlaps(g.aim, origin->area()) &&
                (!best || g.units.size() > best->units.size()))
                best = &g;
        if (best) return best;
    }
    kept.clear();
    for (const target_group_t& g : candidates)
        kept.push_back(&g);
    const auto targetable = [](const target_group_t* g) {
        return std::any_of(g->units.begin(), g->units.end(), [](const auto& u) { return u && !untargetable(*u); });
    };
    const bool valet_or_hostile = (ally_byte(user) & 0x02) || hostile_byte(user);
    if (valet_or_hostile && std::any_of(kept.begin(), kept.end(), targetable))
        std::erase_if(kept, [&](const target_group_t* g) { return !targetable(g); });
    const target_group_t* best = nullptr;
    float best_distance = 0.0f;
    for (const target_group_t* g : kept) {
        const float d = squared_centre_distance(g->aim, user.area());
        if (!best || d < best_distance) best = g, best_distance = d;
    }
    return best;
}

} // namespace

std::vector<std::int32_t> condition_filter_list(const unit::unit_t& user, std::int32_t passive_id, std::int32_t mode,
                                                std::int32_t skill_id)
{
    std::vector<std::int32_t> ids;
    if (mode != 1 && !(mode == 0 && user.has_passive(passive_id))) return ids;
    for (const auto& [entry, count] : user.collect_passives(passive_id)) {
        (void)count;
        if (entry->arg(1) == skill_id) ids.push_back(entry->arg(0));
    }
    return ids;
}

namespace {

// The lists of one use, kept from one use to the next on each thread (emptied in between), so
// that a use fills lists that already have their room. A use inside a use takes the next set.
struct use_lists_t {
    std::vector<const skillinf_t*> records;
    std::vector<std::shared_ptr<unit::unit_t>> target_units;
    std::vector<driver::kept_unique_ptr<fighter_t>> target_records;
    targets_t targets;
    effects_t effects;
    std::vector<const target_group_t*> groups; // the candidates a choice looks at
    std::vector<has_is_hit_t*> hit_parts;      // per action, its hit test
};

class kept_use_lists_t {
public:
    kept_use_lists_t()
    {
        if (depth_ == sets_.size()) sets_.push_back(std::make_unique<use_lists_t>());
        lists_ = sets_[depth_++].get();
    }
    ~kept_use_lists_t() { --depth_; }
    kept_use_lists_t(const kept_use_lists_t&) = delete;
    kept_use_lists_t& operator=(const kept_use_lists_t&) = delete;
    use_lists_t& lists() const { return *lists_; }

private:
    static thread_local std::vector<std::unique_ptr<use_lists_t>> sets_;
    static thread_local std::size_t depth_;
    use_lists_t* lists_;
};

thread_local std::vector<std::unique_ptr<use_lists_t>> kept_use_lists_t::sets_;
thread_local std::size_t kept_use_lists_t::depth_ = 0;

// What the steps of one use share: the request, the order it makes, its targets and its actions.
struct use_run_t {
    use_run_t(unit::unit_t& user_in, use_t& use_in, const execution_t& how_in, const skillinf_t& skill_in,
              use_lists_t& lists_in)
        : user(user_in), use(use_in), how(how_in), skill(skill_in), shown(*use_in.skill_shown()), self(user_in.self()),
          start_area(user_in.area()), system(battle_of(user_in)), is_player(is_the_player(system, user_in)),
          user_flag(how_in.user_flag), rolls(how_in.rolls), lists(lists_in)
    {
    }
    // The kept lists are emptied as the use's own lists ended: the actions first.
    ~use_run_t()
    {
        effects.clear();
        targets.clear();
        target_records.clear();
        target_units.clear();
        records.clear();
        lists.groups.clear();
        lists.hit_parts.clear();
    }
    use_run_t(const use_run_t&) = delete;
    use_run_t& operator=(const use_run_t&) = delete;
    unit::unit_t& user;
    use_t& use;
    const execution_t& how;
    const skillinf_t& skill;
    const skillinf_t& shown;
    const std::shared_ptr<unit::unit_t> self;
    const unit::rect_t start_area;
    battle::system_t* const system;
    const bool is_player;
    bool user_flag;
    const pre_rolls_t* rolls;
    pre_rolls_t own_rolls;
    bool committed = false, warped = false, user_on_trap = false, took_cells = false;
    std::uint8_t flags_byte = 0;
    use_lists_t& lists;
    std::shared_ptr<act::action_t> order;
    std::vector<const skillinf_t*>& records = lists.records;
    std::vector<std::shared_ptr<unit::unit_t>>& target_units = lists.target_units;
    std::vector<driver::kept_unique_ptr<fighter_t>>& target_records = lists.target_records;
    targets_t& targets = lists.targets;
    std::optional<fighter_t> user_record; // made once the targets are known
    const skillinf_t* base_skill = nullptr;
    use_set_t known_ids;
    effects_t& effects = lists.effects;
    std::int32_t after_flag = 1;
};

// The pre-action rolls, a confused user's turn, and the order with its display and announcement.
void make_order(use_run_t& run, std::shared_ptr<act::action_t>& order_out)
{
    begin_use_serial();
    if (!run.rolls) {
        run.own_rolls = pre_action_rolls(run.user, run.use);
        run.rolls = &run.own_rolls;
    }
    run.committed = run.how.commit == 1;
    if (run.rolls->passive_26_roll) {
        confused_turn(run.user);
        run.user_flag = true;
        run.committed = true;
        run.use.origin.reset();
    }
    run.warped = run.how.warping && *run.how.warping;
    run.flags_byte = run.how.use_flags ? *run.how.use_flags : 0;
    run.order = act::make_action(
        act::user_t(run.user, run.user_flag, run.how.details == 1), run.use.source_id, run.use.flag_a != nullptr,
        run.warped ? std::shared_ptr<void>(*run.how.warping) : nullptr, run.flags_byte, run.skill, run.use.value_c);
    order_out = run.order;
    if (ally_byte(run.user) & 0x10) {
        const unit::rect_t a = run.order->user.area2 == act::unset_area ? run.user.area() : run.order->user.area2;
        const unit::cell_t step = unit::direction_step(run.user.dir);
        run.order->user.words[0] = stratum::cell_index({a[0] + step.x, a[1] + step.z});
        run.order->user.words[1] = -1;
    }
    run.order->display_id =
        run.shown.display_id() == skillinf_t::shows_own_id ? run.shown.id() : run.shown.display_id();
    run.order->motion_id = run.order->display_id; // a passive may show another skill, not play another motion
    for (const auto& [entry, count] : run.user.collect_passives(passive_display)) {
        (void)count;
        if (entry->arg(0) == run.shown.id()) {
            run.order->display_id = entry->arg(1);
            break;
        }
    }
    run.user_on_trap = is_single_cell(run.user.area()) && on_kind5_trap(run.system, run.user.area());
    if ((run.flags_byte & 1) && run.use.text_id != use_t::no_line) announce(*run.order, run.user, run.use, run.skill);
}

// The target groups, the one chosen and its units nearest first; false when there is none and
// the use is not committed.
bool choose_targets(use_run_t& run)
{
    const random_source_t source = random_source_t::from_unit(run.skill.random_source_id(), run.user);
    if (source.id == random_source_t::own_stream_a || source.id == random_source_t::own_stream_b || run.warped)
        run.committed = true;
    std::vector<target_group_t> candidates;
    if (run.how.preset_group && *run.how.preset_group) {
        candidates.push_back(**run.how.preset_group);
        candidates.back().aim = run.user.area();
        run.order->preset = 1;
    } else if (run.system) {
        candidates = skill_targets(run.skill, {}, run.user, run.user.dir,
                                   {.line_check = skill_line_check(run.skill),
                                    .keep_empty = run.committed,
                                    .indiscriminate = run.rolls->has_passive_132},
                                   source)
                         .groups;
    }
    if (run.skill.kind() == effect_kind::object)
        for (target_group_t& g : candidates)
            if (first_overlapping_unit(g.units.begin(), g.units.end(), g.aim) == g.units.end()) g.units.clear();
    collect_effect_records(run.skill, run.records);

    const auto take_area = [&](const target_group_t& g) {
        run.took_cells = true;
        run.order->use_area = g.aim;
        run.order->use_cells.clear();
        for (const stratum::grid_point_t& c : g.cells)
            run.order->use_cells.push_back({c.x, c.z});
    };
    if (candidates.empty()) {
        run.order->use_area = run.user.area();
    } else if (candidates.size() == 1 && candidates[0].units.empty()) {
        take_area(candidates[0]);
    } else if (const target_group_t* chosen =
                   choose_group(candidates, run.user, std::static_pointer_cast<unit::unit_t>(run.use.origin.lock()),
                                run.lists.groups)) {
        take_area(*chosen);
        run.target_units = chosen->units;
    } else {
        take_area(candidates[0]);
    }
    if (run.skill.kind() == effect_kind::object) {
        std::vector<std::shared_ptr<unit::unit_t>> kept;
        units_in_user_area(run.system, run.target_units, *run.order, run.user, run.user_on_trap, kept);
        if (!kept.empty()) run.target_units = std::move(kept);
    }
    if (run.skill.flag(flag_late) && run.use.text_id != use_t::no_line &&
        std::any_of(run.target_units.begin(), run.target_units.end(),
                    [](const auto& u) { return !untargetable(*u); })) {
        log_line_t line(bt_text_plain(203));
        unit_log_name(line, run.user);
        act::text_t text = finish(line);
        act::prepend_suborder(*run.order, act::make_show_log_0(text));
    }
    if (run.target_units.empty() && !run.committed) return false;

    // Nearest first, equals in their order: a stable insertion sort, as std::stable_sort asks
    // for a buffer (a use has few targets).
    auto& units = run.target_units;
    const auto nearer = [&](const auto& a, const auto& b) {
        return squared_centre_distance(a->area(), run.user.area()) <
               squared_centre_distance(b->area(), run.user.area());
    };
    for (std::size_t i = 1; i < units.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && nearer(units[i], units[j - 1]))
            --j;
        std::rotate(units.begin() + std::ptrdiff_t(j), units.begin() + std::ptrdiff_t(i),
                    units.begin() + std::ptrdiff_t(i) + 1);
    }
    if (run.skill.flag2(flag2_reversed)) std::reverse(run.target_units.begin(), run.target_units.end());
    for (const auto& u : run.target_units) {
        run.target_records.push_back(driver::make_kept_unique<fighter_t>(u));
        run.targets.push_back(run.target_records.back().get());
    }
    return true;
}

// One action per effect row, and the actions the use adds on its own.
void make_effects(use_run_t& run)
{
    run.user_record.emplace(run.self);
    run.base_skill = run.skill.kind() == effect_kind::object ? &run.skill : nullptr;
    const bool plain = run.user.current_race && run.user.current_race->plain_rule() && run.skill.flag(flag_plain) &&
                       !run.base_skill && !run.use.flag_a;
    bool attack_present = false, inflict = false, joint = false;
    for (const skillinf_t* record : run.records) {
        append_effect(run.effects, make_logic_effect(run.order.get(), &*run.user_record, &run.known_ids, &run.use,
                                                     record, run.base_skill));
        if (record->kind() != effect_kind::attack) continue;
        attack_present = true;
        if (!inflict) inflict = (record->param(0) >> (plain ? attack_follow_plain : attack_follow_other)) & 1;
        joint = joint || ((record->param(0) >> attack_joint) & 1);
    }
    const auto added = [&](std::unique_ptr<action_t> a) { append_effect(run.effects, std::move(a)); };
    if (inflict)
        added(make_inflict(run.order.get(), &*run.user_record, &run.known_ids, &run.use,
                           synthetic_effect_record(effect_kind::inflict), run.base_skill));
    if (run.user.has_passive(passive_bad_condition) ||
        std::any_of(run.target_units.begin(), run.target_units.end(),
                    [](const auto& u) { return u->has_passive(passive_bad_condition); }))
        added(
            make_bad_condition(run.order.get(), &*run.user_record, &run.known_ids, &run.use, nullptr, run.base_skill));
    if (run.user.has_passive(passive_hug))
        added(
            make_hug_condition(run.order.get(), &*run.user_record, &run.known_ids, &run.use, nullptr, run.base_skill));
    if (ally_byte(run.user) && !run.base_skill)
        added(make_auto_capture(run.order.get(), &*run.user_record, &run.known_ids, &run.use, nullptr, run.base_skill,
                                attack_present && run.is_player));
    if (joint) {
        // Valets strike first; the distance order holds within each part.
        std::vector<std::size_t> order_of(run.targets.size());
        for (std::size_t i = 0; i < order_of.size(); ++i)
            order_of[i] = i;
        std::stable_partition(order_of.begin(), order_of.end(),
                              [&](std::size_t i) { return (ally_byte(*run.targets[i]->unit) & 0x02) != 0; });
        targets_t sorted;
        for (std::size_t i : order_of)
            sorted.push_back(run.targets[i]);
        run.targets = std::move(sorted);
    }
}

// The actions' phases over every target, each target settled as it is done.
std::int32_t run_phases(use_run_t& run, outcome_context_t& outcomes)
{
    run.order->result_level = 0;
    for (const auto& a : run.effects)
        if (auto* before = dynamic_cast<has_global_before_compute_t*>(a.get())) {
            if (before->is_global()) {
                if (run.order->result_level == 0) run.order->result_level = 1;
                if (before->before_compute_all(run.targets)) run.order->result_level = 2;
            } else {
                before->before_compute_all(run.targets);
            }
        }
    const std::vector<std::int32_t> lacks =
        condition_filter_list(run.user, passive_filter_lacks, run.how.filter116_mode, run.skill.id());
    const std::vector<std::int32_t> holds =
        condition_filter_list(run.user, passive_filter_holds, run.how.filter130_mode, run.skill.id());
    // Asked once per action, not once per target.
    std::vector<has_is_hit_t*>& hit_part = run.lists.hit_parts;
    hit_part.clear();
    for (const auto& a : run.effects)
        hit_part.push_back(dynamic_cast<has_is_hit_t*>(a.get()));
    std::int32_t result = executed::done;
    outcomes.outcomes.user_cells = remembered_user_cells(run.user, run.skill);
    for (fighter_t* target : run.targets) {
        unit::unit_t& tu = *target->unit;
        target->flag_c = run.user_on_trap ? tu.area() != run.user.area() : on_kind5_trap(*target);
        // Subjects stay in place while actions append others.
        act::subject_t& r = run.order->subjects.emplace_back(tu);
        if (run.use.flag_a && !run.use.flag_b) {
            r.hit_state = 1;
            r.settled = true;
        } else if (target->flag_c || (!lacks.empty() && lacks_any(tu, lacks)) ||
                   (!holds.empty() && !holds_any(tu, holds))) {
            r.hit_state = 1;
        } else {
            run.after_flag = 2;
            const std::int32_t skill_id = run.skill.id();
            if (run.effects.empty() || tu.has_passive_if(passive_immune, passive::names_id_t{skill_id})) {
                r.hit_state = 0;
            } else {
                bool seen = false, tested = false;
                for (const auto& a : run.effects) {
                    if (!applies_to_unit(*a->effect, tu)) continue;
                    if (!seen) r.hit_state = 2, seen = true;
                    if (!a->effect->flag(flag_hit_test)) continue;
                    if (!tested) r.hit_state = 0, tested = true;
                    has_is_hit_t* hit = hit_part[std::size_t(&a - run.effects.data())];
                    if (!hit || hit->is_hit(*target)) {
                        r.hit_state = 2;
                        break;
                    }
                }
            }
        }
        if (run.order->result_level == 0 && r.hit_state >= 2) run.order->result_level = 2;
        if (target->blocked)
            note_line(*run.order, 260, [&](log_line_t& l) { unit_log_name(l, tu); });
        else if (target->dodged)
            note_line(*run.order, 261, [&](log_line_t& l) { unit_log_name(l, tu); });
        else if (target->substitute_race != 0)
            note_line(*run.order, 327, [&](log_line_t& l) { l.add_race_name(target->substitute_race); });
        for (const auto& a : run.effects) {
            if (!applies_to_unit(*a->effect, tu)) continue;
            if (!a->invoke(r, *target, run.targets)) continue;
            if (r.turn_dir != -1 || !turns_target(*a->effect)) continue;
            const std::int32_t dir = face_direction(*target, run.user);
            if (dir != -1) {
                tu.dir = dir;
                r.turn_dir = dir;
            }
        }
        if (r.hit_state >= 3) run.order->result_level = 3;
        if (run.user_record->step_requested) result = executed::step_requested;
        settle_target(outcomes, *target, r);
    }
    for (const auto& a : run.effects)
        if (auto* after = dynamic_cast<has_global_after_compute_t*>(a.get()))
            after->after_compute(run.targets, run.after_flag);
    settle_defeats_after(outcomes, run.targets);
    return result;
}

} // namespace

std::int32_t execute_action(act::order_list_t& order_list, std::shared_ptr<act::action_t>& order_out,
                            unit::unit_t& user, use_t& use, const execution_t& how)
{
    const skillinf_t* skill_in_effect = use.skill_in_effect();
    if (!skill_in_effect) {
        log_write_line("execute_action: error: a use without a skill record is ignored");
        return executed::nothing;
    }
    const kept_use_lists_t kept;
    use_run_t run(user, use, how, *skill_in_effect, kept.lists());
    make_order(run, order_out);
    if (!choose_targets(run)) return executed::nothing;
    make_effects(run);
    outcome_context_t outcomes{*run.order, user, use, run.skill, *run.user_record, run.effects, run.system, {}};
    const std::int32_t result = run_phases(run, outcomes);
    closing_t closing{order_list,    run.order,      run.committed, run.flags_byte, &run.known_ids,
                      how.block_out, how.result_out, &run.targets,  run.start_area};
    closing.took_cells = run.took_cells;
    closing.after_flag = run.after_flag;
    if (run.warped) closing.warp = *how.warping;
    return close_use(outcomes, closing, result);
}

} // namespace halvex::battle::logic
