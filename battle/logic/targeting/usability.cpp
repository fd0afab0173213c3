#include "battle/logic/targeting/usability.h"

#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/info/record_lookups.h"
#include "battle/info/record_predicates.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace halvex::battle::logic {
namespace {

constexpr std::int32_t restriction_passive = 25, swap_passive = 40, sealing_passive = 54;
constexpr std::int32_t bound_condition = 0x24000004, slowed_condition = 0x24000002;
constexpr std::int32_t any_mp = 127;
// A range id that asks for a living valet through the valet query.
constexpr std::int32_t valet_query_range = 0x220000FC;
constexpr std::int32_t needs_valets_kind = 71, summon_kind = 75;
constexpr std::int32_t sub_effect_bit = info::skillinf_t::sub_effect_bit;
constexpr std::uint32_t mp_waived_bit = 0x02; // of the battle's setting flags

// Bits of the kind-25 restriction word: plain uses, chanted uses, restricted uses, hostile rows
// and kind-1 rows forbidden.
constexpr std::uint32_t plain_forbidden = 0x08, chant_forbidden = 0x10, restricted_forbidden = 0x20,
                        hostile_forbidden = 0x80, kind1_forbidden = 0x100;
// Bits 9, 10 and 11 forbid items of these reference ids.
constexpr std::int32_t item_references[3] = {0x21000060, 0x21000061, 0x21000063};

using info::skillinf_t;

bool joined_in_hug(const unit::unit_t& unit)
{
    return unit.hug || unit.hugged_in_link();
}

std::uint32_t restriction_word(const unit::unit_t& unit)
{
    std::uint32_t word = 0;
    unit.has_passive_if(restriction_passive, passive::restriction_word_t{word});
    return word;
}

// Whether some kind-25 bit of the mask survives the unit's records.
bool permission_left(const unit::unit_t& unit, bool with_acting)
{
    std::uint8_t mask[2];
    passive::skill_permission_t::start(mask, with_acting);
    unit.has_passive_if(restriction_passive, passive::skill_permission_t{mask, with_acting});
    return passive::skill_permission_t::allows(mask);
}

// An item the record names, of types 6 to 10, with a reference id the word forbids.
bool forbidden_item(std::uint32_t word, const info::skillinf_t& record)
{
    if (!record.flag(skillinf_t::item_use_bit) || !(word & 0xE00)) return false;
    const info::unitinf_t* item = info_table_find(record.id());
    if (!item || item->type() < 6 || item->type() > 10) return false;
    for (int k = 0; k < 3; ++k)
        if ((word >> (9 + k)) & 1u && item->generic_id() == item_references[k]) return true;
    return false;
}

bool restriction_forbids(std::uint32_t word, const info::skillinf_t& record)
{
    if ((word & plain_forbidden) && record.flag(skillinf_t::plain_use_bit)) return true;
    if ((word & chant_forbidden) && record.flag(skillinf_t::chant_bit)) return true;
    if ((word & restricted_forbidden) && record.flag(skillinf_t::restricted_bit)) return true;
    if (forbidden_item(word, record)) return true;
    if ((word & hostile_forbidden) && info::effect_is_hostile(record)) return true;
    return (word & kind1_forbidden) && record.kind() == 1;
}

// Every record of the record's skill: its own rows and its sub-effect rows.
template <class Visit> bool any_row_of(const info::skillinf_t& record, Visit&& visit)
{
    const std::int32_t id = record.id() & ~sub_effect_bit;
    for (const std::int32_t key : {id, id | sub_effect_bit}) {
        const auto [first, last] = info::skill_table().equal_range(key);
        for (const info::skillinf_t* row = first; row != last; ++row)
            if (visit(*row)) return true;
    }
    return false;
}

// Valets of the party that could be called: not flagged in their level record and not on the
// floor (alive or not). Valets of one family count once when their kind says so.
std::int32_t available_valets(system_t& system)
{
    std::set<std::pair<bool, std::int32_t>> counted;
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded()) {
        if (record.info_flag != 0 || system.party().has_member(id, false)) continue;
        const info::unitinf_t* info = info_table_find(id);
        const bool family = info && (info->flags74() & info::unitinf_t::spoofer_bit);
        // Round down to a multiple of 10 for negative ids too.
        const std::int32_t key = family ? id - (id % 10 + 10) % 10 : id;
        counted.insert({family, key});
    }
    return std::int32_t(counted.size());
}

bool valets_allow(system_t& system, const info::skillinf_t& record)
{
    const bool valet_ready = record.range_id() == valet_query_range ? !system.party().party_members(true).empty()
                                                                    : system.party().has_member_in_chain(true);
    if (!valet_ready) return false;
    const bool summons = any_row_of(record, [](const info::skillinf_t& r) { return r.kind() == summon_kind; });
    if (!summons) return true;
    bool found = false, matched = false;
    find_dp_partner(system, record.id(), found, matched);
    return !found || matched;
}

bool gauge_allows(bool skip, system_t& system, const info::skillinf_t& record)
{
    const double cap = double(system.unlocked_skill_list().largest_group);
    const double gauge = std::min(double(data::party_record()->ensure_decoded().gauge), cap);
    if (!(gauge >= double(std::int16_t(record.gauge_cost())))) return false;
    if (skip) return true;
    if (any_valet_with_condition(system)) return false;
    const std::int32_t available = available_valets(system);
    return !any_row_of(record, [available](const info::skillinf_t& r) {
        return r.kind() == needs_valets_kind && available < r.param(0);
    });
}

} // namespace

bool is_skill_locked(const unit::unit_t& unit)
{
    const bool lifted = unit.race && unit.race->fixed_hp();
    return (current_info(unit).inert() && !lifted) || unit.holds_special_condition();
}

std::int32_t skill_block_reason(const unit::unit_t& unit)
{
    if (is_skill_locked(unit)) return block_reason::locked;
    const system_t* system = battle_of(unit);
    if (hostile_byte(unit) != 0 && system && system->field_effects.stop_the_world) return block_reason::stopped;
    if (!unit.has_passive(sealing_passive)) return block_reason::none;
    const bool bound = unit.holds_condition(bound_condition), slowed = unit.holds_condition(slowed_condition);
    if (bound && slowed) return block_reason::sealed_both;
    if (bound) return block_reason::sealed_bound;
    if (slowed) return block_reason::sealed_slowed;
    return block_reason::sealed;
}

std::int32_t act_block_reason(const unit::unit_t& unit)
{
    if (const std::int32_t reason = skill_block_reason(unit)) return reason;
    if (!unit.has_passive(restriction_passive)) return block_reason::none;
    return permission_left(unit, true) ? block_reason::none : block_reason::stopped;
}

bool may_act(const unit::unit_t& unit)
{
    if (counts_as_any_side(unit) || skill_block_reason(unit) != block_reason::none) return false;
    if (unit.has_passive_if(restriction_passive, passive::forbids_acting_t{})) return false;
    return !joined_in_hug(unit);
}

bool skills_usable(const unit::unit_t& unit)
{
    if (skill_block_reason(unit) != block_reason::none) return false;
    return !unit.has_passive(restriction_passive) || permission_left(unit, false);
}

bool kind25_passives_allow(const unit::unit_t& unit)
{
    return !unit.has_passive_if(restriction_passive, passive::forbids_all_t{});
}

bool can_use_skill(const unit::unit_t& unit, const info::skillinf_t& record)
{
    if (!skills_usable(unit)) return false;
    if (unit.has_passive(restriction_passive)) {
        const std::uint32_t word = restriction_word(unit);
        if (word != 0 && restriction_forbids(word, record)) return false;
    }
    const bool unusable = record.flag(skillinf_t::needs_swap_bit),
               swapped_out = record.flag(skillinf_t::swapped_out_bit);
    if (unusable || swapped_out) {
        if (unit.has_passive(swap_passive) ? swapped_out : unusable) return false;
    }
    if (record.flag(skillinf_t::needs_free_bit) && joined_in_hug(unit)) return false;
    if (record.flag2(skillinf_t::full_hp_bit)) {
        // Whole HP against whole maximum HP: 99.6 of 100 is not full.
        if (std::trunc(unit.hp_clamped()) < std::trunc(unit.max_hp())) return false;
    }
    return true;
}

bool can_use_skill_now(const unit::unit_t& unit, const info::skillinf_t& record)
{
    if (!can_use_skill(unit, record)) return false;
    const system_t* system = battle_of(unit);
    if (system && (logic::logic_state(*system).setting_flags & mp_waived_bit)) return true;
    const std::int32_t mp = data::party_mp();
    const std::int32_t need = record.mp_cost() == any_mp ? std::max(mp, 1) : record.mp_cost();
    return mp >= need;
}

bool can_use_skill_here(bool skip, const unit::unit_t& unit, const info::skillinf_t& record)
{
    system_t* system = battle_of(unit);
    if (!skip) {
        if (!can_use_skill(unit, record)) return false;
        if (!system || !valets_allow(*system, record)) return false;
    }
    if (std::int16_t(record.gauge_cost()) == 0) return true;
    return system && gauge_allows(skip, *system, record);
}

} // namespace halvex::battle::logic
