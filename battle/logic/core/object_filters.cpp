#include "battle/logic/core/object_filters.h"

#include "battle/act/actor_suborders.h"
#include "battle/act/log_makers.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/valet.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t zone_blocked_text = 127, trap_revealed_text = 158;
constexpr std::int32_t hazard_object = 1015, hazard_skill = 1015, attack_effect_kind = 2;
constexpr std::int32_t kind5 = 5;
constexpr std::int32_t first_item_kind = 6, last_item_kind = 11;
constexpr std::int32_t money_kind = 0x21000060, burnable_kind = 0x21000062;

std::int32_t object_kind_id(const unit::lower_t& object)
{
    return object.race ? object.race->type() : 0;
}

const unit::ltrap_t* trap_of(const unit::lower_t& object)
{
    return dynamic_cast<const unit::ltrap_t*>(&object);
}

} // namespace

bool landing_blocker_t::operator()(const unit::lower_t& object) const
{
    const std::int32_t kind = object_kind_id(object);
    return !(kind >= first_item_kind && kind <= last_item_kind && object.id == own_id);
}

bool kind5_trap_filter_t::operator()(const unit::lower_t& object) const
{
    return trap_of(object) && object_kind_id(object) == kind5;
}

bool known_trap_visitor_t::operator()(const unit::lower_t& object) const
{
    if (const unit::ltrap_t* trap = trap_of(object); trap && !trap->ext) pc.passed_traps.insert(trap->id);
    return false;
}

bool zone_blocker_line_t::operator()(const unit::lower_t& object) const
{
    log_line_t line(bt_text_plain(zone_blocked_text));
    lower_log_name(line, object);
    // The text holds a tag for each kind of object; the ones this object did not fill go.
    for (const int tag : {log_line_t::unit, log_line_t::item, log_line_t::trap})
        line.fill(tag, L"");
    act::add_show_log_4_copy(action, line.add_colour(L"[]").to_string());
    return true;
}

bool step_blocker_t::operator()(const unit::lower_t& object) const
{
    const unit::ltrap_t* trap = trap_of(object);
    return !(trap && trap->ext);
}

bool trap_damage_filter_t::operator()(const unit::lower_t& object) const
{
    if (!object.race || object.race->key() != hazard_object || !attack) return false;
    const info::skillinf_t* skill = find_skillinf_by_key(hazard_skill);
    if (!skill || skill->kind() != attack_effect_kind) return false;
    // The unit strikes itself with the object's skill, as a trap does.
    fighter_t target(unit.self());
    const attack_outcome_t outcome = attack(target, target, *skill, object.race);
    if (!outcome.hit) return false;
    hp -= outcome.dealt;
    return true;
}

bool trap_filter_t::operator()(const unit::lower_t& object) const
{
    return trap_of(object) != nullptr;
}

bool trap_reveal_visitor_t::operator()(unit::lower_t& object) const
{
    auto* trap = dynamic_cast<unit::ltrap_t*>(&object);
    if (!trap || !trap->ext) return false;
    trap->ext = false;
    auto ignite = std::make_unique<act::ignite_actor_t>();
    ignite->unit_id = act::unit_id_t(trap->id);
    ignite->flag = ignite->first = true;
    action.add_suborder(std::move(ignite));
    log_line_t line(bt_text_plain(trap_revealed_text));
    lower_log_name(line, *trap);
    act::add_show_log_8_copy(action, line.to_string());
    return false;
}

bool loot_filter_t::operator()(const data::item_t& item) const
{
    if (!item.info) return false;
    const bool money_only = thief && thief->steals_money_only();
    return !money_only || item.info->generic_id() == money_kind;
}

bool burnable_visitor_t::operator()(const data::item_t& item) const
{
    if (!item.info || item.info->generic_id() != burnable_kind || item.is_equipment() || item.count < 1) return false;
    burn_candidate_t& candidate = candidates[item.id];
    candidate.pieces += item.count;
    candidate.entries.push_back({double(item.count), &item});
    return false;
}

bool footer_identify_visitor_t::operator()(data::item_t& item) const
{
    const bool known = item.flags & data::item_t::name_known;
    const bool provisional = item.flags & data::item_t::name_hidden;
    const bool asked = item.id == 0 || (!known && (provisional || !item.info || !item.info->known_on_sight()));
    if (asked && test && test(item.id) && item.id != 0)
        item.flags = (item.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
    return false;
}

bool unit_after_step_t::operator()() const
{
    if (dynamic_cast<unit::valet_unit_t*>(&unit)) return valet_branch && valet_branch();
    if (dynamic_cast<unit::enemy_unit_t*>(&unit)) return enemy_branch && enemy_branch();
    return false;
}

} // namespace halvex::battle::logic
