#include "battle/logic/items/item_verdicts.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/items/appraisal.h"
#include "battle/unit/spawn_args.h"

#include <algorithm>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t hit = 0, missed = 1;
constexpr std::int32_t curse_guard_passive = 107;

const std::vector<data::item_t>& carried_items()
{
    return data::game_records().items.ensure_decoded().items;
}

bool living_and_changeable(const unit::unit_t& u)
{
    return u.has_hp() && !current_info(u).inert();
}

// The chance step shared by the verdicts, after their own tests passed.
std::int32_t draw_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target)
{
    const auto [it, fresh] = action.hit_cache.try_emplace(target.raw_unit, hit);
    if (!fresh) return it->second;
    const double rate = effect.fparam(0);
    // No rate given: a sure hit that leaves the streams and the run record alone.
    if (std::isnan(rate)) return hit;
    const stream_t stream = target.side != 0 ? other_side_verdict_stream : verdict_stream;
    it->second = stream_chance(stream, rate) ? hit : missed;
    return it->second;
}

} // namespace

std::int32_t curse_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target)
{
    const unit::unit_t* u = target.raw_unit;
    if (!u || !living_and_changeable(*u)) return missed;
    if (effect.param(0) != 0 && u->has_passive(curse_guard_passive)) return missed;
    if (!std::isnan(effect.fparam(0)) && std::ranges::none_of(carried_items(), &data::item_t::is_worn_fixed))
        return missed;
    return draw_verdict(action, effect, target);
}

std::int32_t appraise_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target)
{
    const unit::unit_t* u = target.raw_unit;
    if (!u || !living_and_changeable(*u)) return missed;
    if (!std::isnan(effect.fparam(0)) && std::ranges::none_of(carried_items(), item_needs_appraisal)) return missed;
    return draw_verdict(action, effect, target);
}

std::int32_t unequip_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target)
{
    const unit::unit_t* u = target.raw_unit;
    if (!u || !(ally_byte(*u) & 0x01)) return missed;
    const data::inventory_t& bag = data::game_records().items.ensure_decoded();
    const std::int32_t owner = unit::race_view_t::id(u->current_race);
    for (int slot = 0; slot < 3; ++slot) {
        if (!(effect.param(0) >> slot & 1)) continue;
        const std::size_t at = bag.find_equipped(owner, slot);
        if (at < bag.items.size() && bag.can_unequip(at) == data::check_ok) return draw_verdict(action, effect, target);
    }
    return missed;
}

} // namespace halvex::battle::logic
