#include "battle/logic/movement/step.h"

#include "app/settings.h"
#include "base/random.h"
#include "base/seams.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/floor/geometry.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/standing.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"

#include <cmath>
#include <limits>

namespace halvex::battle::logic {
namespace {

// Program-wide on purpose: the stop is remembered from one step of the walk to the next.
std::weak_ptr<unit::unit_t> stopper;
const blocked_areas_t* blocked = nullptr;

constexpr std::int32_t confusion_passive = 26;
constexpr std::int32_t stagger_passive = 43;

area_t grown(const area_t& a, std::int32_t by)
{
    return {a[0] - by, a[1] - by, a[2] + by, a[3] + by};
}

// Touching or overlapping within one cell.
bool within_one_cell(const area_t& a, const area_t& b)
{
    return rect_overlaps(grown(a, 1), b);
}

bool override_on(const battle::system_t* system)
{
    return system && system->interface && system->interface->override_state != 0;
}

std::int32_t draw_direction()
{
    xorshift32_t stream{stream_state(stream_t::direction)};
    const std::int32_t r = uniform_int_between({0, 7}, stream);
    stream_state(stream_t::direction) = stream.state;
    return r;
}

// A confused unit keeps `dir`, strays to a free direction other than its facing, or loses the
// step (−1).
std::int32_t confused_direction(const unit::unit_t& u, std::int32_t dir, const battle::system_t* system)
{
    if (u.is_player() && override_on(system)) return dir;
    if (!stream_chance(pre_action_stream, bt_config_get_real(bt_setting::confused_stray_chance, 0.5))) return dir;
    if (stream_chance(stream_t::direction, bt_config_get_real(bt_setting::confused_stay_chance, 0.5))) return -1;
    const std::int32_t r = draw_direction();
    for (std::int32_t k = 0; k < 8; ++k) {
        const std::int32_t d = (r + k) % 8;
        if (d != u.dir && rect_step(u, d, 0)) return d;
    }
    return dir;
}

std::int32_t staggered_direction(const unit::unit_t& u, std::int32_t mode, std::int32_t area_check, std::int32_t dir,
                                 battle::system_t* system)
{
    if (mode != 1 && !stream_chance(pre_action_stream, 0.5)) return dir;
    const std::int32_t s = stream_chance(stream_t::direction, 0.5) ? -1 : 1;
    const auto player = system ? system->get_player_unit() : nullptr;
    const bool valet = (ally_byte(u) & 0x02) && player;
    const bool check_blocked = area_check == 1 && blocked && !blocked->empty();
    for (const std::int32_t d : {(dir + s + 8) % 8, (dir - s + 8) % 8}) {
        if (!rect_step(u, d, 0)) continue;
        const area_t after = moved(u.area(), d);
        if (valet && !within_one_cell(after, player->area())) continue;
        if (check_blocked && blocked->blocks(after)) continue;
        return d;
    }
    return dir;
}

// What the player sees ahead of a step in `dir` from the new area.
area_t look_ahead(const area_t& a, std::int32_t dir)
{
    const auto [l, t, r, b] = a;
    switch (dir) {
    case 0: return {l - 1, t - 1, r + 1, b};
    case 1: return {l + 1, t - 1, r + 1, b - 1};
    case 2: return {l, t - 1, r + 1, b + 1};
    case 3: return {l + 1, t + 1, r + 1, b + 1};
    case 4: return {l - 1, t, r + 1, b + 1};
    case 5: return {l - 1, t + 1, r - 1, b + 1};
    case 6: return {l - 1, t - 1, r, b + 1};
    case 7: return {l - 1, t - 1, r - 1, b - 1};
    default: return a;
    }
}

bool hostile_near(const unit::unit_t& u, const area_t& near, const area_t& before)
{
    return hostile_byte(u) != 0 && u.hp() >= 1.0 && (rect_overlaps(u.area(), near) || rect_overlaps(u.area(), before));
}

// Whether something ahead or an enemy close by stops the player's walk.
bool player_stops(battle::system_t& system, const area_t& area, std::int32_t dir)
{
    if (system.lowers.any_in_rect(area)) return true;
    if (system.lowers.any_in_rect_if(look_ahead(area, dir), step_blocker_t{})) return true;
    const area_t near = grown(area, 1);
    const unit::cell_t d = unit::direction_step(dir);
    const area_t before{near[0] - d.x, near[1] - d.z, near[2] - d.x, near[3] - d.z};
    if (const auto last = stopper.lock()) {
        if (last->hp() >= 1.0 && (rect_overlaps(last->area(), near) || rect_overlaps(last->area(), before)))
            return true;
        stopper.reset();
    }
    for (const auto& [id, u] : system.units)
        if (u && hostile_near(*u, near, before)) {
            stopper = u;
            return true;
        }
    return false;
}

} // namespace

cell_step_t::cell_step_t(unit::cell_t from, std::int32_t direction) : dir(direction), x(from.x), z(from.z)
{
    if (dir != -1) {
        const unit::cell_t d = unit::direction_step(dir);
        x += d.x;
        z += d.z;
    }
    const bool inside = std::uint32_t(x) < stratum::dimensions.width && std::uint32_t(z) < stratum::dimensions.height;
    cell = inside ? x + z * std::int32_t(stratum::dimensions.width) : -1;
}

std::int32_t step_unit(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode, std::int32_t area_check,
                       std::int32_t dir, bool steady)
{
    auto* system = battle_of(unit);
    std::int32_t d = dir;
    if (unit.has_passive(confusion_passive) && !steady) {
        d = confused_direction(unit, dir, system);
        if (d < 0) return 1;
    } else if (unit.has_passive(stagger_passive) && mode != 2) {
        d = staggered_direction(unit, mode, area_check, dir, system);
    }

    unit.dir = d;
    unit.set_area(moved(unit.area_, d));

    bool stopped = false;
    std::int32_t move_mode = mode != 0 ? 1 : 0;
    const bool player = unit.is_player();
    if (player) {
        if (system && app::shell_settings().BtlSkipEnable == 0) stopped = player_stops(*system, unit.area_, d);
        move_mode = 0;
        if (override_on(system)) {
            stopped = false;
            move_mode = 2;
        }
    }

    auto order = std::make_shared<act::move_t>();
    order->unit = act::unit_id_t(unit.id);
    order->x = unit.area_[0];
    order->y = unit.area_[1];
    order->dir = d;
    // The unit records carry no speed column: the playback paces the step itself.
    order->step_time = std::numeric_limits<double>::quiet_NaN();
    order->player = player;
    order->valet = ally_byte(unit) & 0x02;
    order->flag = stopped;
    order->mode = move_mode;
    order->value = player ? unit.id : 0;
    list.push_back(std::move(order));
    return 1;
}

std::vector<cell_step_t> random_neighbour_steps(unit::unit_t& unit)
{
    const unit::cell_t from{unit.area()[0], unit.area()[1]};
    std::vector<cell_step_t> steps;
    steps.reserve(8);
    for (std::int32_t d = 0; d < 8; ++d)
        steps.emplace_back(from, d);
    if (ai_t* ai = ai_of(unit)) shuffle_from_second(steps.begin(), steps.end(), ai->random_a);
    return steps;
}

std::int32_t try_steps(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode, std::int32_t area_check,
                       const std::vector<cell_step_t>& steps, std::int32_t pass_mode)
{
    for (const cell_step_t& s : steps) {
        if (s.dir == -1) return -1;
        if (rect_step(unit, s.dir, pass_mode)) {
            step_unit(list, unit, mode, area_check, s.dir, false);
            return 1;
        }
    }
    return 0;
}

bool try_steps_for_mode(act::order_list_t& list, unit::unit_t& unit, std::int32_t mode,
                        const std::vector<cell_step_t>& steps)
{
    return try_steps(list, unit, mode, 0, steps, mode == 2 ? 3 : 0) != 0;
}

void set_blocked_areas(const blocked_areas_t* areas)
{
    seams::note("set_blocked_areas", areas);
    blocked = areas;
}

std::shared_ptr<unit::unit_t> walk_stopper()
{
    return stopper.lock();
}

void reset_walk_stopper()
{
    stopper.reset();
}

} // namespace halvex::battle::logic
