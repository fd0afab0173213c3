#include "interface/hud/battle_hooks.h"

#include "base/string.h"
#include "battle/system/system.h"
#include "battle/unit/player.h"
#include "interface/actor/actor.h"
#include "interface/actor/decorations.h"
#include "interface/actor/footer.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

namespace halvex::Interface {

namespace {

std::int32_t int_at(const std::vector<double>& values, std::size_t i)
{
    if (i >= values.size() || !std::isfinite(values[i])) return 0;
    return std::int32_t(std::clamp(values[i], double(INT_MIN), double(INT_MAX)));
}

double real_at(const std::vector<double>& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0.0;
}

cockpit_t* cockpit_of(implement_t& implement)
{
    return implement.cockpit.get();
}

// The player's panels made anew: HP, level and kind from the player unit, the MP shown (one
// less while the restored point is still to flash in), the TP and the floor number.
void show_player_panels(implement_t& implement, std::int32_t shown_mp, std::int32_t floor)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit || !implement.owner) return;
    const auto player = implement.owner->get_player_unit();
    if (!player) return;
    const cockpit_t::values_t current{player->hp_clamped(), shown_mp, player->get_tp()};
    const cockpit_t::values_t maximum{player->max_hp(), player->get_max_mp(), player->tp_cap()};
    cockpit->set_player(battle::unit::race_view_t::id(player->race), player->level(), current, maximum, floor);
}

void set_player_hp(implement_t& implement, double hp, double max_hp)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit || !cockpit->pc_drawer) return;
    if (cockpit->pc_drawer->set_pc_hp(hp, max_hp, false)) cockpit->pc_drawer->refresh_hp(false);
}

void set_player_mp(implement_t& implement, std::int32_t mp)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit || !cockpit->mp_drawer) return;
    cockpit->mp_drawer->set_mp(mp, cockpit->mp_drawer->maximum_mp, false);
}

void set_player_tp(implement_t& implement, std::int32_t tp, std::int32_t cap)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit || !cockpit->tp_drawer) return;
    cockpit->tp_drawer->set_tp(tp > cap ? cap : std::max(tp, 0), false);
}

void set_valet_gauge(implement_t& implement, std::int32_t value, bool immediate)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit) return;
    cockpit->dp_value = value;
    if (const auto dp = cockpit->dp_drawer.lock()) dp->set_value(value, immediate);
}

// A layout of the valet panels at once.
void relocate_valets_now(implement_t& implement)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit) return;
    cockpit->relocate_valets(true);
    if (const auto pending = std::exchange(cockpit->relocater, {}).lock()) pending->kill();
}

void add_log_line(implement_t& implement, std::uint64_t serial, const std::string& text)
{
    if (cockpit_t* cockpit = cockpit_of(implement))
        cockpit->add_dynamic_log(serial, basic_string_t<char>(text), std::weak_ptr<void>());
}

} // namespace

std::function<void()> hud_command(implement_t& implement, std::string_view name, const std::vector<double>& values,
                                  const std::string& text, std::uint64_t& log_serial)
{
    implement_t* const at = &implement;
    const auto i = [&values](std::size_t k) { return int_at(values, k); };
    if (name == "pc_drawer") return [at, mp = i(0), floor = i(1)] { show_player_panels(*at, mp, floor); };
    // {maximum, HP}
    if (name == "set_pc_hp")
        return [at, max_hp = real_at(values, 0), hp = real_at(values, 1)] { set_player_hp(*at, hp, max_hp); };
    if (name == "set_mp" || name == "mp_gauge") return [at, mp = i(0)] { set_player_mp(*at, mp); };
    if (name == "mp_flash")
        return [at, pip = i(0)] {
            cockpit_t* cockpit = cockpit_of(*at);
            if (cockpit && cockpit->mp_drawer) cockpit->mp_drawer->mp_flash(pip, at->core());
        };
    // {TP, cap} for the player; {unit, TP, cap} from a restored battle.
    if (name == "set_tp") return [at, tp = i(0), cap = i(1)] { set_player_tp(*at, tp, cap); };
    if (name == "tp_gauge") return [at, tp = i(1), cap = i(2)] { set_player_tp(*at, tp, cap); };
    if (name == "set_valet_gauge")
        return [at, value = i(0), immediate = i(1) != 0] { set_valet_gauge(*at, value, immediate); };
    if (name == "relocate_valets") return [at] { relocate_valets_now(*at); };
    // {show, immediate}
    if (name == "show_loss")
        return [at, show = i(0) != 0, immediate = i(1) != 0] {
            if (cockpit_t* cockpit = cockpit_of(*at)) cockpit->show_loss(show, immediate);
        };
    // {darkness, key}
    if (name == "darkness")
        return [at, darkness = float(real_at(values, 0)), key = i(1)] {
            if (cockpit_t* cockpit = cockpit_of(*at)) cockpit->set_dark(key, darkness);
        };
    if (name == "marker_word" || name == "set_marker_state") return [at, word = i(0)] { at->display_flags = word; };
    if (name == "update_markers") return [at] { at->update_markers(false); };
    if (name == "mark_units") {
        std::set<std::int32_t> ids;
        for (std::size_t k = 0; k < values.size(); ++k)
            ids.insert(i(k));
        return [at, ids = std::move(ids)] { at->mark_units(ids); };
    }
    if (name == "dynamic_log") return [at, text, serial = ++log_serial] { add_log_line(*at, serial, text); };
    if (name == "dynamic_log2") {
        const std::uint64_t serial = values.empty() || !(values[0] >= 0.0) ? ++log_serial : std::uint64_t(values[0]);
        log_serial = std::max(log_serial, serial);
        return [at, text, serial] { add_log_line(*at, serial, text); };
    }
    return {};
}

void show_floor_caption(implement_t& implement, const std::string& name, const std::weak_ptr<void>& holder)
{
    if (cockpit_t* cockpit = cockpit_of(implement)) cockpit->push_caption(basic_string_t<char>(name), {}, holder, 0);
}

void add_valet_panel(implement_t& implement, std::int32_t unit_id, std::int32_t kind_id, double hp, double max_hp)
{
    cockpit_t* cockpit = cockpit_of(implement);
    if (!cockpit) return;
    std::int32_t level = 1;
    cockpit_t::order_t order;
    if (implement.owner) {
        auto& system = *implement.owner;
        if (const auto unit = system.units.find(unit_id); unit != system.units.end() && unit->second)
            level = unit->second->level();
        if (const auto key = system.chain_keys.find(unit_id); key != system.chain_keys.end())
            order = {std::uint32_t(key->second.order), key->second.sub != 0};
    }
    cockpit->add_valet_drawer(kind_id, level, hp, max_hp, false);
    cockpit->bind_valet_drawer(unit_id, order, kind_id, false);
}

void show_footer_hp(implement_t& implement, std::int32_t unit_id, bool pinch, double hp, double max_hp)
{
    if (const auto actor = implement.find_actor(unit_id)) hp_gauge(*actor, pinch, hp, max_hp);
}

void show_footer_text(implement_t& implement, std::int32_t unit_id, const std::string& text)
{
    if (const auto actor = implement.find_actor(unit_id)) set_footer_text(*actor, basic_string_t<char>(text));
}

void show_radar(implement_t& implement, std::int32_t mode)
{
    if (cockpit_t* cockpit = cockpit_of(implement)) cockpit->set_radar_mode(mode);
}

} // namespace halvex::Interface
