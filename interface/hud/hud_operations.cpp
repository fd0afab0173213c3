#include "interface/hud/hud_operations.h"

#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "interface/actor/actor.h"
#include "interface/actor/aura.h"
#include "interface/command/command.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"
#include "interface/radar/radar.h"
#include "script/stage/stage_sound.h"
#include "script/variables/script_variables.h"

#include <algorithm>

namespace halvex::Interface {
namespace {

// The number of marker kinds the radar counts pings for.
constexpr std::int32_t radar_marker_kinds = 14;

cockpit_t* hud_cockpit(implement_t& implement)
{
    return implement.cockpit.get();
}

} // namespace

bool tp_is_hungry(std::int32_t value, float line)
{
    // The value's side in double and the line's in single precision, both truncated, as the
    // gauge has always compared them.
    return int((value / 100.0) * 100.0) <= int(line * 100);
}

std::shared_ptr<callback_t> set_pc_level(implement_t& implement, std::int32_t level)
{
    return implement.call([&implement, level] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c || !c->pc_drawer || c->pc_drawer->level == level) return;
        c->pc_drawer->level = level;
        c->pc_drawer->refresh_level();
    });
}

std::shared_ptr<callback_t> set_pc_kind(implement_t& implement, std::int32_t kind_id)
{
    return implement.call([&implement, kind_id] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c || !c->pc_drawer || c->pc_drawer->kind_id == kind_id) return;
        c->pc_drawer->kind_id = kind_id;
        c->pc_drawer->show();
    });
}

std::shared_ptr<callback_t> set_mp(implement_t& implement, std::int32_t value, std::int32_t maximum, bool immediate)
{
    return implement.call([&implement, value, maximum, immediate] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c || !c->mp_drawer) return;
        const std::int32_t top = std::max(maximum, 0);
        c->mp_drawer->set_mp(value > top ? top : std::max(value, 0), top, immediate);
    });
}

std::shared_ptr<callback_t> mp_flash(implement_t& implement, std::int32_t pip)
{
    return implement.call([&implement, pip] {
        cockpit_t* c = hud_cockpit(implement);
        if (c && c->mp_drawer && c->core) c->mp_drawer->mp_flash(pip, *c->core);
    });
}

std::shared_ptr<callback_t> set_tp(implement_t& implement, std::int32_t unit_id, std::int32_t value,
                                   std::int32_t maximum, bool reset_hunger)
{
    return implement.call([&implement, unit_id, value, maximum, reset_hunger] {
        if (cockpit_t* c = hud_cockpit(implement); c && c->tp_drawer)
            c->tp_drawer->set_tp(value < 0 ? 0 : std::min(value, maximum), false);
        const bool hungry = tp_is_hungry(value, bt_config_get_float(27, 0.0f));
        if (const actor_ptr actor = implement.find_actor(unit_id)) {
            if (reset_hunger) actor->hungry.reset();
            actor->set_hungry(hungry);
        }
    });
}

std::shared_ptr<callback_t> set_dp(implement_t& implement, std::int32_t value, bool immediate)
{
    return implement.call([&implement, value, immediate] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c) return;
        c->dp_value = value;
        if (const auto dp = c->dp_drawer.lock()) dp->set_value(value, immediate);
    });
}

std::shared_ptr<callback_t> set_valet_hp(implement_t& implement, std::int32_t unit_id, double hp, double max_hp)
{
    return implement.call([&implement, unit_id, hp, max_hp] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c) return;
        if (const auto d = c->find_valet_drawer(unit_id); d && d->set_vl_hp(hp, max_hp, false)) d->refresh_hp(false);
    });
}

std::shared_ptr<callback_t> set_valet_level(implement_t& implement, std::int32_t unit_id, std::int32_t level)
{
    return implement.call([&implement, unit_id, level] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c) return;
        if (const auto d = c->find_valet_drawer(unit_id); d && d->level != level) {
            d->level = level;
            d->refresh_level();
        }
    });
}

std::shared_ptr<callback_t> set_kind_valet_hp(implement_t& implement, std::int32_t kind_id, double hp, double max_hp)
{
    return implement.call([&implement, kind_id, hp, max_hp] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c) return;
        if (const auto d = c->find_kind_valet_drawer(kind_id); d && d->set_vl_hp(hp, max_hp, false))
            d->refresh_hp(false);
    });
}

std::shared_ptr<callback_t> set_kind_valet_level(implement_t& implement, std::int32_t kind_id, std::int32_t level)
{
    return implement.call([&implement, kind_id, level] {
        cockpit_t* c = hud_cockpit(implement);
        if (!c) return;
        if (const auto d = c->find_kind_valet_drawer(kind_id); d && d->level != level) {
            d->level = level;
            d->refresh_level();
        }
    });
}

std::shared_ptr<callback_t> make_caption_callback(implement_t& implement, const basic_string_t<char>& text1,
                                                  const basic_string_t<char>& text2, std::weak_ptr<void> holder)
{
    return implement.call([&implement, text1, text2, holder = std::move(holder)] {
        if (cockpit_t* c = hud_cockpit(implement)) c->push_caption(text1, text2, holder, 1);
    });
}

std::shared_ptr<callback_t> show_dark(implement_t& implement, std::int32_t key, float darkness)
{
    return implement.call([&implement, key, darkness] {
        if (cockpit_t* c = hud_cockpit(implement)) c->set_dark(key, darkness);
    });
}

std::shared_ptr<callback_t> reset_radar_pings(implement_t& implement, std::int32_t kind)
{
    return implement.call([&implement, kind] {
        cockpit_t* c = hud_cockpit(implement);
        // The radar counts pings for 14 kinds; another kind has no counter to reset.
        if (!c || !c->radar || kind < 0 || kind >= radar_marker_kinds) return;
        c->radar->reset_pings(kind);
    });
}

std::shared_ptr<callback_t> set_display_flags(implement_t& implement, std::int32_t flags)
{
    return implement.call([&implement, flags] { implement.display_flags = flags; });
}

std::shared_ptr<callback_t> music_control(implement_t& implement, std::int32_t mode)
{
    return implement.call([mode] {
        switch (mode) {
        case 0: {
            const auto number = std::int32_t(get_script_variable("MusicNo"));
            if (number != 0)
                if (auto* record = data::dungeon_run_record()) record->edit().music_number = number;
            script::SetMusicVolume(0, 0.3);
            break;
        }
        case 1: script::StopMusic(); break;
        case 2:
            script::StopMusic();
            if (auto* record = data::dungeon_run_record())
                if (const std::int32_t number = record->ensure_decoded().music_number; number != 0)
                    script::PlayMusic(number, 2, 100);
            break;
        default: break;
        }
    });
}

std::shared_ptr<callback_t> show_satellite(implement_t& implement, std::int32_t kind_id, const D3DXVECTOR3& position,
                                           float facing, const std::string& motion, double total, double fade_in,
                                           double fade_out)
{
    return implement.call([&implement, kind_id, position, facing, motion, total, fade_in, fade_out] {
        if (cockpit_t* c = hud_cockpit(implement))
            c->satellite(kind_id, position, facing, motion, total, fade_in, fade_out);
    });
}

std::shared_ptr<callback_t> make_effect_preroll_callback(implement_t& implement)
{
    return implement.call([] { run_effect_preroll(); });
}

} // namespace halvex::Interface
