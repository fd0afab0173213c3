// The facade's heads-up display and screen operations of the act playback: gauges, levels,
// numbers, overlays, music, shakes and effect-info effects, each the implement's command of the
// same meaning. Without an implement they are nodes of the facade's own that play nothing.
#include "battle/system/system.h"
#include "battle/unit/player.h"
#include "interface/camera/camera.h"
#include "interface/facade.h"
#include "interface/hud/arrow.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/hud_operations.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"
#include "interface/scene/scene_operations.h"

#include <algorithm>
#include <utility>

namespace halvex::Interface {

namespace {

cockpit_t* cockpit_of(implement_t& implement)
{
    return implement.cockpit.get();
}

} // namespace

node_ptr implement_facade_t::set_pc_hp(double hp, double maximum, bool immediate)
{
    if (!implement) return plain();
    return implement->call([at = implement, hp, maximum, immediate] {
        cockpit_t* cockpit = at->cockpit.get();
        if (cockpit && cockpit->pc_drawer && cockpit->pc_drawer->set_pc_hp(hp, maximum, immediate))
            cockpit->pc_drawer->refresh_hp(immediate);
    });
}

node_ptr implement_facade_t::set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate)
{
    if (!implement) return plain();
    return set_mp(*implement, value, maximum, immediate);
}

node_ptr implement_facade_t::set_pc_level(std::int32_t level)
{
    if (!implement) return plain();
    return Interface::set_pc_level(*implement, level);
}

node_ptr implement_facade_t::set_valet_hp(std::int32_t unit_id, double hp, double maximum)
{
    if (!implement) return plain();
    return Interface::set_valet_hp(*implement, unit_id, hp, maximum);
}

node_ptr implement_facade_t::set_valet_level(std::int32_t unit_id, std::int32_t level)
{
    if (!implement) return plain();
    return Interface::set_valet_level(*implement, unit_id, level);
}

node_ptr implement_facade_t::set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate)
{
    if (!implement) return plain();
    return Interface::set_tp(*implement, unit_id, value, maximum, immediate);
}

node_ptr implement_facade_t::set_dp(std::int32_t value, bool immediate)
{
    if (!implement) return plain();
    return Interface::set_dp(*implement, value, immediate);
}

node_ptr implement_facade_t::pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound)
{
    if (!implement) return plain();
    return implement->pop_level_mark(unit_id, {rect.x0, rect.z0}, with_sound);
}

node_ptr implement_facade_t::show_loss(bool on, std::int32_t mode)
{
    if (!implement) return plain();
    return implement->call([at = implement, on, mode] {
        if (cockpit_t* cockpit = at->cockpit.get()) cockpit->show_loss(on, mode != 0);
    });
}

node_ptr implement_facade_t::radar_clear(std::int32_t display_class)
{
    if (!implement) return plain();
    return reset_radar_pings(*implement, display_class);
}

node_ptr implement_facade_t::show_dark(float level, std::int32_t mode)
{
    if (!implement) return plain();
    return Interface::show_dark(*implement, mode, level);
}

node_ptr implement_facade_t::music_control(std::int32_t mode)
{
    if (!implement) return plain();
    return Interface::music_control(*implement, mode);
}

node_ptr implement_facade_t::shake_screen(float strength, double seconds)
{
    if (!implement) return plain();
    return shake_camera(*implement, strength, seconds);
}

node_ptr implement_facade_t::play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                                              stratum::grid_rect_t target)
{
    if (!implement) return plain();
    return play_singly(*implement, info_id, source, unit_id, target);
}

node_ptr implement_facade_t::scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect,
                                                  std::int32_t unit_id)
{
    if (!implement) return plain();
    return play_singly(*implement, effect_id, rect, unit_id, rect);
}

// The arrow's width and speed are the battle's own.
std::shared_ptr<void> implement_facade_t::arrow(stratum::float_point_t from, stratum::float_point_t to, float,
                                                float height, float)
{
    if (!implement) return plain();
    return make_arrow(*implement, stratum::grid_to_world(from), stratum::grid_to_world(to), height);
}

node_ptr implement_facade_t::effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets)
{
    if (!implement) return plain();
    if (targets.empty()) return implement->call({});
    // One effect a target, each sized by its actor, played one after the other at once.
    driver::node_ptr first = play_singly(*implement, info_id, source.rect, targets[0].unit_id, targets[0].rect);
    driver::node_ptr last = first;
    for (std::size_t i = 1; i < targets.size(); ++i)
        last = last->push(play_singly(*implement, info_id, source.rect, targets[i].unit_id, targets[i].rect));
    return first;
}

// The player's panels made anew: HP, level and kind from the player unit, the MP shown (one
// less while the restored point is still to flash in), the TP and the floor number.
node_ptr implement_facade_t::show_player_panels(std::int32_t shown_mp, std::int32_t floor)
{
    return played(on_implement([shown_mp, floor](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (!cockpit || !at.owner) return;
        const auto player = at.owner->get_player_unit();
        if (!player) return;
        const cockpit_t::values_t current{player->hp_clamped(), shown_mp, player->get_tp()};
        const cockpit_t::values_t maximum{player->max_hp(), player->get_max_mp(), player->tp_cap()};
        cockpit->set_player(battle::unit::race_view_t::id(player->race), player->level(), current, maximum, floor);
    }));
}

// The TP shows within 0 and its cap.
node_ptr implement_facade_t::show_player_tp(std::int32_t tp, std::int32_t cap)
{
    return played(on_implement([tp, cap](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (cockpit && cockpit->tp_drawer) cockpit->tp_drawer->set_tp(tp > cap ? cap : std::max(tp, 0), false);
    }));
}

node_ptr implement_facade_t::set_player_mp(std::int32_t mp)
{
    return played(on_implement([mp](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (cockpit && cockpit->mp_drawer) cockpit->mp_drawer->set_mp(mp, cockpit->mp_drawer->maximum_mp, false);
    }));
}

node_ptr implement_facade_t::mp_flash(std::int32_t pip)
{
    return played(on_implement([pip](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (cockpit && cockpit->mp_drawer) cockpit->mp_drawer->mp_flash(pip, at.core());
    }));
}

node_ptr implement_facade_t::set_valet_gauge(std::int32_t value, bool immediate)
{
    return played(on_implement([value, immediate](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (!cockpit) return;
        cockpit->dp_value = value;
        if (const auto dp = cockpit->dp_drawer.lock()) dp->set_value(value, immediate);
    }));
}

node_ptr implement_facade_t::relocate_valets()
{
    return played(on_implement([](implement_t& at) {
        cockpit_t* cockpit = cockpit_of(at);
        if (!cockpit) return;
        cockpit->relocate_valets(true);
        if (const auto pending = std::exchange(cockpit->relocater, {}).lock()) pending->kill();
    }));
}

// The valets' panels take their HP from set_valet_hp; this one shows nothing yet.
node_ptr implement_facade_t::valet_hp(std::int32_t, double)
{
    return nothing();
}

node_ptr implement_facade_t::darkness(float level, std::int32_t key)
{
    return played(on_implement([level, key](implement_t& at) {
        if (cockpit_t* cockpit = cockpit_of(at)) cockpit->set_dark(key, level);
    }));
}

node_ptr implement_facade_t::set_marker_state(std::int32_t state)
{
    return played(on_implement([state](implement_t& at) { at.display_flags = state; }));
}

// The scope of a source shows nothing yet, and keeps nothing of the source.
node_ptr implement_facade_t::show_scope2(std::int32_t, std::shared_ptr<void>, bool)
{
    return nothing();
}

node_ptr implement_facade_t::show_member_hp(std::int32_t, double, double)
{
    return nothing();
}

node_ptr implement_facade_t::show_valet_level(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::show_hp(std::int32_t, double, double)
{
    return nothing();
}

node_ptr implement_facade_t::show_mp(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::show_tp(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::show_dp(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::show_level(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::set_radar_display(std::int32_t)
{
    return nothing();
}

} // namespace halvex::Interface
