// Target filter and skill tests of the aiming stage.
#include "battle/ai/target_filter.h"

#include "battle/ai/movement_support.h"
#include "battle/floor/floor.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/passives/passive_predicates_query.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/system/cell_search.h"
#include "battle/unit/npc.h"

namespace halvex::battle::logic {

namespace {

using info::skillinf_t;
constexpr std::int32_t repair_kind = 3, follow_up_kind = 50;
constexpr std::int32_t excluding_passive = 121;
constexpr std::int32_t repair_23 = 23;

// An id a row names: 0 and the unset parameter name nothing.
bool names_skill(std::int32_t id)
{
    return id != 0 && id != logic::param_none;
}

// The passive and situation gates both group tests share.
bool group_tests_apply(const aim_candidate_t& c)
{
    return !c.special && !c.keeps_facing && !c.any_side;
}
} // namespace

std::int32_t unit_family(std::int32_t info_id)
{
    return (info_id > 299 ? info_id - 200 : info_id) / 10;
}

std::int32_t unit_info_id(const unit::unit_t& unit)
{
    return unit.current_race ? unit.current_race->key() : 0;
}

bool target_filter_t::excluded_by_passive_121(const unit::unit_t& unit) const
{
    const std::int32_t id = c_.skill.id(), target = unit_info_id(unit);
    bool flag = false;
    c_.actor.has_passive_if(excluding_passive, logic::passive::target_value_t{id, target, flag});
    return flag;
}

bool target_filter_t::target_acceptable(const unit::unit_t& unit) const
{
    if (c_.skill.flag2(skillinf_t::no_valet_bit) && (ally_byte(unit) & 0x02)) return false;
    if (!c_.any_side) {
        if (!(ally_byte(c_.actor) & 0x02)) {
            if (logic::counts_as_any_side(unit)) return false;
        } else {
            if (c_.skill.flag2(skillinf_t::valet_spares_player_bit) && (ally_byte(unit) & 0x01)) return false;
            if (c_.warping && logic::counts_as_any_side(unit)) return false;
        }
    }
    return !(c_.passive_121 && excluded_by_passive_121(unit));
}

bool target_filter_t::target_acceptable_in_reach(const unit::unit_t& unit) const
{
    if (!target_acceptable(unit)) return false;
    return c_.sight.flag ||
           logic::units_in_reach(c_.actor, unit, movement::area_of(logic::floor_of(c_.actor), c_.actor), c_.sight);
}

bool target_filter_t::add_cells_of_excluded(const unit::unit_t* unit, logic::cell_list_t& cells) const
{
    if (!unit || !excluded_by_passive_121(*unit)) return false;
    const logic::cell_list_t own = logic::rect_cells(unit->area());
    cells.insert(cells.end(), own.begin(), own.end());
    return true;
}

bool not_in_direction(const unit_ptr& unit, std::array<float, 2> from, std::int32_t direction)
{
    if (!unit) return true;
    const auto to = unit->center();
    return logic::direction_from_vector(to[0] - from[0], to[1] - from[1]) != direction;
}

bool skill_has_ai_repair_23(const aim_candidate_t& c)
{
    if (!c.skill.flag(skillinf_t::own_side_bit) || c.skill.range_id() == logic::target_id::each_unit) return false;
    if (!group_tests_apply(c)) return false;
    for (const info::skillinf_t* row : logic::collect_effect_records(c.skill))
        if (row->kind() == repair_kind && row->param(1) == repair_23 && row->flag(skillinf_t::hit_test_bit))
            return true;
    return false;
}

condition_set_t skill_condition_set(const aim_candidate_t& c)
{
    condition_set_t out;
    if (!c.skill.flag(skillinf_t::other_side_bit) || c.skill.flag(skillinf_t::plain_use_bit) || !group_tests_apply(c))
        return out;
    auto* npc = dynamic_cast<unit::npc_unit_t*>(&c.actor);
    out.resist = npc ? npc->resist_passives() : nullptr;
    if (!out.resist || c.skill.kind() != info::skillinf_t::condition_effect) return out;
    for (const info::skillinf_t* row : logic::collect_effect_records(c.skill))
        if (row->flag(skillinf_t::hit_test_bit)) out.conditions.insert(row->param(0));
    return out;
}

bool range_needs_connection(const info::skillinf_t& skill, const unit::unit_t& actor)
{
    logic::range_request_t request;
    request.id =
        skill.range_id() == logic::target_id::own_attack ? logic::attack_range_request(actor).id : skill.range_id();
    const logic::rangeinf_t* record = logic::range_offsets(request, actor.size);
    return record && record->has(logic::rangeinf_t::connected_bit);
}

const info::skillinf_t* follow_up_skill(const info::skillinf_t& skill, logic::ai_t& ai)
{
    for (const info::skillinf_t* row : logic::collect_effect_records(skill)) {
        if (row->kind() != follow_up_kind) continue;
        const std::int32_t main_id = row->param(0), alternative_id = row->param(1);
        if (main_id == skill.id()) return nullptr;
        const info::skillinf_t* main = names_skill(main_id) ? find_skillinf_by_key(main_id) : nullptr;
        const info::skillinf_t* alternative =
            names_skill(alternative_id) ? find_skillinf_by_key(alternative_id) : nullptr;
        if (!alternative) return main;
        if (!main) return alternative;
        return xorshift64_chance(ai.random_c, 0.5) ? alternative : main;
    }
    return nullptr;
}

} // namespace halvex::battle::logic
