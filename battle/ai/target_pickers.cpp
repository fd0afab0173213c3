// Plan finders and target choice of the aiming stage.
#include "battle/ai/target_pickers.h"

#include "base/log.h"
#include "battle/ai/movement_support.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/system/system.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

constexpr std::uint8_t valet_bit = 0x02;      // of the ally-side byte
constexpr std::uint8_t befriended_bit = 0x02; // of the enemy-side byte

bool party_alive(const unit::unit_t& actor)
{
    system_t* system = battle_of(actor);
    return system && system->party().has_member_in_chain(true);
}

// The unit at the other end of a hug link from `actor`.
unit_ptr other_end(const std::shared_ptr<unit::hug_t>& link, const unit::unit_t& actor)
{
    if (!link) return nullptr;
    unit_ptr carrier = link->carrier_unit(), carried = link->carried_unit();
    return carrier.get() == &actor ? carried : carrier;
}

bool holds(const direction_plan_t& plan, const unit::unit_t* unit)
{
    return std::any_of(plan.targets.begin(), plan.targets.end(), [&](const auto& t) { return t.get() == unit; });
}
} // namespace

target_picker_t::target_picker_t(const aim_candidate_t& candidate, row_effective_t row_effective,
                                 nearest_pick_t nearest)
    : c_(candidate), row_effective_(std::move(row_effective)), nearest_(std::move(nearest)),
      rows_(logic::collect_effect_records(candidate.skill))
{
}

unit_ptr target_picker_t::unless_excluded(const unit_ptr& unit) const
{
    return unit && is_excluded(*unit) ? nullptr : unit;
}

bool target_picker_t::effect_check_passes(const unit_ptr& target) const
{
    if (!effect_check) return true;
    if (!row_effective_ || !target) return false;
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const info::skillinf_t* row) { return row_effective_(target, *row); });
}

bool target_picker_t::range_needs_connection() const
{
    if (!needs_connection_) needs_connection_ = logic::range_needs_connection(c_.skill, c_.actor);
    return *needs_connection_;
}

unit_ptr target_picker_t::choose_among(const std::vector<unit_ptr>& candidates, bool prefer) const
{
    if (candidates.empty()) return nullptr;
    if (prefer && nearest_ && ((ally_byte(c_.actor) & valet_bit) || range_needs_connection())) {
        unit_ptr nearest = nearest_(candidates);
        if (nearest && nearest.get() != &c_.actor) return nearest;
    }
    logic::ai_t* ai = logic::ai_of(c_.actor);
    if (!ai) {
        log_printf("target choice: unit %d has no AI record to draw from\n", c_.actor.id);
        return nullptr;
    }
    return candidates[ai->random_b() % candidates.size()];
}

unit_ptr target_picker_t::pick_target(const std::vector<unit_ptr>& candidates) const
{
    if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();
    if (c_.any_side || c_.sight.flag) return choose_among(candidates, false);
    const std::int32_t family = unit_family(unit_info_id(c_.actor));
    std::vector<unit_ptr> strangers;
    for (const unit_ptr& u : candidates)
        if (u && unit_family(unit_info_id(*u)) != family) strangers.push_back(u);
    if (strangers.empty() || strangers.size() == candidates.size()) return choose_among(candidates, true);
    return strangers.size() == 1 ? strangers.front() : choose_among(strangers, true);
}

unit_ptr target_picker_t::pick_target_except(std::vector<unit_ptr> candidates, const exclusion_list_t& excluded) const
{
    if (!excluded.empty())
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const unit_ptr& u) { return excluded.contains(u.get()); }),
                         candidates.end());
    return pick_target(candidates);
}

direction_plans_t target_picker_t::plans_hitting(const direction_plans_t& plans, const unit_ptr& unit,
                                                 choice_map_t& choices) const
{
    choices.clear();
    direction_plans_t kept;
    if (!unit || !effect_check_passes(unit)) return kept;
    for (const direction_plan_t& plan : plans) {
        if (!holds(plan, unit.get())) continue;
        kept.push_back(plan);
        choices[plan.direction] = unit;
    }
    return kept;
}

direction_plans_t target_picker_t::plans_hitting_player(const direction_plans_t& plans, choice_map_t& choices) const
{
    const unit_ptr player = c_.actor.world ? c_.actor.world->player_unit() : nullptr;
    if (!player) {
        choices.clear();
        return {};
    }
    return plans_hitting(plans, player, choices);
}

std::vector<unit_ptr> target_picker_t::acceptable_targets(const direction_plan_t& plan, const side_test_t& side) const
{
    std::vector<unit_ptr> found;
    for (const unit_ptr& t : plan.targets)
        if (t && side(*t) && !is_excluded(*t) && effect_check_passes(t)) found.push_back(t);
    return found;
}

direction_plans_t target_picker_t::plans_hitting_befriended(const direction_plans_t& plans, choice_map_t& choices) const
{
    return plans_with_choice(
        plans, choices, [](const unit::unit_t& u) { return (hostile_byte(u) & befriended_bit) != 0; },
        [](std::vector<unit_ptr>& found) { return found.front(); });
}

direction_plans_t target_picker_t::plans_hitting_allies(const direction_plans_t& plans, choice_map_t& choices) const
{
    if (!party_alive(c_.actor)) {
        choices.clear();
        return {};
    }
    return plans_with_choice(
        plans, choices, [](const unit::unit_t& u) { return (ally_byte(u) & valet_bit) != 0; },
        [this](std::vector<unit_ptr>& found) {
            // Only the members as near to the actor as the first one found compete.
            const logic::area_t from = c_.actor.area();
            const std::int32_t distance = logic::area_chebyshev_distance(from, found.front()->area());
            found.erase(std::remove_if(found.begin() + 1, found.end(),
                                       [&](const unit_ptr& u) {
                                           return logic::area_chebyshev_distance(from, u->area()) != distance;
                                       }),
                        found.end());
            return pick_target(found);
        });
}

direction_plans_t target_picker_t::plans_hitting_linked(const direction_plans_t& plans, choice_map_t& choices) const
{
    choices.clear();
    direction_plans_t kept;
    for (const auto& link : {c_.actor.hug, c_.actor.hugged_in_link()}) {
        const unit_ptr partner = unless_excluded(other_end(link, c_.actor));
        if (!partner) continue;
        kept = plans_hitting(plans, partner, choices);
        if (!kept.empty()) break;
    }
    return kept;
}

direction_plans_t target_picker_t::plans_with_choice(const direction_plans_t& plans, choice_map_t& choices,
                                                     const side_test_t& side, const chooser_t& choose) const
{
    choices.clear();
    direction_plans_t kept;
    for (const direction_plan_t& plan : plans) {
        auto found = acceptable_targets(plan, side);
        if (found.empty()) continue;
        kept.push_back(plan);
        choices[plan.direction] = choose(found);
    }
    return kept;
}

direction_plans_t target_picker_t::plans_hitting_enemies(const direction_plans_t& plans, choice_map_t& choices) const
{
    return plans_with_choice(
        plans, choices, [](const unit::unit_t& u) { return hostile_byte(u) != 0; },
        [this](std::vector<unit_ptr>& found) { return pick_target(found); });
}

direction_plans_t target_picker_t::plans_hitting_others(const direction_plans_t& plans, choice_map_t& choices) const
{
    return plans_with_choice(
        plans, choices, [this](const unit::unit_t& u) { return &u != &c_.actor; },
        [this](std::vector<unit_ptr>& found) { return pick_target(found); });
}

} // namespace halvex::battle::logic
