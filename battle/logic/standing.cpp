#include "battle/logic/standing.h"

#include "battle/floor/floor.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {
namespace {

bool floor_passable(const stratum::floor_t& floor, const area_t& area)
{
    for (std::int32_t z = area[1]; z < area[3]; ++z)
        for (std::int32_t x = area[0]; x < area[2]; ++x) {
            if (x < 0 || z < 0 || x >= floor.width || z >= floor.height) return false;
            const ROGUE::TileInfo t = floor.tile_at({x, z});
            if (!t.carved || t.kind == ROGUE::tile_rock) return false;
        }
    return true;
}

bool in_hug(const unit::unit_t& u)
{
    return u.hug != nullptr || u.hugged_in_link() != nullptr;
}

bool blocks(const unit::unit_t& other, std::int32_t mode)
{
    if (mode == stand_mode::player) return !(ally_byte(other) & 0x02) || in_hug(other);
    return true;
}

} // namespace

bool unit_can_stand(const unit::unit_t& unit, std::int32_t mode, const area_t& area)
{
    auto* system = dynamic_cast<battle::system_t*>(unit.world);
    if (!system || !system->floor_holder.floor || area[0] >= area[2] || area[1] >= area[3]) return false;
    if (!floor_passable(*system->floor_holder.floor, area)) return false;
    if (mode == stand_mode::floor) return true;
    for (const auto& [id, other] : system->units)
        if (other && other.get() != &unit && rect_overlaps(other->area(), area) && blocks(*other, mode)) return false;
    return true;
}

bool rect_step(const unit::unit_t& unit, std::int32_t dir, std::int32_t pass_mode)
{
    if (dir < 0 || dir > 7) return false;
    const unit::cell_t d = unit::direction_step(dir);
    const area_t a = unit.area();
    return unit_can_stand(unit, pass_mode, {a[0] + d.x, a[1] + d.z, a[2] + d.x, a[3] + d.z});
}

} // namespace halvex::battle::logic
