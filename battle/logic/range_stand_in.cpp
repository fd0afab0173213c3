#include "battle/logic/range_stand_in.h"

#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/reach.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/spawn_args.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

// The room's rectangle around the user's cell, or null outside rooms (or without a floor).
bool room_area(const unit::unit_t& user, area_t& out)
{
    auto* system = dynamic_cast<battle::system_t*>(user.world);
    const stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    if (!floor) return false;
    const unit::rect_t a = user.area();
    const std::int32_t room = floor->area_at_index(stratum::cell_index({a[0], a[1]}));
    if (room < 0) return false;
    const stratum::grid_rect_t r = floor->room_rect(std::uint32_t(room));
    out = {r.x0, r.z0, r.x1, r.z1};
    return true;
}

area_t range_area(std::int32_t range, const unit::unit_t& user, std::int32_t dir)
{
    const unit::rect_t a = user.area();
    const area_t grown{a[0] - 1, a[1] - 1, a[2] + 1, a[3] + 1};
    switch (range) {
    case range_id::own_cell: return a;
    case range_id::room: {
        area_t room;
        return room_area(user, room) ? room : grown;
    }
    case range_id::around: return grown;
    default: {
        const unit::cell_t step = unit::direction_step(dir);
        return {a[0] + step.x, a[1] + step.z, a[2] + step.x, a[3] + step.z};
    }
    }
}

} // namespace

bool sample_side_ok(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t side_mode)
{
    // Units with neither side byte count with the enemies here.
    const bool same = (ally_byte(unit) != 0) == (ally_byte(other) != 0);
    switch (side_mode) {
    case 0: return !same;
    case 1: return same;
    case 2: return side_test(unit, other, 3, false);
    default: return &unit != &other;
    }
}

std::vector<target_group_t> passive_query(const info::skillinf_t& skill, const unit::unit_t& user, std::int32_t dir,
                                          const std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& units)
{
    target_group_t group;
    group.aim = range_area(skill.range_id(), user, dir);
    group.cells = rect_cells(group.aim);
    const std::int32_t mode = skill_side_mode(skill);
    for (const auto& [id, u] : units)
        if (u && u->has_hp() && rect_overlaps(u->area(), group.aim) && sample_side_ok(user, *u, mode))
            group.units.push_back(u);
    std::vector<target_group_t> out;
    out.push_back(std::move(group));
    return out;
}

bool skill_reaches_target(const unit::unit_t& unit, const unit::unit_t& target, const info::skillinf_t& skill,
                          std::int32_t dir)
{
    return target.has_hp() && rect_overlaps(target.area(), range_area(skill.range_id(), unit, dir)) &&
           sample_side_ok(unit, target, skill_side_mode(skill));
}

bool unit_reaches_cell(const unit::unit_t& unit, const area_t& area)
{
    return rect_overlaps(area, range_area(range_id::own_attack, unit, unit.dir));
}

std::shared_ptr<unit::unit_t> first_target_in_reach(const unit::unit_t& unit, std::int32_t, std::int32_t dir)
{
    auto* system = dynamic_cast<battle::system_t*>(unit.world);
    if (!system) return nullptr;
    const area_t reach = range_area(range_id::cell_ahead, unit, dir);
    for (const auto& [id, u] : system->units)
        if (u && u.get() != &unit && u->has_hp() && rect_overlaps(u->area(), reach) && sample_side_ok(unit, *u, 0))
            return u;
    return nullptr;
}

std::shared_ptr<unit::unit_t> attack_target_at(const unit::unit_t& unit, std::int32_t x, std::int32_t z)
{
    auto* system = dynamic_cast<battle::system_t*>(unit.world);
    if (!system) return nullptr;
    const unit::rect_t a = unit.area();
    if (x < a[0] - 1 || x > a[2] || z < a[1] - 1 || z > a[3]) return nullptr;
    const area_t cell{x, z, x + 1, z + 1};
    for (const auto& [id, u] : system->units)
        if (u && u.get() != &unit && u->has_hp() && rect_overlaps(u->area(), cell)) return u;
    return nullptr;
}

} // namespace halvex::battle::logic
