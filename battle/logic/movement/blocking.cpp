#include "battle/logic/movement/blocking.h"

#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"

namespace halvex::battle::logic {
namespace {

// A companion that acts later this turn, is free to move and not held back.
bool passed_over(const unit::unit_t& mover, const unit::unit_t& other)
{
    if (!(ally_byte(other) & 0x02) || ally_byte(mover) == 0) return false;
    if (other.hug || other.hugged_in_link()) return false;
    const log_t* controller = other.logic_if_made();
    if (controller && controller->busy) return false;
    if (dynamic_cast<const unit::npc_unit_t*>(&other))
        if (const auto* ai = dynamic_cast<const ai_t*>(controller); ai && ai->held) return false;
    auto* system = battle_of(mover);
    return system && turn_order_before(system->party().chain_order(mover), system->party().chain_order(other));
}

} // namespace

bool turn_order_before(const chain_key_t& a, const chain_key_t& b)
{
    const bool flag_a = a.sub != 0, flag_b = b.sub != 0;
    if (flag_a == flag_b) return a.order < b.order;
    return flag_b;
}

unit_map_t::const_iterator find_blocking_unit(unit_map_t::const_iterator first, unit_map_t::const_iterator last,
                                              const blocking_context_t& context)
{
    for (; first != last; ++first) {
        const unit::unit_t* other = first->second.get();
        if (!other || other == context.mover) continue;
        if (context.mover && passed_over(*context.mover, *other)) continue;
        if (rect_overlaps(other->area(), context.rect)) return first;
    }
    return last;
}

} // namespace halvex::battle::logic
