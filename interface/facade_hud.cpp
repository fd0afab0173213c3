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
    auto n = interface_t::set_pc_hp(hp, maximum, immediate);
    if (!implement) return n;
    return with_work(n, implement->call([at = implement, hp, maximum, immediate] {
        cockpit_t* cockpit = at->cockpit.get();
        if (cockpit && cockpit->pc_drawer && cockpit->pc_drawer->set_pc_hp(hp, maximum, immediate))
            cockpit->pc_drawer->refresh_hp(immediate);
    }));
}

node_ptr implement_facade_t::set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate)
{
    auto n = interface_t::set_pc_mp(value, maximum, immediate);
    return implement ? with_work(n, set_mp(*implement, value, maximum, immediate)) : n;
}

node_ptr implement_facade_t::set_pc_level(std::int32_t level)
{
    auto n = interface_t::set_pc_level(level);
    return implement ? with_work(n, Interface::set_pc_level(*implement, level)) : n;
}

node_ptr implement_facade_t::set_valet_hp(std::int32_t unit_id, double hp, double maximum)
{
    auto n = interface_t::set_valet_hp(unit_id, hp, maximum);
    return implement ? with_work(n, Interface::set_valet_hp(*implement, unit_id, hp, maximum)) : n;
}

node_ptr implement_facade_t::set_valet_level(std::int32_t unit_id, std::int32_t level)
{
    auto n = interface_t::set_valet_level(unit_id, level);
    return implement ? with_work(n, Interface::set_valet_level(*implement, unit_id, level)) : n;
}

node_ptr implement_facade_t::set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate)
{
    auto n = interface_t::set_tp(unit_id, value, maximum, immediate);
    return implement ? with_work(n, Interface::set_tp(*implement, unit_id, value, maximum, immediate)) : n;
}

node_ptr implement_facade_t::set_dp(std::int32_t value, bool immediate)
{
    auto n = interface_t::set_dp(value, immediate);
    return implement ? with_work(n, Interface::set_dp(*implement, value, immediate)) : n;
}

node_ptr implement_facade_t::pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound)
{
    auto n = interface_t::pop_level(rect, unit_id, with_sound);
    return implement ? with_work(n, implement->pop_level_mark(unit_id, {rect.x0, rect.z0}, with_sound)) : n;
}

node_ptr implement_facade_t::show_loss(bool on, std::int32_t mode)
{
    auto n = interface_t::show_loss(on, mode);
    if (!implement) return n;
    return with_work(n, implement->call([at = implement, on, mode] {
        if (cockpit_t* cockpit = at->cockpit.get()) cockpit->show_loss(on, mode != 0);
    }));
}

node_ptr implement_facade_t::radar_clear(std::int32_t display_class)
{
    auto n = interface_t::radar_clear(display_class);
    return implement ? with_work(n, reset_radar_pings(*implement, display_class)) : n;
}

node_ptr implement_facade_t::show_dark(float level, std::int32_t mode)
{
    auto n = interface_t::show_dark(level, mode);
    return implement ? with_work(n, Interface::show_dark(*implement, mode, level)) : n;
}

node_ptr implement_facade_t::music_control(std::int32_t mode)
{
    auto n = interface_t::music_control(mode);
    return implement ? with_work(n, Interface::music_control(*implement, mode)) : n;
}

node_ptr implement_facade_t::shake_screen(float strength, double seconds)
{
    auto n = interface_t::shake_screen(strength, seconds);
    return implement ? with_work(n, shake_camera(*implement, strength, seconds)) : n;
}

node_ptr implement_facade_t::play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                                              stratum::grid_rect_t target)
{
    auto n = interface_t::play_effect_info(info_id, source, unit_id, target);
    return implement ? with_work(n, play_singly(*implement, info_id, source, unit_id, target)) : n;
}

node_ptr implement_facade_t::scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                  std::int32_t unit_id)
{
    auto n = interface_t::scene_effect_at_rect(effect_id, rect, unit_id);
    return implement ? with_work(n, play_singly(*implement, effect_id, rect, unit_id, rect)) : n;
}

node_ptr implement_facade_t::arrow(stratum::float_point_t from, stratum::float_point_t to, float width, float height,
                                   float speed)
{
    auto n = interface_t::arrow(from, to, width, height, speed);
    // The arrow is drawn for as long as its holder keeps the node, not when the node plays.
    if (implement) n->token = make_arrow(*implement, stratum::grid_to_world(from), stratum::grid_to_world(to), height);
    return n;
}

node_ptr implement_facade_t::effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets)
{
    auto n = interface_t::effect_between(info_id, source, targets);
    if (!implement || targets.empty()) return n;
    // One effect a target, each sized by its actor, played one after the other at once.
    driver::node_ptr first = play_singly(*implement, info_id, source.rect, targets[0].unit_id, targets[0].rect);
    driver::node_ptr last = first;
    for (std::size_t i = 1; i < targets.size(); ++i)
        last = last->push(play_singly(*implement, info_id, source.rect, targets[i].unit_id, targets[i].rect));
    return with_work(n, std::move(first));
}

} // namespace halvex::Interface
