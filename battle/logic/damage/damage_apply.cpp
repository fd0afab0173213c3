#include "battle/logic/damage/damage_apply.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/counter.h"
#include "battle/logic/damage/damage.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t sleep_condition = 0x24000002;
constexpr std::int32_t disguised_condition = 0x24000019;
constexpr std::int32_t hug_condition = 0x24000007;

bool acts_at_once(const unit::unit_t& u)
{
    return current_info(u).fixed_hp();
}
bool exempt_unit(const unit::unit_t* u)
{
    return u && current_info(*u).inert();
}
bool shows_cues(const info::unitinf_t* info)
{
    return info && info->speaks_reactions();
}
std::int32_t side_column(const unit::unit_t& u)
{
    const std::uint8_t hostile = hostile_byte(u);
    return (hostile & 0x02) ? 2 : hostile ? 1 : 0;
}
// The percentage of HP left, truncated, for the pinch cue.
std::int64_t percent(double hp, double max_hp)
{
    const double v = hp * 100.0 / max_hp;
    if (std::isnan(v)) return 0;
    return std::int64_t(std::clamp(v, -1e15, 1e15));
}

act::text_t unit_number_line(std::int32_t text_id, const unit::unit_t& u, std::int32_t n)
{
    return log_line_t(bt_text_plain(text_id))
        .add_race_name(u.current_race ? u.current_race->key() : 0)
        .add_number(n)
        .add_colour(L"[]")
        .to_string();
}
std::int32_t magnitude(std::int32_t n)
{
    return n == INT32_MIN ? INT32_MAX : std::abs(n);
}

// chance -> tries, for entries of one passive.
using tries_t = std::map<double, unsigned>;
bool try_chances(const tries_t& tries)
{
    for (const auto& [chance, count] : tries)
        for (unsigned i = 0; i < count; ++i)
            if (stream_chance(stream_t::cure, chance)) return true;
    return false;
}

} // namespace

bool cure_on_damage(act::action_t& act, unit::unit_t& u, fighter_t* record, std::int32_t pass,
                    const attack_params_t& params)
{
    (void)pass;
    const std::int32_t column = side_column(u);
    std::map<std::int32_t, tries_t> cures;
    for (const auto& [entry, count] : u.collect_passives(55)) {
        const std::int32_t id = entry->arg(0);
        if (id == sleep_condition && (params.flags_c & attack_params_t::keeps_sleep)) continue;
        cures[id][double(entry->real(column))] += count;
    }
    const std::vector<std::int32_t> before = u.held_conditions();
    bool removed = false;
    for (const auto& [id, tries] : cures)
        if (u.holds_condition(id) && try_chances(tries)) removed |= u.remove_condition(id).changed;
    if (u.holds_condition(disguised_condition)) removed |= u.remove_condition(disguised_condition).changed;
    if (removed) {
        if (record) record->conditions_changed = true;
        make_unit_action_suborders_cb(act, u, before, u.held_conditions(), {});
    }
    const std::shared_ptr<unit::unit_t> partner = hug_partner(u);
    if (partner && partner->hp() >= 1.0 && partner->has_passive(73)) {
        tries_t tries;
        for (const auto& [entry, count] : partner->collect_passives(73))
            tries[double(entry->real(column))] += count;
        if (try_chances(tries)) {
            const std::vector<std::int32_t> partner_before = partner->held_conditions();
            if (partner->remove_condition(hug_condition).changed)
                make_unit_action_suborders_cb(act, *partner, partner_before, partner->held_conditions(), {});
        }
    }
    return removed;
}

void drain_tp_on_hit(action_t& attack, act::unit_t& shown, fighter_t& receiver, const passive_view_t& view,
                     double damage)
{
    if (!attack.user || !attack.user->unit || !receiver.unit || !attack.effect || !attack.act) return;
    const attack_params_t p(*attack.effect);
    if (!p.category_a(attack.user->unit.get()) || (attack.use && attack.use->flag_a) || !(damage > 0.0)) return;
    if (attack.user->unit == receiver.unit || !view.has(53) || receiver.unit->has_passive(142)) return;
    auto* player = dynamic_cast<unit::player_unit_t*>(receiver.unit.get());
    if (!player) return;
    std::int64_t s = 0;
    for (const auto& [entry, count] : view.entries(53))
        for (unsigned i = 0; i < count; ++i)
            if (stream_chance(stream_t::drain, double(entry->real(0)))) s += entry->arg(0);
    if (s <= 0) return;
    s = std::min<std::int64_t>(s, INT32_MAX);
    const std::int32_t old_tp = player->get_tp();
    const std::int32_t new_tp = std::int32_t(std::max<std::int64_t>(std::int64_t(old_tp) - s, INT32_MIN));
    player->set_tp(new_tp);
    bool saved = false;
    show_param_change(shown, receiver, param::tp, new_tp, -double(s), saved, old_tp);
    act::add_show_log_4_copy(*attack.act, unit_number_line(19, *player, std::int32_t(s)));
    if (!shows_cues(shown.info)) return;
    if (new_tp <= 0 && 0 < old_tp)
        shown.ids.push_back(cue::tp_empty);
    else if (0 < new_tp && ((new_tp <= 10 && 10 < old_tp) || (new_tp <= 20 && 20 < old_tp)))
        shown.ids.push_back(cue::tp_low);
}

void drain_hp_on_hit(action_t& attack, act::subject_t* subject, fighter_t& receiver, std::uint8_t shot_flag,
                     const passive_view_t& view, bool reduced, double damage)
{
    (void)subject;
    if (!attack.user || !attack.user->unit || !receiver.unit || !attack.effect || !attack.act) return;
    const attack_params_t p(*attack.effect);
    unit::unit_t& user = *attack.user->unit;
    if (!p.category_a(&user) || (attack.use && attack.use->flag_a) || user.hp() < 1.0) return;
    if (exempt_unit(receiver.unit.get()) || !(damage > 0.0) || &user == receiver.unit.get() || !view.has(19)) return;
    std::uint32_t& state = stream_state(stream_t::drain); // marks the run record changed
    if (!p.shot()) state = xorshift32_t::step(state);
    const std::int32_t column = (((receiver.unit->flags >> 8) & 0x04) != 0) ? 2 : receiver.side;
    double drained = 0.0;
    for (const auto& [entry, count] : view.entries(19)) {
        if (entry->arg(0) != 0 && !shot_flag) continue;
        for (unsigned i = 0; i < count; ++i) {
            double x = double(entry->real(std::clamp(column, 0, 2)));
            if (reduced) x = entry->arg(2) * x / 100.0;
            if (x >= 1.0 || (x > 0.0 && stream_canonical(stream_t::drain) < x))
                drained += entry->arg(1) * damage / 100.0;
        }
    }
    if (!(drained > 0.0)) return;
    drained = std::max(std::floor(drained), 1.0);
    const double old_hp = attack.user->hp_clamped();
    attack.user->set_hp(old_hp + drained);
    show_hp_change(attack.act->user, *attack.user, old_hp, attack.user->hp_clamped(), drained);
    const double shown_number = std::min(drained, 2147483647.0);
    act::add_show_log_4_copy(*attack.act, unit_number_line(26, user, std::int32_t(shown_number)));
}

void split_on_damage(action_t& attack, fighter_t& receiver, double damage)
{
    if (!(damage > 0.0) || !attack.effect || !receiver.unit) return;
    const attack_params_t p(*attack.effect);
    unit::unit_t& u = *receiver.unit;
    if (!(p.flags_a & attack_params_t::cat_a) || u.hp() < 1.0 || !u.has_passive(49) || special_unit(u)) return;
    const double ratio = std::max(receiver.hp_clamped() / receiver.max_hp, 0.0);
    for (const auto& [entry, count] : u.collect_passives(49)) {
        const info::unitinf_t* kind = entry->arg(0) ? info_table_find(entry->arg(0)) : nullptr;
        if (!(double(entry->real(0)) > ratio) || !kind) continue;
        if (!receiver.division_record) receiver.division_record = std::make_unique<split_units_t>();
        receiver.division_record->kinds.push_back(kind);
        receiver.division_record->kinds.push_back(kind);
        receiver.division_record->ratio = ratio / double(entry->real(0));
        receiver.division_record->entry = entry;
        return;
    }
}

void metamorphose_on_damage(action_t& attack, fighter_t& receiver, double damage)
{
    if (!(damage > 0.0) || !attack.user || !attack.user->unit || !receiver.unit) return;
    unit::unit_t& u = *receiver.unit;
    if (!(ally_byte(*attack.user->unit) & 0x01) || u.hp() < 1.0 || !u.has_passive(48)) return;
    ai_t* ai = ai_of(u);
    if (!ai) return;
    const std::int32_t h = ai->merge_count;
    for (const auto& [entry, count] : u.collect_passives(48)) {
        const std::int32_t t = entry->arg(3);
        if (h < t) continue;
        const double v0 = double(entry->real(0)), v1 = double(entry->real(1)), v2 = double(entry->real(2));
        const double factor = v0 == double(t) ? 1.0 : (double(h) - t) / (v0 - t);
        const double chance = v1 == v2 ? v1 : v1 + (v2 - v1) * factor;
        if (!stream_chance(stream_t::transformation, chance)) continue;
        auto request = std::make_unique<split_units_t>();
        for (int k = 0; k < 3; ++k)
            if (entry->arg(k) != 0)
                if (const info::unitinf_t* kind = info_table_find(entry->arg(k))) request->kinds.push_back(kind);
        if (request->kinds.empty()) continue;
        if (!receiver.split_record)
            receiver.split_record = std::move(request);
        else
            receiver.split_record->kinds.insert(receiver.split_record->kinds.end(), request->kinds.begin(),
                                                request->kinds.end());
        ai->merge_count = 0;
        return;
    }
}

bool apply_damage(action_t& attack, act::unit_t& shown, fighter_t& receiver, fighter_t& causer, passive_view_t& view,
                  const damage_hit_t& hit)
{
    if (!receiver.unit || !causer.unit || !attack.act || !attack.effect) return false;
    unit::unit_t& rv = *receiver.unit;
    unit::unit_t& c = *causer.unit;
    act::action_t& act = *attack.act;
    const attack_params_t p(*attack.effect);
    const double damage = hit.damage;

    // 1. and 2. The receiver's HP, held at 1 for a unit that acts at once.
    receiver.dealt += damage;
    double hp_after = hit.hp_before - damage;
    bool survived = false;
    if (acts_at_once(rv) && hp_after < 1.0) {
        if (&c == &rv) {
            shown.defeat_mark = 1;
            return true;
        }
        hp_after = 1.0;
        survived = true;
        if (auto* system = battle_of(rv)) {
            if (!logic::logic_state(*system).immediate_queue)
                logic::logic_state(*system).immediate_queue = std::make_unique<std::deque<std::int32_t>>();
            logic::logic_state(*system).immediate_queue->push_back(rv.id);
        }
        if (ai_t* ai = ai_of(rv)) {
            if (const ai_t* from = ai_of(c)) {
                const std::int32_t v = std::int32_t(std::max<std::int64_t>(std::int64_t(from->rank) + 1, 1));
                ai->rank = ai->rank == 0 ? v : std::min(ai->rank, v);
            } else {
                ai->rank = 1;
            }
        }
    }

    // 3. The change and its display.
    set_param_value(param::hp, receiver, hp_after);
    show_param_change(shown, receiver, param::hp, hp_after, -damage, survived, hit.hp_before);

    // 4. Who hurt a non-player unit.
    if (damage > 0.0)
        if (ai_t* ai = ai_of(rv)) ai->attack_bits |= std::uint32_t(c.flags);

    // 5. The repel announcement, once per causer in a use.
    if (hit.reflected && act.repel_map.try_emplace(act::unit_id_t(c.id), c.area()).second) {
        const bt_text_t name = bt_text_get(1, p.skill_id);
        log_line_t line(bt_text_plain(name.empty() ? 249 : 248));
        if (!name.empty()) line.add_skill(p.skill_id);
        line.add_race_name(c.current_race ? c.current_race->key() : 0);
        act::add_show_log_3_copy(act, line.to_string());
    }

    // 6. The damage lines.
    if (shown.hp_ex && !(exempt_unit(&c) && exempt_unit(&rv))) {
        if (hit.death)
            act::add_show_log_4_copy(act, log_line_t(bt_text_plain(21)).to_string());
        else if (hit.critical)
            act::add_show_log_4_copy(act, log_line_t(bt_text_plain(22)).to_string());
        const std::int32_t n = shown.hp_ex->shown();
        auto flag = std::make_shared<bool>(false);
        if (receiver.damage_log_flag) *receiver.damage_log_flag = true; // the older line is superseded
        receiver.damage_log_flag = flag;
        act.add_suborder(std::make_unique<act::show_log_t<4>>(unit_number_line(n > 0 ? 26 : 23, rv, magnitude(n)),
                                                              std::weak_ptr<void>(flag)));
    }

    // 7. Lines the formula left for this receiver.
    for (const act::text_t& text : receiver.pending_logs)
        act::add_show_log_4_copy(act, text);
    receiver.pending_logs.clear();

    // 8. Cues.
    if (damage > 0.0 && shows_cues(shown.info) && !p.quiet_cues) {
        receiver.affected = true;
        if (act.use_flags & 0x01) shown.ids.push_back(cue::damaged);
        if (rv.hp() < 1.0)
            shown.ids.push_back(cue::killed_by_own_side + (((ally_byte(c) == 0) != (ally_byte(rv) == 0)) ? 1 : 0));
        else if (receiver.max_hp > 0.0 && percent(hp_after, receiver.max_hp) <= 20 &&
                 20 < percent(hit.hp_before, receiver.max_hp))
            shown.ids.push_back(cue::pinch);
    }

    // 9. and 10. Cures, drains and the counter.
    cure_on_damage(act, rv, &receiver, 0, p);
    if (!(p.flags_b & attack_params_t::joint_strike)) {
        drain_tp_on_hit(attack, shown, receiver, view, damage);
        auto* subject = dynamic_cast<act::subject_t*>(&shown);
        if (subject) counter_attack(attack, *subject, receiver, hit.shot_flag, damage);
        drain_hp_on_hit(attack, subject, receiver, hit.shot_flag, view, hit.reduced, damage);
    }

    // 11. A kind to turn into at low HP.
    if (damage > 0.0 && rv.hp() >= 1.0 && rv.has_passive(81)) {
        const double ratio = receiver.hp_clamped() / receiver.max_hp;
        for (const auto& [entry, count] : rv.collect_passives(81)) {
            if (!(double(entry->real(0)) >= ratio)) continue;
            receiver.transform_into = entry->arg(0) ? info_table_find(entry->arg(0)) : nullptr;
            if (receiver.transform_into) break;
        }
    }

    // 12.
    split_on_damage(attack, receiver, damage);
    metamorphose_on_damage(attack, receiver, damage);
    return true;
}

} // namespace halvex::battle::logic
