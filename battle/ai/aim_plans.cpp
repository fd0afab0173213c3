// The direction plans of one candidate skill: the target groups of each direction with the
// units the skill must not or need not hit struck out, one plan per direction.
#include "battle/ai/aiming.h"
#include "battle/ai/candidates.h"
#include "battle/ai/group_edits.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/random_source.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/passives/passive_predicates.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t self_chance_passive = 99;

bool on_other_sides(const unit::unit_t& a, const unit::unit_t& b)
{
    return (ally_byte(a) && hostile_byte(b)) || (hostile_byte(a) && ally_byte(b));
}

// A unit neither in a hug link nor holding an active hug record.
bool is_free(const unit::unit_t& u)
{
    return !u.hug && !u.hugged_in_link();
}

std::int32_t direction_between(const unit::unit_t& from, const unit::unit_t& to)
{
    const auto a = from.center(), b = to.center();
    return direction_from_vector(b[0] - a[0], b[1] - a[1]);
}

template <class Pred> bool any_unit(const group_list_t& groups, Pred&& pred)
{
    return std::any_of(groups.begin(), groups.end(), [&](const target_group_t& g) {
        return std::any_of(g.units.begin(), g.units.end(), [&](const unit_ptr& u) { return u && pred(*u); });
    });
}

// Id → rectangle of the units of the groups that `pred` picks, for `forget_units_in_groups`.
template <class Pred> unit_rects_t rects_of(const group_list_t& groups, Pred&& pred)
{
    unit_rects_t out;
    for (const target_group_t& g : groups)
        for (const unit_ptr& u : g.units)
            if (u && pred(*u)) out.emplace(u->id, u->area());
    return out;
}

// A blind unit only knows what lies exactly in the direction it faces.
void cut_to_direction(group_list_t& groups, const unit::unit_t& unit, std::int32_t direction)
{
    const auto from = unit.center();
    for (target_group_t& g : groups) {
        std::erase_if(g.cells, [&](const stratum::grid_point_t& c) {
            return direction_from_vector(float(c.x) - from[0], float(c.z) - from[1]) != direction;
        });
        std::erase_if(g.units, [&](const unit_ptr& u) { return not_in_direction(u, from, direction); });
    }
}

void strike_out_passive_121(group_list_t& groups, const target_filter_t& filter)
{
    cell_list_t cells;
    for (target_group_t& g : groups)
        std::erase_if(g.units, [&](const unit_ptr& u) { return filter.add_cells_of_excluded(u.get(), cells); });
    if (cells.empty()) return;
    sort_cells(cells);
    for (target_group_t& g : groups)
        std::erase_if(g.cells, [&](const stratum::grid_point_t& c) { return has_cell(cells, c); });
}

// The smallest rate[0] of the unit's passive-99 records of the skill.
std::optional<float> self_only_chance(const unit::unit_t& unit, std::int32_t skill_id)
{
    std::optional<float> least;
    unit.has_passive_if(self_chance_passive, [&](const info::passiveinf_t& p) {
        const float rate = p.real(0);
        if (p.arg(0) == skill_id && !std::isnan(rate) && (!least || rate < *least)) least = rate;
        return false;
    });
    return least;
}

// Whether passive 99's chance keeps the skill to its user alone in one direction: a draw from
// `random` for a chance between 0 and 1.
bool self_only_drawn(const unit::unit_t& unit, const info::skillinf_t& skill, xorshift64_t& random)
{
    const std::optional<float> chance = self_only_chance(unit, skill.id());
    return chance && xorshift64_chance(random, *chance);
}

void fill_roster(evaluation_context_t& context)
{
    if (context.roster_filled) return;
    context.roster.fill(battle_of(context.unit));
    context.roster_filled = true;
}

void keep_only(group_list_t& groups, const unit::unit_t& unit)
{
    const area_t own = unit.area();
    for (target_group_t& g : groups) {
        std::erase_if(g.cells, [&](const stratum::grid_point_t& c) {
            return c.x < own[0] || c.x >= own[2] || c.z < own[1] || c.z >= own[3];
        });
        std::erase_if(g.units, [&](const unit_ptr& u) { return u.get() != &unit; });
    }
}

// Every condition of the set is completely resisted by the unit, as the actor's family record
// knows it.
bool resists_all(const condition_set_t& set, const unit::unit_t& u)
{
    const auto* sets = set.resist->get(unit_info_id(u));
    if (!sets) return false;
    const std::size_t side = std::size_t(passive::rate_index(u));
    return std::all_of(set.conditions.begin(), set.conditions.end(), [&](std::int32_t c) {
        return sets->resist3[side].contains(c) || sets->resist5[side].contains(c);
    });
}

// A group of one unit stands or falls with it; in a larger group only the units standing on
// its cells count, and the group falls when they all fail.
bool group_fails(const target_group_t& g, const target_filter_t& filter)
{
    if (g.units.empty()) return false;
    if (g.units.size() == 1) return !g.units.front() || !filter.target_acceptable_in_reach(*g.units.front());
    bool passed = false, failed = false;
    for (const unit_ptr& u : g.units) {
        if (!u) continue;
        const cell_list_t own = rect_cells(u->area());
        if (std::none_of(own.begin(), own.end(), [&](const auto& c) { return has_cell(g.cells, c); })) continue;
        (filter.target_acceptable_in_reach(*u) ? passed : failed) = true;
    }
    return !passed && failed;
}

std::vector<unit_ptr> united_units(const group_list_t& groups)
{
    std::vector<unit_ptr> out;
    for (const target_group_t& g : groups)
        for (const unit_ptr& u : g.units)
            if (u && std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    return out;
}

} // namespace

std::int32_t aiming_area_id(const info::skillinf_t& skill)
{
    const std::int32_t id = skill.random_source_id();
    if (id == 0 || id == target_id::random_cell || id == target_id::random_unit_cell) return target_id::whole_floor;
    return id;
}

bool candidate_aim_t::may_make_plans(evaluation_context_t& context, const info::skillinf_t& skill)
{
    if (!context.any_side && is_hug_skill(skill) && logic::hug_partner(context.unit)) return true;
    fill_roster(context);
    if (ai_targets_may_exist(skill, random_source_t(aiming_area_id(skill)), context.unit, context.directions,
                             skill.flag(info::skillinf_t::keeps_empty_bit), context.any_side, &context.roster))
        return true;
    // Each direction's group holds no unit and makes no plan: of its steps only the draw of the
    // self-only chance is left.
    if (!skill.flag2(info::skillinf_t::spares_user_bit) && skill.flag2(info::skillinf_t::self_chance_bit))
        for (std::size_t n = 0; n < context.directions.size(); ++n)
            self_only_drawn(context.unit, skill, context.order_random);
    return false;
}

bool candidate_aim_t::make_plans()
{
    plans.clear();
    reaim = false;
    hug_partner.reset();
    if (add_hug_plan()) return true;
    fill_roster(context_);
    may_find_units_ =
        ai_targets_may_exist(skill_, random_source_t(aiming_area_id(skill_)), context_.unit, context_.directions,
                             keep_empty_, context_.any_side, &context_.roster, &reach_memo_);
    bool stop = false;
    for (const std::int32_t d : context_.directions) {
        add_direction_plan(d, stop);
        if (stop) break;
    }
    return !plans.empty();
}

bool candidate_aim_t::add_hug_plan()
{
    unit::unit_t& unit = context_.unit;
    if (context_.any_side || !is_hug_skill(skill_)) return false;
    const unit_ptr partner = logic::hug_partner(unit);
    if (!partner || !filter_.target_acceptable(*partner) || !on_other_sides(unit, *partner)) return false;
    std::int32_t d = partner->area() != unit.area() ? direction_between(unit, *partner) : -1;
    if (d == -1) d = unit.dir;
    if (context_.blind && d != unit.dir) return false;
    plans.push_back({d, 0, {partner}});
    hug_partner = partner;
    return true;
}

void candidate_aim_t::add_direction_plan(std::int32_t d, bool& stop)
{
    unit::unit_t& unit = context_.unit;
    // A query that surely finds no unit answers a group without units, which makes no plan:
    // it is left out, the steps below (and their draws) still taken.
    skill_targets_t found;
    if (may_find_units_)
        found = skill_targets_for_ai(skill_, random_source_t(aiming_area_id(skill_)), unit, d, keep_empty_,
                                     context_.any_side, nullptr, &context_.roster, &reach_memo_);
    group_list_t groups = std::move(found.groups);

    if (context_.blind) cut_to_direction(groups, unit, d);
    if (no_player_ && is_valet(unit)) forget_unit_in_groups(groups, context_.player.id, context_.player.area());
    if (candidate_.passive_121) strike_out_passive_121(groups, filter_);
    if (skill_.flag2(info::skillinf_t::spares_user_bit)) {
        if (any_unit(groups, [&](const unit::unit_t& u) { return &u != &unit; }))
            forget_unit_in_groups(groups, unit.id, unit.area());
    } else if (skill_.flag2(info::skillinf_t::self_chance_bit)) {
        if (self_only_drawn(unit, skill_, context_.order_random) &&
            any_unit(groups, [&](const unit::unit_t& u) { return &u == &unit; }))
            keep_only(groups, unit);
    }
    if (skill_.flag(info::skillinf_t::needs_free_bit))
        for (target_group_t& g : groups)
            if (std::none_of(g.units.begin(), g.units.end(), [](const unit_ptr& u) { return u && is_free(*u); })) {
                g.units.clear();
                g.cells.clear();
            }
    if (!context_.special) {
        if (!group_tests_)
            group_tests_ = group_tests_t{skill_has_ai_repair_23(candidate_), skill_condition_set(candidate_)};
        if (group_tests_->repair_23)
            forget_units_in_groups(groups,
                                   rects_of(groups, [](const unit::unit_t& u) { return u.hp() >= u.max_hp(); }));
        if (const condition_set_t& set = group_tests_->conditions; set.resist && !set.conditions.empty())
            forget_units_in_groups(groups,
                                   rects_of(groups, [&](const unit::unit_t& u) { return resists_all(set, u); }));
        if (flag_116_) drop_units_by_passive(groups, unit, 116, skill_.id(), false);
        if (flag_130_) drop_units_by_passive(groups, unit, 130, skill_.id(), true);
        std::erase_if(groups, [&](const target_group_t& g) { return group_fails(g, filter_); });
    }

    if (!groups.empty()) {
        std::vector<unit_ptr> targets = united_units(groups);
        if (!targets.empty() || keep_empty_) plans.push_back({d, 0, std::move(targets)});
    }
    if (found.any_direction && !plans.empty()) {
        plans.back().direction = unit.dir;
        reaim = true;
        stop = true;
    }
}

} // namespace halvex::battle::logic
