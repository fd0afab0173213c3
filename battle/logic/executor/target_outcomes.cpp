#include "battle/logic/executor/target_outcomes.h"

#include "base/log.h"
#include "battle/act/hiding.h"
#include "battle/act/log_makers.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/passives/passive_predicates.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/results/removal.h"
#include "battle/logic/summons/transformation.h"
#include "battle/logic/targeting/usability.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/classes.h"
#include "battle/unit/player.h"
#include "battle/unit/spawn_args.h"

#include <algorithm>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {

using info::skillinf_t;

constexpr std::int32_t passive_counter = 90, passive_onlooker = 126, passive_dark = 131, passive_counter_skill = 140,
                       passive_pinch = 148, passive_bad = 149, passive_damage = 151;
constexpr std::int32_t condition_mark = 0x24000015;
constexpr std::int32_t passive_none = std::int32_t(0x80000000);
constexpr std::int32_t no_reward_skill = 0x1000002B;
constexpr std::int32_t special_defeat = std::int32_t(0x80000000);
constexpr int flag_onlookers = 1, flag_remembered = 5;
constexpr int flag2_missed_object = 17, flag2_hit_memory = 26;
constexpr std::int32_t text_missed_object = 241, text_counter_skill = 153, text_onlooker = 288, text_substitute = 317,
                       text_zone_entry = 318;
constexpr std::int32_t valet_bit = 0x02, player_bit = 0x01;
// The side mode's bits: its high bit aims a counter at the user, its low bit leaves it untargeted.
constexpr std::int32_t side_mode_at_user = 2, side_mode_untargeted = 1;

void queue_reaction(reaction_queue_t& queue, unit::unit_t& actor, unit::unit_t* target, const skillinf_t* skill,
                    std::int32_t text_id)
{
    auto entry = std::make_unique<reaction_t>();
    entry->actor = actor.self();
    if (target) entry->target = target->self();
    entry->skill = skill;
    entry->extra = text_id;
    queue.push_back(std::move(entry));
}

bool support(outcome_context_t& c, unit::unit_t& unit, std::int32_t passive_id)
{
    return passive_applies_to_zone(unit, passive_id, c.use);
}

// Step 6; true when a reaction was queued (steps 7 and 8 are then skipped).
bool player_support(outcome_context_t& c, fighter_t& target)
{
    unit::unit_t& tu = *target.unit;
    if (!is_the_player(c.system, tu)) return false;
    if (target.dealt > 0.0 && tu.has_hp()) {
        if (target.zone_callback) {
            add_zone_entry_for(c, target.zone_callback->unit.lock(), target.zone_callback->value);
            return true;
        }
        if (tu.is_in_pinch() && !target.was_in_pinch && support(c, tu, passive_pinch)) return true;
        if (support(c, tu, passive_damage)) return true;
    }
    return target.afflicted && support(c, tu, passive_bad);
}

// A counter-skill entry's condition, given by the countering unit to itself and shown.
void give_counter_condition(act::action_t& order, fighter_t& target, const counter_skill_t& entry)
{
    const info::conditioninf_t* info = info::find_conditioninf(entry.extra);
    if (!info) return;
    unit::unit_t& unit = *target.unit;
    const applied_condition_t given = apply_condition(unit, unit, *info, 0, entry.turns, 0);
    if (given.applied) present_fighter_condition_change(order, target, given.ids_before, unit.held_conditions(), {});
}

// Step 7; true when a counter skill was queued.
bool counter_skills(outcome_context_t& c, fighter_t& target)
{
    unit::unit_t& tu = *target.unit;
    const std::uint32_t draw = stream_state(counter_stream);
    stream_step(counter_stream);
    const std::int32_t user_kind = is_the_player(c.system, c.user)             ? 0
                                   : (hostile_byte(c.user) & hostile_boss_bit) ? 2
                                                                               : 1;
    const bool different_sides = (ally_byte(c.user) == 0) != (ally_byte(tu) == 0);
    for (const counter_skill_t& entry : counter_skill_entries(tu, user_kind, draw)) {
        const skillinf_t* skill = find_skillinf_by_key(entry.skill_id);
        if (!skill) continue;
        const std::int32_t side_mode = skill_side_mode(*skill);
        if ((side_mode & side_mode_at_user) && different_sides)
            queue_reaction(logic::logic_state(*c.system).reaction_queue, tu, &c.user, skill, text_counter_skill);
        else if (side_mode & side_mode_untargeted)
            queue_reaction(logic::logic_state(*c.system).reaction_queue, tu, nullptr, skill, text_counter_skill);
        else
            continue;
        if (entry.extra != 0) give_counter_condition(c.order, target, entry);
        return true;
    }
    return false;
}

// Step 8: the passive-126 entries read {kind of the target it names (0 any), skill id, range
// in the low 16 bits}.
void onlookers(outcome_context_t& c, unit::unit_t& tu)
{
    battle::system_t& system = *c.system;
    const std::int32_t turn = system.turns.pc;
    if (logic::logic_state(system).attack_mark.first != turn || (ally_byte(c.user) == 0) != (ally_byte(tu) == 0))
        logic::logic_state(system).attack_mark = {turn, c.user.id};
    const auto player = system.get_player_unit();
    const std::int32_t kind = tu.current_race ? tu.current_race->key() : 0;
    for (const auto& [id, u] : system.units) {
        if (!u || u.get() == player.get()) continue;
        ai_t* ai = ai_of(*u);
        if (!ai) continue;
        if (u.get() == &c.user) {
            ai->attack_mark = logic::logic_state(system).attack_mark;
            continue;
        }
        if (!u->has_hp() || !u->has_passive(passive_onlooker) ||
            ai->attack_mark == logic::logic_state(system).attack_mark)
            continue;
        if (player && u->area() != player->area() && area_gap(player->area(), u->area()) > player->sight().range)
            continue;
        const std::int32_t reach = area_gap(u->area(), c.user.area());
        std::vector<const skillinf_t*> candidates;
        for (const auto& [entry, count] : u->collect_passives(passive_onlooker)) {
            (void)count;
            if (entry->arg(0) != 0 && entry->arg(0) != kind) continue;
            const skillinf_t* skill = find_skillinf_by_key(entry->arg(1));
            if (!skill || !can_use_skill(*u, *skill)) continue;
            if (std::int16_t(entry->arg(2) & 0xFFFF) >= reach) candidates.push_back(skill);
        }
        if (candidates.empty()) continue;
        ai->attack_mark = logic::logic_state(system).attack_mark;
        const skillinf_t* picked = candidates[std::size_t(ai->random_c() % candidates.size())];
        queue_reaction(logic::logic_state(system).reaction_queue, *u, u.get(), picked, text_onlooker);
    }
}

void remember_cells(ai_t& ai, const std::vector<std::int32_t>& cells)
{
    constexpr std::size_t kept = 4;
    for (std::int32_t cell : cells) {
        if (std::find(ai.cell_memory.begin(), ai.cell_memory.end(), cell) != ai.cell_memory.end()) continue;
        ai.cell_memory.push_front(cell);
        if (ai.cell_memory.size() > kept) ai.cell_memory.pop_back();
    }
}

// Step 10: the mark a hit test asked for.
void condition_mark_step(outcome_context_t& c, fighter_t& target)
{
    unit::unit_t& tu = *target.unit;
    if (!target.condition_pending || tu.holds_condition(condition_mark)) return;
    const info::conditioninf_t* mark = info::find_conditioninf(condition_mark);
    if (!mark) return;
    const std::vector<std::int32_t> before = tu.held_conditions();
    const std::int32_t duration = condition_duration(c.user, tu, *mark, 0, 0, 0);
    if (!apply_condition(c.user, tu, *mark, 0, duration, 0).applied) return;
    make_unit_action_suborders_cb(c.order, tu, before, tu.held_conditions(), {}, 0, CL_TIMING(0));
    target.conditions_changed = true;
}

void show_conditions(act::action_t& order, fighter_t& record)
{
    if (!record.conditions_changed || !record.unit) return;
    emit_actor_condition_so(order, *record.unit, 0);
    record.conditions_changed = false;
}

void substitute_step(outcome_context_t& c, fighter_t& target, act::subject_t& r)
{
    if (target.substitute_race == 0) return;
    r.substitute_race = target.substitute_race;
    r.substitute_value = target.substitute_value;
    if (target.substitute_skill != 0) {
        log_line_t line(bt_text_plain(text_substitute));
        line.add_skill(target.substitute_skill);
        act::text_t text = line.to_string();
        act::add_show_log_1(c.order, text);
    }
    if (r.turn_dir != -1) return;
    const std::int32_t dir = face_direction(target, c.user);
    if (dir == -1) return;
    target.unit->dir = dir;
    r.turn_dir = dir;
}

void remove_from_battle(battle::system_t* system, const unit::unit_t& u)
{
    if (system) system->units.erase(u.id);
}

} // namespace

std::int32_t area_gap(const unit::rect_t& a, const unit::rect_t& b)
{
    const std::int32_t dx = std::max({0, a[0] - (b[2] - 1), b[0] - (a[2] - 1)});
    const std::int32_t dy = std::max({0, a[1] - (b[3] - 1), b[1] - (a[3] - 1)});
    return std::max(dx, dy);
}

std::vector<counter_skill_t> counter_skill_entries(unit::unit_t& unit, std::int32_t user_kind, std::uint32_t draw)
{
    // The draw seeds the low word; the high word keeps the generator's own, so no state is 0.
    xorshift64_t rng;
    rng.words[0] = draw;
    passive_list_t passed;
    unit.has_passive_if(passive_counter_skill, passive::chance_records_t{user_kind, rng, passed});
    apply_passive_suppression(unit, passed);
    std::vector<counter_skill_t> out;
    for (const info::passiveinf_t* p : passed) {
        const std::int32_t extra = p->arg(1), turns = p->arg(2);
        out.push_back({p->arg(0), extra == passive_none ? 0 : extra, turns == passive_none ? record_duration : turns});
    }
    return out;
}

std::set<std::int32_t>& player_hit_units()
{
    static std::set<std::int32_t> ids;
    return ids;
}

std::vector<std::int32_t> remembered_user_cells(const unit::unit_t& user, const skillinf_t& skill)
{
    std::vector<std::int32_t> cells;
    if (!skill.flag(flag_remembered) || !user.is_active()) return cells;
    const unit::rect_t a = user.area();
    for (std::int32_t z = a[1]; z < a[3]; ++z)
        for (std::int32_t x = a[0]; x < a[2]; ++x)
            cells.push_back(stratum::cell_index({x, z}));
    return cells;
}

void settle_target(outcome_context_t& c, fighter_t& target, act::subject_t& r)
{
    unit::unit_t& tu = *target.unit;
    const bool applies =
        std::any_of(c.effects.begin(), c.effects.end(), [&](const auto& a) { return applies_to_unit(*a->effect, tu); });
    // 1. An object that missed.
    if (c.skill.flag2(flag2_missed_object) && r.hit_state < 2 && c.use.skill &&
        c.use.skill->kind() == effect_kind::object) {
        log_line_t line(bt_text_plain(text_missed_object));
        unit_log_name(line, tu);
        line.add_skill(c.skill.id());
        act::text_t text = line.to_string();
        if (!text.empty()) act::add_show_log_4(c.order, text);
    }
    // 2. The player's hit memory.
    if (applies && c.skill.flag2(flag2_hit_memory) && is_the_player(c.system, c.user)) player_hit_units().insert(tu.id);
    // 3. A trap's use that affected nothing settles the target.
    if (c.use.flag_a && !target.affected && !c.effects.empty() &&
        std::all_of(c.effects.begin(), c.effects.end(), [](const auto& a) { return (a->effect->param(0) >> 2) & 1; })) {
        c.order.result_level = 1;
        r.hit_state = 1;
        r.settled = true;
    }
    // 4. to 8. Reactions, queued for the turn driver.
    const bool reacts = !c.use.item && !c.use.flag_a && c.system;
    const bool opposed = ((ally_byte(c.user) == 0) != (ally_byte(tu) == 0)) && r.area == r.area2;
    bool skip = false;
    if (reacts && opposed && tu.has_passive(passive_counter)) {
        const double p = passive_value_sum(tu, passive_counter);
        if (p >= 1.0 || stream_chance(counter_stream, p)) {
            queue_reaction(logic::logic_state(*c.system).reaction_queue, tu, &c.user, nullptr, 0);
            skip = true;
        }
    }
    if (reacts && !skip) skip = player_support(c, target);
    if (reacts && !skip && c.use.started && opposed && (hostile_byte(tu) & hostile_boss_bit) && target.dealt > 0.0 &&
        tu.has_passive(passive_counter_skill))
        skip = counter_skills(c, target);
    if (reacts && !skip && c.skill.flag(flag_onlookers)) onlookers(c, tu);
    // 9. A non-player target remembers where the user stood.
    if (ai_t* ai = is_the_player(c.system, tu) ? nullptr : ai_of(tu)) remember_cells(*ai, c.outcomes.user_cells);
    // 10. to 12. Conditions.
    condition_mark_step(c, target);
    run_hit_unit_changes(c.order, r, target);
    show_conditions(c.order, target);
    show_conditions(c.order, c.user_record);
    // 13. and 14.
    substitute_step(c, target, r);
    if (c.order.user.defeat_mark != 0 && !c.outcomes.user_killer) c.outcomes.user_killer = target.unit;
    // 15. A defeat, else a removal.
    if (handle_defeat(c, r, target.unit, &target) || r.removal_kind <= 0) return;
    if (hostile_byte(tu) & hostile_boss_bit) c.outcomes.boss_down = true;
    const std::shared_ptr<unit::unit_t> keep = target.unit;
    remove_from_battle(c.system, tu);
    // A removed valet is settled by nothing more.
    if (dynamic_cast<unit::enemy_unit_t*>(&tu)) settle_defeated_units(c.order, &c.user, tu, r.removal_kind);
}

void add_zone_entry_for(outcome_context_t& c, const std::shared_ptr<unit::unit_t>& object, std::int32_t value)
{
    if (!object || !c.system) return;
    reaction_queue_t* queue = zone_list_of(*c.system, c.use);
    if (!queue) return;
    queue_reaction(*queue, *object, object.get(), nullptr, text_zone_entry);
    queue->back()->forced = value;
}

bool handle_defeat(outcome_context_t& c, act::unit_t& s, const std::shared_ptr<unit::unit_t>& unit,
                   const fighter_t* record)
{
    return handle_fall(c, s.defeat_mark, s.defeat_kind, unit, record);
}

bool handle_fall(outcome_context_t& c, std::int32_t defeat_mark, std::int32_t& defeat_kind,
                 const std::shared_ptr<unit::unit_t>& unit, const fighter_t* record)
{
    if (defeat_mark == 0 || !unit) return false;
    unit::unit_t& u = *unit;
    if (defeat_mark == special_defeat)
        defeat_kind = 6;
    else if (c.use.flag_a || unit::race_view_t::fixed_hp(u.current_race) || c.skill.id() == no_reward_skill)
        defeat_kind = 5;
    else if (record && record->killer_ref)
        defeat_kind = 2;
    else
        defeat_kind = 0;
    c.outcomes.defeated.push_back(unit);
    if (hostile_byte(u) & hostile_boss_bit) c.outcomes.boss_down = true;
    const bool valet = (ally_byte(u) & valet_bit) != 0 && !(ally_byte(u) & player_bit);
    if (valet) c.outcomes.valet_down = true;
    end_hug_so(c.order, u);
    remove_from_battle(c.system, u);
    if (!c.outcomes.settled_ids.insert(u.id).second) return true;
    // The player's fall and a valet's run no defeat results; a valet's darkness shows.
    if (ally_byte(u) & player_bit) return true;
    if (valet) {
        if (u.has_passive(passive_dark) && c.system) emit_show_dark_so(*c.system, c.order);
    } else {
        run_defeat_results_so(c.order, &c.user, u, &c.skill, defeat_kind);
    }
    return true;
}

void settle_defeats_after(outcome_context_t& c, const std::vector<fighter_t*>& targets)
{
    // The unit a collision record names: a target's, else one still in the battle.
    const auto unit_of = [&](std::uint32_t id) -> std::shared_ptr<unit::unit_t> {
        for (fighter_t* t : targets)
            if (t->unit && std::uint32_t(t->unit->id) == id) return t->unit;
        if (!c.system) return nullptr;
        const auto found = c.system->units.find(std::int32_t(id));
        return found == c.system->units.end() ? nullptr : found->second;
    };
    const auto collision = [&](const std::unique_ptr<act::collision_t>& record) {
        auto* knocked = dynamic_cast<collision_record_t*>(record.get());
        if (knocked) handle_fall(c, knocked->dead, knocked->defeat_kind, unit_of(knocked->unit_id), nullptr);
    };
    for (fighter_t* target : targets) {
        if (!target->unit) continue;
        const auto last =
            std::find_if(c.order.subjects.rbegin(), c.order.subjects.rend(),
                         [&](const act::subject_t& s) { return s.unit_id == act::unit_id_t(target->unit->id); });
        if (last == c.order.subjects.rend()) continue;
        handle_defeat(c, *last, target->unit, target);
        collision(last->detail);
        for (const act::pileup_t* link = last->next.get(); link; link = link->next.get()) {
            collision(link->detail);
            collision(link->own);
        }
    }
}

} // namespace halvex::battle::logic
