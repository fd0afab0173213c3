#pragma once
// The dungeon's heads-up display, one per implement: the player's panels, the floor number, the
// caption bars, the valet panels with the DP panel behind them, the battle log and the radar.
// It draws nothing itself; its drawers join the core's registries and are drawn from there.
#include "base/string.h"
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/driver/node.h"
#include "core/suicider/node.h"
#include "interface/log/cockpit_log.h"
#include "interface/screen/dark_state.h"
#include "interface/screen/loss.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class implement_t;
class radar_t;
class pc_drawer_t;
class mp_drawer_t;
class tp_drawer_t;
class dp_drawer_t;
class vl_drawer_t;
class floor_drawer_t;
class caption_drawer_t;
class cockpit_t;
class screen_effects_t;
class hud_states_t;

// A pending layout of the valet panels: any number of requests in one frame end in one layout,
// run when it is killed at its next advance (or at once by a kill).
class valet_relocater_t : public advancer::node_t,
                          public suicider::node_t,
                          public suicider::has_on_suicide,
                          public driver::has_on_drive_t {
public:
    valet_relocater_t(std::weak_ptr<cockpit_t> cockpit, bool immediate);
    void advance(const advancer::input_gate_t&) override { kill(); }
    void on_drive(double) override { kill(); }
    void on_suicide(bool forced) override;

    std::weak_ptr<cockpit_t> cockpit;
    bool pending = true;
    bool immediate;
};

class cockpit_t : public hud_host_t, public std::enable_shared_from_this<cockpit_t> {
public:
    struct values_t {
        double hp = 0.0;
        std::int32_t mp = 0;
        std::int32_t tp = 0;
    };
    struct order_t {
        std::uint32_t key = 0xffffffff;
        bool flag = false;
    };

    // Sets the widget toolkit's game style (frames draw their backdrop from now on).
    explicit cockpit_t(implement_t& implement);
    ~cockpit_t() override;

    // (Re)makes the player's HP, MP and TP panels, the floor number and both caption bars.
    void set_player(std::int32_t kind_id, std::int32_t level, const values_t& current, const values_t& maximum,
                    std::int32_t floor);
    // Shows a caption on bar `which` (0 short, 1 long) while the holder lives. A long caption
    // ends the short one-text caption with the same first text.
    void push_caption(const basic_string_t<char>& text1, const basic_string_t<char>& text2,
                      const std::weak_ptr<void>& holder, std::uint8_t which);
    // Makes the radar on first use; 0 stands for the corner mode.
    void set_radar_mode(std::int32_t mode);

    // The battle log (its texts, history and live lines).
    void add_dynamic_log(std::uint64_t serial, const basic_string_t<char>& text, const std::weak_ptr<void>& keep)
    {
        log.add_dynamic_log(serial, text, keep);
    }
    void add_dynamic_log(std::uint64_t serial, std::wstring_view text, const std::weak_ptr<void>& keep)
    {
        log.add_dynamic_log(serial, text, keep);
    }
    std::weak_ptr<stable_log_t> open_stable_log(int at_top, std::function<void()> on_close)
    {
        return log.open_stable_log(at_top, std::move(on_close));
    }
    void dump_log(std::ostream& out) { log.dump_log(out); }

    // Kind and unit ids of 0 are ignored by the valet operations.
    // Makes the kind's valet panel, or updates the level and HP of its live one.
    void add_valet_drawer(std::int32_t kind_id, std::int32_t level, double hp, double max_hp, bool immediate);
    // Binds the kind's panel to the unit with its order; with kind id 0 unbinds the unit and
    // answers the kind it showed through `kind_id`.
    void bind_valet_drawer(std::int32_t unit_id, order_t order, std::int32_t& kind_id, bool immediate);
    // Slides the unit's panel out and forgets it.
    void remove_valet_drawer(std::int32_t unit_id, bool immediate);
    // The live, attached panel of the kind or unit; null otherwise and for id 0.
    std::shared_ptr<vl_drawer_t> find_kind_valet_drawer(std::int32_t kind_id) const;
    std::shared_ptr<vl_drawer_t> find_valet_drawer(std::int32_t unit_id) const;
    // Requests a layout of the valet panels for the next advance.
    void relocate_valets(bool immediate);
    // Lays the valet panels and the DP panel out now: sorted by order flag, order key and kind
    // into rows 1, 2, ... below the DP panel.
    void relocate_valet_drawers(bool immediate);

    // The screen effects (made with the cockpit by make_cockpit).
    void make_scope(int level, std::weak_ptr<void> holder, bool start_visible);
    void show_loss(bool show, bool immediate);
    void set_dark(std::int32_t key, float darkness);
    // The exclamation over the cell and a kind's puppet faded in and out (popups.cpp).
    void pop_exclamation(const stratum::grid_point_t& cell);
    void satellite(std::int32_t kind, const D3DXVECTOR3& position, float facing, const std::string& motion,
                   double total, double fade_in, double fade_out);
    dark_state_t dark_state() const;
    // The running HUD loss's visibility, 1 without one; a new DP panel starts with it.
    double hud_visibility() const;
    // The loss's side: the status panels' alpha, and the footers' HP parts hidden.
    void set_status_alpha(double alpha) override;
    void add_footer_hide_token(const std::shared_ptr<int>& token) override;

    implement_t* implement;
    core::core_t* core;
    cockpit_log_t log;
    std::shared_ptr<radar_t> radar;
    std::shared_ptr<pc_drawer_t> pc_drawer;
    std::shared_ptr<mp_drawer_t> mp_drawer;
    std::shared_ptr<tp_drawer_t> tp_drawer;
    std::weak_ptr<dp_drawer_t> dp_drawer;
    std::map<std::int32_t, std::weak_ptr<vl_drawer_t>> valets_by_kind;
    std::map<std::int32_t, std::weak_ptr<vl_drawer_t>> valets_by_unit;
    std::weak_ptr<valet_relocater_t> relocater;
    std::int32_t dp_value = 0;
    std::shared_ptr<floor_drawer_t> floor_drawer;
    std::shared_ptr<caption_drawer_t> caption_drawers[2];
    std::unique_ptr<screen_effects_t> screen_effects;
    // Puts the device in the HUD's states before its drawers draw.
    std::shared_ptr<hud_states_t> states;
};

// Makes the implement's cockpit with its screen effects and fills the implement's seams that
// drop a removed unit's valet panel and ask for the field's darkness.
std::shared_ptr<cockpit_t> make_cockpit(implement_t& implement);

} // namespace halvex::Interface
