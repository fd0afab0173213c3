#include "battle/logic/movement/standing.h"

#include "battle/floor/floor.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/blocking.h"
#include "battle/system/rect_open.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace halvex::battle::logic {
namespace {

bool in_hug(const unit::unit_t& u)
{
    return u.hug != nullptr || u.hugged_in_link() != nullptr;
}

bool any_side(const unit::unit_t& u)
{
    return unit::race_view_t::behaviour(u.current_race) & info::unitinf_t::inert_bit;
}

template <class Skip>
bool none_overlaps(const system_t& system, const unit::unit_t& unit, const area_t& rect, Skip&& skip)
{
    for (const auto& [id, other] : system.units)
        if (other && other.get() != &unit && rect_overlaps(other->area(), rect) && !skip(*other)) return false;
    return true;
}

// Into [-pi, pi).
float wrap_angle(float a)
{
    constexpr float pi = std::numbers::pi_v<float>, two_pi = 2.0f * pi;
    return a - two_pi * std::floor((a + pi) / two_pi);
}

} // namespace

area_t moved(const area_t& a, std::int32_t dir)
{
    const stratum::grid_offset_t d = stratum::dir_offset(std::uint32_t(dir));
    return {a[0] + d.dx, a[1] + d.dz, a[2] + d.dx, a[3] + d.dz};
}

bool unit_can_stand(const unit::unit_t& unit, std::int32_t mode, const area_t& rect)
{
    const auto* system = battle_of(unit);
    if (!system || !system->floor_holder.floor || !rect_all_open(*system->floor_holder.floor, rect)) return false;
    if (mode == stand_mode::floor) return true;
    if (mode == stand_mode::player)
        return none_overlaps(*system, unit, rect,
                             [](const unit::unit_t& other) { return (ally_byte(other) & 0x02) && !in_hug(other); });
    if (mode == stand_mode::walk && ally_byte(unit) != 0)
        return find_blocking_unit(system->units.begin(), system->units.end(), {&unit, rect}) == system->units.end();
    const bool through = unit::race_view_t::behaviour(unit.current_race) & info::unitinf_t::pass_through_bit;
    return none_overlaps(*system, unit, rect,
                         [through](const unit::unit_t& other) { return through && any_side(other); });
}

bool step_rect_ok(const area_t& rect, const unit::unit_t& unit, std::int32_t dir, std::int32_t mode_request)
{
    const std::int32_t mode = mode_request == stand_mode::all ? stand_mode::all
                              : (ally_byte(unit) & 0x01)      ? stand_mode::player
                                                              : stand_mode::walk;
    if (!unit_can_stand(unit, mode, rect)) return false;
    if (dir < 0 || dir > 7 || dir % 2 == 0) return true;
    // No cutting corners: the floor beside the diagonal must be open on both sides.
    const stratum::floor_t& floor = *unit.world->floor_grid();
    const area_t own = unit.area();
    return rect_all_open(floor, moved(own, stratum::dir_add(dir, -1))) &&
           rect_all_open(floor, moved(own, stratum::dir_add(dir, 1)));
}

bool rect_step(const unit::unit_t& unit, std::int32_t dir, std::int32_t mode_request)
{
    return step_rect_ok(moved(unit.area(), dir), unit, dir, mode_request);
}

bool unit_can_stand_at(const unit::unit_t& unit, std::int32_t mode, unit::cell_t position)
{
    if (position.x == INT_MIN || position.z == INT_MIN) return false;
    const area_t a = unit.area();
    return unit_can_stand(unit, mode, {position.x, position.z, position.x + (a[2] - a[0]), position.z + (a[3] - a[1])});
}

std::int32_t turn_step_toward(float angle, std::int32_t dir, const unit::unit_t& unit, std::int32_t steps)
{
    if (std::isnan(angle) || dir < 0 || dir > 7) return -1;
    const float current = float(dir) * 2.0f * std::numbers::pi_v<float> / 8.0f;
    const float difference = wrap_angle(wrap_angle(angle) - wrap_angle(current));
    constexpr float one_degree = 0.017453292f;
    if (std::fabs(difference) <= one_degree) return -1;
    const std::int32_t turned = stratum::dir_add(dir, difference < 0.0f ? -steps : steps);
    if (turned < 0) return -1;
    return unit_can_stand(unit, stand_mode::player, moved(unit.area(), turned)) ? turned : -1;
}

} // namespace halvex::battle::logic
