// The aiming of one accepted candidate skill: its plans filtered, scored and narrowed to the
// kind of target that suits the unit, then the action and its follow-up chain.
#include "battle/ai/aiming.h"

#include "base/log.h"
#include "battle/ai/candidates.h"
#include "battle/ai/effect_kind_tests.h"
#include "battle/info/records.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/passives/passive_predicates.h"
#include "battle/system/cell_search.h"
#include "battle/unit/world.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace halvex::battle::logic {

namespace {

constexpr std::uint8_t first_of_chain = 0x01, last_of_chain = 0x02;
constexpr std::int32_t passive_excluding_kinds = 121, passive_lacking = 116, passive_holding = 130;
// The floor type whose valets go for befriended units first.
constexpr std::uint32_t befriending_floor_type = 3;

bool keeps_empty(const info::skillinf_t& skill)
{
    return skill.flag(info::skillinf_t::keeps_empty_bit);
}

bool names_skill_in(const unit::unit_t& unit, std::int32_t passive_id, std::int32_t skill_id)
{
    return unit.has_passive_if(passive_id, passive::names_id_t{skill_id, 1});
}

bool plan_holds(const direction_plan_t& plan, const unit::unit_t* unit)
{
    return std::any_of(plan.targets.begin(), plan.targets.end(), [&](const unit_ptr& t) { return t.get() == unit; });
}

bool valets_befriend_first(const unit::unit_t& unit)
{
    return unit.world && unit.world->type_of_floor() == befriending_floor_type;
}

// How the aiming runs one use; run_action turns it into the executor's execution_t.
struct aimed_run_t {
    bool turned = false;                  // the user turned to act: `user_flag`
    const pre_rolls_t* rolls = nullptr;   // null: the executor makes them
    bool keep_empty = false;              // commits the use (`commit` 1)
    bool last_pass = false;               // asks for the detailed user snapshot (`details` 1)
    std::uint8_t chain = 0;               // `use_flags`: bit 0 first of the chain (announces the use), bit 1 the last
    unit_ptr partner{};                   // the hug partner: the use's only target group, its own cells
    std::shared_ptr<warping_t> warping{}; // empty: none
    // The filter modes of passives 116 and 130 as they stand: +1 applies the filter always, -1
    // never, 0 (the follow-ups) leaves it to the user's passive.
    std::int32_t sign_116 = 0, sign_130 = 0;
};

// The one place where the aiming's arguments become the executor's.
std::int32_t run_action(evaluation_context_t& context, use_t& use, aimed_run_t run)
{
    std::shared_ptr<target_group_t> preset;
    if (const unit_ptr& partner = run.partner)
        preset =
            std::make_shared<target_group_t>(target_group_t{partner->area(), rect_cells(partner->area()), {partner}});
    // The action gets an order slot of its own: the turn's record of the player's action stays
    // the player's, for the bogey and the follow-up passives that read it later in the turn.
    std::shared_ptr<act::action_t> order;
    return execute_action(context.orders, order, context.unit, use,
                          {.user_flag = run.turned,
                           .rolls = run.rolls,
                           .commit = run.keep_empty ? 1 : 0,
                           .details = run.last_pass ? 1 : 0,
                           .use_flags = &run.chain,
                           .preset_group = &preset,
                           .warping = &run.warping,
                           .filter116_mode = run.sign_116,
                           .filter130_mode = run.sign_130});
}

} // namespace

bool single_target_skill(const info::skillinf_t& skill)
{
    const std::int32_t area = skill.random_source_id();
    return area == 0 || area == target_id::each_unit || area == target_id::unit_on_aim;
}

candidate_aim_t::candidate_aim_t(evaluation_context_t& context, const info::skillinf_t& skill)
    : context_(context), skill_(skill), rows_(collect_effect_records(skill)),
      no_valet_(skill.flag2(info::skillinf_t::no_valet_bit)),
      no_player_(skill.flag2(info::skillinf_t::valet_spares_player_bit)), keep_empty_(keeps_empty(skill)),
      flag_116_(names_skill_in(context.unit, passive_lacking, skill.id())),
      flag_130_(names_skill_in(context.unit, passive_holding, skill.id())),
      candidate_{context.unit,
                 skill,
                 reach_record_t{context.unit.sight().range, context.unit.sight().blind},
                 context.any_side,
                 context.special,
                 context.blind,
                 !context.any_side && !context.blind && context.unit.has_passive(passive_excluding_kinds),
                 context.warping},
      filter_(candidate_),
      picker_(
          candidate_,
          [this](const unit_ptr& target, const info::skillinf_t& row) {
              target_record_t record{target};
              return effect_target_check(context_.unit, record, row, context_.caches[&row], nullptr) && record.hit;
          },
          [this](const std::vector<unit_ptr>& units) { return nearest(units); })
{
}

unit_ptr candidate_aim_t::nearest(const std::vector<unit_ptr>& units) const
{
    const unit::unit_t& unit = context_.unit;
    const std::int32_t direction = nearest_direction_ == -1 ? unit.dir : nearest_direction_;
    return nearest_preferred_target(
        units, [this](const unit::unit_t& u) { return filter_.target_acceptable_in_reach(u); }, unit.center(),
        direction, unit.area());
}

unit_ptr candidate_aim_t::chosen(std::int32_t direction) const
{
    const auto it = choices.find(direction);
    return it == choices.end() ? nullptr : it->second.lock();
}

bool candidate_aim_t::filter_plans()
{
    const std::int32_t facing = context_.unit.dir;
    if (context_.warp_active)
        std::erase_if(plans, [&](const direction_plan_t& p) { return p.direction != context_.warp_direction; });
    if (context_.blind) std::erase_if(plans, [&](const direction_plan_t& p) { return p.direction != facing; });
    if (plans.empty()) return false;
    effect_ = score_plans_by_effects(context_.unit, plans, rows_, context_.caches);
    if (effect_ && !keep_empty_) std::erase_if(plans, [](const direction_plan_t& p) { return p.count <= 0; });
    return !plans.empty();
}

bool candidate_aim_t::pick_plans()
{
    picker_.effect_check = effect_;
    choices.clear();
    const unit::unit_t& unit = context_.unit;
    const bool valet = is_valet(unit);
    direction_plans_t found;
    const auto unless_found = [&](bool when, auto&& finder) {
        if (found.empty() && when) found = finder();
    };
    const auto linked = [&] { return picker_.plans_hitting_linked(plans, choices); };
    const auto player = [&] { return picker_.plans_hitting_player(plans, choices); };
    const auto allies = [&] { return picker_.plans_hitting_allies(plans, choices); };
    const auto enemies = [&] { return picker_.plans_hitting_enemies(plans, choices); };
    if (valet && skill_.flag(info::skillinf_t::other_side_bit)) {
        unless_found(valets_befriend_first(unit), [&] { return picker_.plans_hitting_befriended(plans, choices); });
        unless_found(true, enemies);
        unless_found(context_.warp_active && skill_.flag(info::skillinf_t::plain_use_bit), [&] { return plans; });
        unless_found(skill_.flag(info::skillinf_t::own_side_bit), player);
        unless_found(skill_.flag(info::skillinf_t::own_side_bit) && !no_valet_, allies);
        plans = std::move(found);
    } else if (valet) {
        unless_found(true, linked);
        unless_found(!no_player_, player);
        unless_found(!no_valet_, allies);
        unless_found(true, enemies);
        if (!found.empty()) plans = std::move(found);
    } else if (skill_.flag(info::skillinf_t::other_side_bit)) {
        unless_found(true, linked);
        unless_found(true, player);
        unless_found(!no_valet_, allies);
        unless_found(true, enemies);
        if (!found.empty())
            plans = std::move(found);
        else if (!context_.special)
            plans.clear();
    } else {
        found = picker_.plans_hitting_others(plans, choices);
        if (!found.empty()) plans = std::move(found);
    }

    if (plans.size() > 1) {
        const auto hits = [](const direction_plan_t& p) { return p.targets.size(); };
        if (single_target_skill(skill_)) {
            if (std::any_of(plans.begin(), plans.end(), hits))
                std::erase_if(plans, [&](const direction_plan_t& p) { return hits(p) == 0; });
        } else {
            std::stable_sort(plans.begin(), plans.end(),
                             [&](const direction_plan_t& a, const direction_plan_t& b) { return hits(a) > hits(b); });
            const std::size_t most = hits(plans.front());
            std::erase_if(plans, [&](const direction_plan_t& p) { return hits(p) != most; });
        }
    }
    return !plans.empty();
}

void candidate_aim_t::choose_target(direction_plan_t& plan)
{
    const unit::unit_t& unit = context_.unit;
    if (hostile_byte(unit) && plan_holds(plan, &context_.player)) {
        // An enemy only singles the player out where its range must connect to him.
        if (!picker_.range_needs_connection()) return;
        choices[plan.direction] = context_.player.self();
    }
    const unit_ptr current = chosen(plan.direction);
    if (current && plan_holds(plan, current.get())) return;
    nearest_direction_ = plan.direction;
    const unit_ptr picked = picker_.exclusions.empty() ? picker_.pick_target(plan.targets)
                                                       : picker_.pick_target_except(plan.targets, picker_.exclusions);
    nearest_direction_ = -1;
    if (picked) choices[plan.direction] = picked;
}

std::int32_t candidate_aim_t::run()
{
    if (plans.empty()) return 0;
    // The use and its chain may move units or fell them.
    context_.roster_filled = false;
    unit::unit_t& unit = context_.unit;
    direction_plan_t& plan = plans.front();
    if (reaim) {
        if (const unit_ptr target = chosen(plan.direction)) {
            const auto from = unit.center(), to = target->center();
            plan.direction = direction_from_vector(to[0] - from[0], to[1] - from[1]);
            choices[plan.direction] = target;
        }
    }
    if (!context_.any_side && !no_valet_ && plan.targets.size() > 1) choose_target(plan);
    bool turned = false;
    if (plan.direction != -1 && plan.direction != unit.dir) {
        unit.dir = plan.direction;
        turned = true;
    }

    ai_t* ai = ai_of(unit);
    const info::skillinf_t* next = nullptr;
    if (skill_.flag2(info::skillinf_t::chains_bit)) {
        if (ai)
            next = follow_up_skill(skill_, *ai);
        else
            log_printf("aiming: unit %d has no AI record to choose the follow-up of skill %d\n", unit.id, skill_.id());
    }
    std::int32_t result = 0;
    {
        use_t use(&skill_, 0, std::weak_ptr<void>(chosen(plan.direction)));
        const std::uint8_t chain = first_of_chain | (next ? 0 : last_of_chain);
        result = run_action(context_, use,
                            {.turned = turned,
                             .keep_empty = keep_empty_,
                             .last_pass = context_.extra_pass,
                             .chain = chain,
                             .partner = hug_partner,
                             .warping = context_.warping,
                             .sign_116 = flag_116_ ? 1 : -1,
                             .sign_130 = flag_130_ ? 1 : -1});
    }
    if (result == 0) return 0;

    if (ai) {
        const bool befriended = is_befriended(unit);
        const bool forget = is_hug_skill(skill_) || skill_.flag1(info::skillinf_t::not_remembered_bit) ||
                            (!befriended && skill_.flag(info::skillinf_t::other_side_bit));
        ai->last_skill = forget ? 0 : skill_.id();
    }
    run_follow_ups(next);
    return result;
}

void candidate_aim_t::run_follow_ups(const info::skillinf_t* next)
{
    unit::unit_t& unit = context_.unit;
    ai_t* ai = ai_of(unit);
    // Two skills naming each other would chain for ever: a skill runs once per chain.
    std::set<std::int32_t> ran{skill_.id()};
    while (next && ai && unit.hp() >= 1.0) {
        const info::skillinf_t& current = *next;
        if (!ran.insert(current.id()).second) {
            log_printf("aiming: the follow-up chain of skill %d comes back to skill %d; it ends there\n", skill_.id(),
                       current.id());
            break;
        }
        next = follow_up_skill(current, *ai);
        use_t use(&current);
        const pre_rolls_t rolls = pre_action_rolls(unit, use);
        run_action(context_, use,
                   {.rolls = &rolls,
                    .keep_empty = keeps_empty(current),
                    .chain = std::uint8_t(next ? 0 : last_of_chain),
                    .partner = hug_partner});
    }
}

std::int32_t aim_and_run_candidate(evaluation_context_t& context, const info::skillinf_t& skill)
{
    if (!candidate_aim_t::may_make_plans(context, skill)) return 0;
    candidate_aim_t aim(context, skill);
    if (!aim.make_plans() || !aim.filter_plans() || !aim.pick_plans()) return 0;
    return aim.run();
}

} // namespace halvex::battle::logic
