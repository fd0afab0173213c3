#include "battle/logic/visibility.h"

#include "battle/floor/floor.h"
#include "battle/logic/movement.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/npc.h"

#include <algorithm>

namespace halvex::battle::logic {
namespace {

bool hidden(const unit::unit_t& u)
{
    const auto* npc = dynamic_cast<const unit::npc_unit_t*>(&u);
    return npc && npc->is_hidden();
}

std::int32_t room_of_unit(const system_t& system, const unit::unit_t& u)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    return floor ? floor->area_at_index(unit_cell_index(u)) : -1;
}

// The shown set becomes `seen`; a change asks the flush for a marker order. The marker state
// keeps what was shown last, so the next update compares against it.
void record_seen(scoped_t& s, std::set<std::int32_t>&& seen)
{
    if (seen != s.marker_state->pair_ids) s.markers_dirty = true;
    s.marker_state->pair_ids = seen;
    s.marker_ids = std::move(seen);
}

std::set<std::int32_t> seen_units(system_t& system, const unit::unit_t& viewer, std::int32_t range,
                                  const std::set<std::int32_t>* ids, std::int32_t room)
{
    std::set<std::int32_t> seen;
    for (const auto& [id, u] : system.units) {
        if (!u || u.get() == &viewer || !u->is_active() || hidden(*u)) continue;
        if ((ids && ids->count(id)) || (room != -1 && room_of_unit(system, *u) == room) ||
            object_within_reach(viewer, *u, range))
            seen.insert(id);
    }
    return seen;
}

} // namespace

void update_visibility(scoped_t& scoped, system_t& system, const unit::unit_t& viewer, std::int32_t range,
                       const std::set<std::int32_t>* ids, std::int32_t room)
{
    std::set<std::int32_t> seen = scoped.marker_state->pair_ids;
    if (unit::neighbours_t* later = unit::neighbours())
        later->update_visibility(viewer, seen, range);
    else
        seen = seen_units(system, viewer, range, ids, room);
    record_seen(scoped, std::move(seen));
}

void update_visibility_units(scoped_t& scoped, system_t& system, const unit::unit_t& viewer, std::int32_t range)
{
    std::set<std::int32_t> seen = scoped.marker_state->pair_ids;
    if (unit::neighbours_t* later = unit::neighbours())
        later->update_visibility_units(viewer, seen, range);
    else
        seen = seen_units(system, viewer, range, nullptr, -1);
    record_seen(scoped, std::move(seen));
}

void update_visibility_one(scoped_t& scoped, const unit::unit_t& viewer, std::int32_t range, const unit::unit_t& unit)
{
    apply_visibility(scoped, unit, unit.is_active() && !hidden(unit) && object_within_reach(viewer, unit, range));
}

void apply_visibility(scoped_t& scoped, const unit::unit_t& unit, bool visible)
{
    std::set<std::int32_t> seen = scoped.marker_state->pair_ids;
    if (visible)
        seen.insert(unit.id);
    else
        seen.erase(unit.id);
    record_seen(scoped, std::move(seen));
}

} // namespace halvex::battle::logic
