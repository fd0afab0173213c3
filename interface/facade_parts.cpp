// The facade's operations for the presentation parts of an action.
#include "interface/callbacks.h"
#include "interface/facade.h"
#include "interface/hud/hud_operations.h"
#include "interface/implement.h"
#include "interface/move/path_move.h"
#include "interface/scene/effect_operation.h"

#include <utility>

namespace halvex::Interface {

// An effect record's first time is the delay before it sets off (seconds per cell when it is
// timed by distance, already added to the others); the parts time the action by the other three:
// the hit, the middle and the end.
interface_t::effect_times_t implement_facade_t::effect_info_timing(std::int32_t effect_id, stratum::grid_rect_t source,
                                                                   stratum::float_point_t target) const
{
    const std::array<double, 4> t = effect_timing(effect_id, source, target);
    return {t[1], t[2], t[3]};
}

// Binding to the user's puppet and the landing callback are not served yet: the effect shows
// from the user's rectangle.
node_ptr implement_facade_t::play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                   std::int32_t facing, std::vector<stratum::float_point_t> aims,
                                                   std::vector<stratum::float_point_t> struck,
                                                   effect_callback_t on_effect, std::int32_t)
{
    // Without a presentation the landing is at once.
    if (!implement) return played(std::move(on_effect));
    effect_targets_t targets;
    targets.points = std::move(aims);
    targets.second_points = std::move(struck);
    return play_effect(*implement, effect_id, rect, std::uint32_t(facing), targets);
}

node_ptr implement_facade_t::scale_actor(std::int32_t unit_id, float scale, double seconds)
{
    return typed([&](implement_t& at) { return make_scale_callback(at, unit_id, scale, seconds); });
}

node_ptr implement_facade_t::face_angle(std::int32_t unit_id, float angle)
{
    return typed([&](implement_t& at) { return make_set_facing_callback2(at, unit_id, false, false, angle); });
}

node_ptr implement_facade_t::show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle,
                                            const std::string& motion, double first, double second, double third)
{
    return typed([&](implement_t& at) {
        return Interface::show_satellite(at, kind_id, point, angle, motion, first, second, third);
    });
}

// The lunge keeps nothing of the holder, which stays the caller's; the act's warp state is not
// the move's warp record, so the step crosses no warp of its own.
node_ptr implement_facade_t::step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from,
                                  const step_shape_t& shape, std::shared_ptr<void>,
                                  std::optional<stratum::float_point_t> target)
{
    if (!implement) return plain();
    const stratum::float_point_t* onto = target ? &*target : nullptr;
    return make_step_dir_plain(*implement, unit_id, {from.x0, from.z0}, direction, {shape.height, shape.back_height},
                               {shape.out_time, shape.back_time}, shape.distance, nullptr, onto, shape.back_at);
}

} // namespace halvex::Interface
