// The candidate evaluation: the unit's skills narrowed, ordered at random and rolled; the first
// winner that passes its checks is aimed and run.
#include "battle/ai/evaluation.h"

#include "base/log.h"
#include "battle/ai/ai_state.h"
#include "battle/ai/candidates.h"
#include "battle/ai/movement_support.h"
#include "battle/ai/weighted_pick.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/system.h"
#include "battle/unit/player.h"

#include <climits>
#include <numeric>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t plain_range = 0x22000001;            // what an attack without a skill reaches
constexpr std::int32_t own_attack_range = 0x22FFFFFF;       // stands for the unit's attack range
constexpr std::uint8_t accept = 1, reject = 0;              // outcomes of the weighted use roll
constexpr std::uint32_t second_count_bit = 0x02;            // of an attack row's first value
constexpr std::int32_t first_repair = 2, second_repair = 4; // repair sub-kinds of passive 93

// Whether some live unit of the party register passes `test`.
template <class Test> bool any_live_member(system_t* battle, Test test)
{
    if (!battle) return false;
    return battle->party().walk_valets(
               [&](const std::shared_ptr<unit::unit_t>& u) { return u && u->has_hp() && test(*u); }) != nullptr;
}

std::int32_t effective_range(const info::skillinf_t& skill, const unit::unit_t& unit)
{
    const std::int32_t id = skill.range_id();
    return id == own_attack_range ? unit.attack_skill().action_id : id;
}

bool has_row_of_kind(const info::skillinf_t& skill, std::int32_t kind)
{
    for (const info::skillinf_t* row : collect_effect_records(skill))
        if (row && row->kind() == kind) return true;
    return false;
}

std::uint32_t battle_turn(const unit::unit_t& unit)
{
    return unit.world ? std::uint32_t(unit.world->enemy_turns()) : 0;
}

// The player's chain counts as empty while no party member stands joined to the player: the
// chain always holds the living player itself.
bool player_chain_empty(unit::unit_t& player)
{
    const auto* chained = dynamic_cast<const unit::has_unit_chain_t*>(&player);
    return !chained || chained->chain().units.size() <= 1;
}

// The margin around the unit within which something must stand before it uses skills: how
// far its skills reach. The list's builder leaves its summary unset.
std::int32_t approach_margin(const unit::unit_t& unit, const unit::skill_list_t& list)
{
    return skill_reach_extent(list.entries, unit);
}

// The approach gate: an enemy needs the party near; a valet needs a standing enemy near.
bool approach_allows(evaluation_context_t& c, std::int32_t margin)
{
    unit::unit_t& u = c.unit;
    system_t* battle = battle_of(u);
    const auto near = [&](const unit::unit_t& other) { return unit_within_reach(u, other, margin, false); };
    if (hostile_byte(u) != 0) return near(c.player) || any_live_member(battle, near);
    if (c.warp_active || !is_valet(u)) return true;
    if (!battle) return false;
    for (const auto& [id, other] : battle->units)
        if (other && hostile_byte(*other) != 0 && other->has_hp() && !counts_as_any_side(*other) && near(*other))
            return true;
    return false;
}

// The reach gate: an enemy with a skill beyond the plain reach needs the party within sight.
bool reach_allows(evaluation_context_t& c, const candidates_t& candidates)
{
    unit::unit_t& u = c.unit;
    const bool reaches_further = std::any_of(candidates.begin(), candidates.end(), [&](const candidate_t& k) {
        return k.skill && effective_range(*k.skill, u) != plain_range;
    });
    if (!reaches_further) return true;
    const std::int32_t area = movement::area_of(floor_of(u), u);
    const auto seen = [&](const unit::unit_t& other) { return units_in_reach(u, other, area, c.sight); };
    return seen(c.player) || any_live_member(battle_of(u), seen);
}

std::optional<std::uint8_t> rule_mode_of(const unit::unit_t& unit)
{
    const system_t* battle = battle_of(unit);
    return battle ? ai_state(*battle).rule_mode : std::nullopt;
}

// Passive 98 forces one of the unit's skills on the battle's first turn.
std::int32_t forced_skill(unit::unit_t& unit, const ai_t& ai, const candidates_t& candidates)
{
    if (battle_turn(unit) > 1 || !unit.has_passive(98)) return 0;
    xorshift64_t draws = ai.random_d;
    for (const auto& [record, count] : unit.collect_passives(98)) {
        const std::int32_t id = record->arg(0);
        if (id == 0 ||
            std::none_of(candidates.begin(), candidates.end(), [&](const candidate_t& k) { return k.id() == id; }))
            continue;
        if (chance64(draws, record->real(0))) return id;
    }
    return 0;
}

// The directions the aiming tries, in order.
std::vector<std::int32_t> direction_list(evaluation_context_t& c)
{
    if (c.warp_active) return {c.warp_direction};
    if (c.blind) return {c.unit.dir};
    std::vector<std::int32_t> d(8);
    std::iota(d.begin(), d.end(), 0);
    shuffle_from_second(d.begin(), d.end(), c.order_random);
    if (ally_byte(c.unit) != 0) swap_partition(d.begin(), d.end(), [&](std::int32_t x) { return x == c.unit.dir; });
    return d;
}

// Passive 93: how many times over the use rate counts, by the rows the skill has.
std::uint32_t use_count(const unit::unit_t& unit, const info::skillinf_t& skill)
{
    if (!unit.has_passive(93)) return 1;
    bool first = false, second = false;
    for (const info::skillinf_t* row : collect_effect_records(skill)) {
        if (!row) continue;
        if (row->kind() == skill_bits::attack_kind) {
            (std::uint32_t(row->param(0)) & second_count_bit ? second : first) = true;
        } else if (row->kind() == skill_bits::repair_kind) {
            if (row->param(2) == first_repair) first = true;
            if (row->param(2) == second_repair) second = true;
        }
        if (first && second) break;
    }
    if (!first && !second) return 1;
    std::uint32_t n = 1;
    bool applied = false;
    // A count of none raises nothing: read as unsigned it would make every roll pass.
    const auto raise = [&n](std::int32_t count) {
        if (count != param_none) n = std::max(n, std::uint32_t(count));
    };
    for (const auto& [record, times] : unit.collect_passives(93)) {
        if (record->arg(0) != 0 && !unit.holds_condition(record->arg(0))) continue;
        if (!applied) n = 0;
        applied = true;
        if (first) raise(record->arg(1));
        if (second) raise(record->arg(2));
    }
    return n;
}

// The chance that the candidate's use roll wins.
double use_chance(evaluation_context_t& c, const ai_t& ai, const candidate_t& k)
{
    unit::unit_t& u = c.unit;
    double p = double(k.entry.rate) / 100.0;
    if (u.has_passive(103))
        for (const auto& [record, count] : u.collect_passives(103))
            if (record->arg(0) == k.id()) p += double(float(count) * record->real(0));
    if (is_befriended(u) && battle_turn(u) <= 2 && u.passive_28_state() != 0 && ai.state != 0)
        p = std::min(p + 0.25, std::max(p, 0.75));
    if (has_active_hug_record(u) && k.skill->flag(info::skillinf_t::doubles_in_hug_bit)) p *= 2.0;
    return double(use_count(u, *k.skill)) * p;
}

bool roll_use(evaluation_context_t& c, ai_t& ai, double chance)
{
    if (is_befriended(c.unit) && chance > 0.0 && chance < 1.0) {
        if (!ai.streak_memory) ai.streak_memory = std::make_shared<streak_memory_t>();
        std::vector<outcome_weight_t> pairs{{chance, accept}, {1.0 - chance, reject}};
        return weighted_pick(*ai.streak_memory, c.use_random, pairs, reject) == accept;
    }
    return chance64(c.use_random, chance);
}

// The next candidate to roll, or the end of the list when none may be chosen.
candidates_t::iterator next_candidate(candidates_t& list, bool blind)
{
    const auto usable = [](const candidate_t& k, bool group) { return k.skill && group && !is_hug_skill(*k.skill); };
    if (blind)
        return std::find_if(list.begin(), list.end(), [&](const candidate_t& k) {
            return usable(k, k.skill && k.skill->flag(info::skillinf_t::other_side_bit)) &&
                   k.skill->kind() == skill_bits::attack_kind;
        });
    const auto priority = std::find_if(list.begin(), list.end(), [&](const candidate_t& k) {
        return usable(k, k.skill && k.skill->flag(info::skillinf_t::own_side_bit));
    });
    if (priority != list.end()) return priority;
    return std::find_if(list.begin(), list.end(), [&](const candidate_t& k) {
        return usable(k, k.skill && k.skill->flag(info::skillinf_t::other_side_bit));
    });
}

// The fallback: a hug skill of the ordinary group stands in without a roll.
candidates_t::iterator fallback_candidate(candidates_t& list)
{
    return std::find_if(list.begin(), list.end(), [](const candidate_t& k) {
        return k.skill && k.skill->flag(info::skillinf_t::other_side_bit) && is_hug_skill(*k.skill);
    });
}

// The placement record's skill test and the usability check, which a special unit skips.
bool passes_checks(evaluation_context_t& c, const candidate_t& k)
{
    if (!k.skill) return false;
    if (c.special) return true;
    return c.placement.allows(c.unit, *k.skill) && can_use_skill(c.unit, *k.skill) &&
           (!c.blind || k.skill->kind() == skill_bits::attack_kind);
}

// The candidate loop: choose, roll, veto, fall back, check and aim until an action runs.
std::int32_t candidate_loop(const aim_stage_t& aim, evaluation_context_t& c, ai_t& ai, candidates_t& list)
{
    while (!list.empty()) {
        auto chosen = next_candidate(list, c.blind);
        bool use_fallback = chosen == list.end();
        if (!use_fallback) {
            if (chosen->id() != c.forced_skill && !roll_use(c, ai, use_chance(c, ai, *chosen))) {
                list.erase(chosen);
                continue;
            }
            use_fallback = !c.blind && chosen->skill->flag2(info::skillinf_t::near_fallback_bit) &&
                           first_target_in_unit_reach(c.unit, 8, true, &c.sight, is_carried(c.unit)) != nullptr;
        }
        if (use_fallback) {
            chosen = fallback_candidate(list);
            if (chosen == list.end()) {
                list.clear();
                return 0;
            }
        }
        if (!passes_checks(c, *chosen)) {
            list.erase(chosen);
            continue;
        }
        const std::int32_t result = aim ? aim(c, *chosen->skill) : 0;
        if (result == 0) {
            list.erase(chosen);
            continue;
        }
        ai.random_c.discard(1);
        ai.random_d.discard(1);
        return result;
    }
    return 0;
}

} // namespace

std::int32_t evaluate_candidates_with(const aim_stage_t& aim, act::order_list_t& orders,
                                      std::shared_ptr<act::action_t>& player_action, unit::unit_t& unit,
                                      unit::unit_t& player, warpable_t& placement, const candidate_pass_t& how)
{
    const bool blind = how.blind;
    const std::int32_t minimum = how.minimum;
    ai_t* ai = ai_of(unit);
    if (!ai) {
        log_printf("candidate evaluation: unit %d has no AI record\n", unit.id);
        return 0;
    }
    // A unit weighing from a warp must be able to warp now.
    if (!placement.pass && !placement.can_warp(unit)) return 0;

    evaluation_context_t c{unit,
                           player,
                           orders,
                           player_action,
                           how.pass == 2,
                           placement,
                           placement.get_warping_if_enabled(),
                           placement.enabled,
                           placement.to.dir,
                           {unit.sight().range, blind},
                           blind,
                           unit.has_passive(26),
                           has_special_unit_flag(unit),
                           0,
                           {},
                           ai->random_c,
                           ai->random_d,
                           {},
                           {},
                           false};
    const bool befriended = is_befriended(unit);

    const unit::skill_list_t& skills = unit.skill_list();
    candidates_t list;
    list.reserve(skills.entries.size());
    for (const unit::skill_entry_t& e : skills.entries)
        list.push_back(make_candidate(e, 1));
    const std::int32_t margin = approach_margin(unit, skills);
    if (c.warp_active) keep_warp_usable(list);

    // Passive 123 swaps skills of the list for others.
    if (unit.has_passive(123)) {
        std::vector<substituted_entry_t> added;
        unit.has_passive_if(123, substitute_skills{rule_mode_of(unit), battle_of(unit), list, added});
        for (const substituted_entry_t& e : added)
            list.push_back(make_candidate(e.entry, e.flag));
    }

    // The forced skill, then the bars of passives 141, 117, 87 and 122 and the valets' rule.
    c.forced_skill = forced_skill(unit, *ai, list);
    if (befriended && unit.has_passive(141)) {
        std::set<std::int32_t> bars;
        unit.has_passive_if(141, passive::id_set_t{bars});
        ai->barring_active = true;
        erase_candidates_if(
            list, [&](const candidate_t& k) { return bars.contains(k.id()) && ai->barred_skills.contains(k.id()); });
    }
    filter_candidates_by_passives(unit, list);
    if (is_valet(unit) && !player_chain_empty(player))
        erase_candidates_if(
            list, [](const candidate_t& k) { return k.skill && has_row_of_kind(*k.skill, skill_bits::attack_kind); });

    if (!c.special && margin < INT_MAX && c.forced_skill == 0 && !approach_allows(c, margin)) return 0;
    if (hostile_byte(unit) != 0 && !befriended && !c.special && c.forced_skill == 0 && !reach_allows(c, list)) return 0;

    // The first selector skill becomes its alternatives.
    if (has_selector_flag(unit) && expand_first_selector(list)) {
        erase_candidates_if(list, [](const candidate_t& k) { return !k.skill; });
        if (c.warp_active) keep_warp_usable(list);
    }

    // The order: kept, reversed or shuffled, by the order generator's second word.
    switch (c.order_random.words[1] % 4) {
    case 0: break;
    case 2: std::reverse(list.begin(), list.end()); break;
    default: shuffle_from_second(list.begin(), list.end(), c.order_random); break;
    }

    // Sure skills first for befriended units, zero rates out, and no repeat of the last skill.
    if (befriended)
        swap_partition(list.begin(), list.end(), [](const candidate_t& k) {
            return k.entry.rate >= 100.0f && k.skill && !k.skill->flag(info::skillinf_t::plain_use_bit);
        });
    if (minimum != 2)
        erase_candidates_if(list, [](const candidate_t& k) {
            return !(k.entry.rate > 0.0f) && !(k.skill && k.skill->flag(info::skillinf_t::plain_use_bit));
        });
    if (list.size() >= std::size_t(std::max(minimum, 0)) && ai->last_skill != 0) {
        const std::int32_t last = ai->last_skill;
        erase_candidates_if(list, [last](const candidate_t& k) { return k.id() == last; });
        if (!befriended && chance64(c.order_random, 0.2)) ai->last_skill = 0;
    }

    c.directions = direction_list(c);
    return candidate_loop(aim, c, *ai, list);
}

std::int32_t evaluate_action_candidates(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                        unit::unit_t& unit, unit::unit_t& player, std::int32_t pass,
                                        warpable_t& placement, bool blind, std::int32_t minimum)
{
    return evaluate_candidates_with(aim_and_run_candidate, orders, player_action, unit, player, placement,
                                    {.pass = pass, .blind = blind, .minimum = minimum});
}

} // namespace halvex::battle::logic
