// The facade's heads-up display and screen operations of the act playback: gauges, levels,
// numbers, overlays, music, shakes and effect-info effects, each the implement's command of the
// same meaning. Without an implement they are the recorded commands by name.
#include "interface/camera/camera.h"
#include "interface/facade.h"
#include "interface/hud/arrow.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/hud_operations.h"
#include "interface/implement.h"
#include "interface/scene/scene_operations.h"

#include <utility>

namespace halvex::Interface {

node_ptr implement_facade_t::set_pc_hp(double hp, double maximum, bool immediate)
{
    if (!implement) return interface_t::set_pc_hp(hp, maximum, immediate);
    return implement->call([at = implement, hp, maximum, immediate] {
        cockpit_t* cockpit = at->cockpit.get();
        if (cockpit && cockpit->pc_drawer && cockpit->pc_drawer->set_pc_hp(hp, maximum, immediate))
            cockpit->pc_drawer->refresh_hp(immediate);
    });
}

node_ptr implement_facade_t::set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate)
{
    if (!implement) return interface_t::set_pc_mp(value, maximum, immediate);
    return set_mp(*implement, value, maximum, immediate);
}

node_ptr implement_facade_t::set_pc_level(std::int32_t level)
{
    if (!implement) return interface_t::set_pc_level(level);
    return Interface::set_pc_level(*implement, level);
}

node_ptr implement_facade_t::set_valet_hp(std::int32_t unit_id, double hp, double maximum)
{
    if (!implement) return interface_t::set_valet_hp(unit_id, hp, maximum);
    return Interface::set_valet_hp(*implement, unit_id, hp, maximum);
}

node_ptr implement_facade_t::set_valet_level(std::int32_t unit_id, std::int32_t level)
{
    if (!implement) return interface_t::set_valet_level(unit_id, level);
    return Interface::set_valet_level(*implement, unit_id, level);
}

node_ptr implement_facade_t::set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate)
{
    if (!implement) return interface_t::set_tp(unit_id, value, maximum, immediate);
    return Interface::set_tp(*implement, unit_id, value, maximum, immediate);
}

node_ptr implement_facade_t::set_dp(std::int32_t value, bool immediate)
{
    if (!implement) return interface_t::set_dp(value, immediate);
    return Interface::set_dp(*implement, value, immediate);
}

node_ptr implement_facade_t::pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound)
{
    if (!implement) return interface_t::pop_level(rect, unit_id, with_sound);
    return implement->pop_level_mark(unit_id, {rect.x0, rect.z0}, with_sound);
}

node_ptr implement_facade_t::show_loss(bool on, std::int32_t mode)
{
    if (!implement) return interface_t::show_loss(on, mode);
    return implement->call([at = implement, on, mode] {
        if (cockpit_t* cockpit = at->cockpit.get()) cockpit->show_loss(on, mode != 0);
    });
}

node_ptr implement_facade_t::radar_clear(std::int32_t display_class)
{
    if (!implement) return interface_t::radar_clear(display_class);
    return reset_radar_pings(*implement, display_class);
}

node_ptr implement_facade_t::show_dark(float level, std::int32_t mode)
{
    if (!implement) return interface_t::show_dark(level, mode);
    return Interface::show_dark(*implement, mode, level);
}

node_ptr implement_facade_t::music_control(std::int32_t mode)
{
    if (!implement) return interface_t::music_control(mode);
    return Interface::music_control(*implement, mode);
}

node_ptr implement_facade_t::shake_screen(float strength, double seconds)
{
    if (!implement) return interface_t::shake_screen(strength, seconds);
    return shake_camera(*implement, strength, seconds);
}

node_ptr implement_facade_t::play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                                              stratum::grid_rect_t target)
{
    if (!implement) return interface_t::play_effect_info(info_id, source, unit_id, target);
    return play_singly(*implement, info_id, source, unit_id, target);
}

node_ptr implement_facade_t::scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                  std::int32_t unit_id)
{
    if (!implement) return interface_t::scene_effect_at_rect(effect_id, rect, unit_id);
    return play_singly(*implement, effect_id, rect, unit_id, rect);
}

std::shared_ptr<void> implement_facade_t::arrow(stratum::float_point_t from, stratum::float_point_t to, float width,
                                                float height, float speed)
{
    if (!implement) return interface_t::arrow(from, to, width, height, speed);
    return make_arrow(*implement, stratum::grid_to_world(from), stratum::grid_to_world(to), height);
}

node_ptr implement_facade_t::effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets)
{
    if (!implement) return interface_t::effect_between(info_id, source, targets);
    if (targets.empty()) return implement->call({});
    // One effect a target, each sized by its actor, played one after the other at once.
    driver::node_ptr first = play_singly(*implement, info_id, source.rect, targets[0].unit_id, targets[0].rect);
    driver::node_ptr last = first;
    for (std::size_t i = 1; i < targets.size(); ++i)
        last = last->push(play_singly(*implement, info_id, source.rect, targets[i].unit_id, targets[i].rect));
    return first;
}

} // namespace halvex::Interface
