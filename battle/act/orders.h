#pragma once
// Every concrete toppable order the battle logic records (the suborders inside an action are
// suborders.h's). A class is filled once by its maker (the fields are public and start at the
// values the makers leave untouched) and only `context` and `pending` of a toppable order change
// afterwards. What each one shows is its `play_on` or `play` body (the playback's).
#include "battle/act/actor_suborders.h"
#include "battle/act/combine.h"
#include "battle/act/marker_suborders.h"
#include "battle/act/order.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace halvex::battle::act {

using iface_t = Interface::interface_t;
using reaction_t = battle::unit::reaction_t;

// The toppable part bound to no unit and joined after every running command.
struct unbound_t {};

// ---- Objects, visibility and the play context ----

class on_enemy_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
};

class discard_t : public toppable_t {
public:
    bool should_play() const override { return !objects.empty(); }
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::vector<std::shared_ptr<void>> objects;
};

class waited_discard_t : public discard_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    double delay = 0.0;
};

class hide_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    unit_id_t unit_id = 0;
    std::weak_ptr<std::int32_t> token;
    bool flag = false;
    bool flag2 = false;
    std::int32_t mode = 2;
};

class show_t : public hide_t {
public:
    show_t() { mode = 1; }
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
};

class hides_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::vector<hide_entry_t> hides;
    bool flag = false;
};

class scope_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t value = 0;
    std::weak_ptr<std::int32_t> source;
    bool flag = false;
};

// ---- Markers ----

class marker_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::set<std::int32_t> ids;
};

class marker_blind_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool single = false;
};

class upd_marker_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool has_value = true;
    std::int32_t value = 0;
    bool show_flag = false;
};

// ---- Actors ----

class add_unit_actor_t : public toppable_t, public base_add_unit_actor_t {
public:
    add_unit_actor_t() = default;
    explicit add_unit_actor_t(const std::shared_ptr<logic_unit_t>& u);
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t word = 1;
};

class del_unit_actor_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    double fade_time = 0.0;
};

class dead_anime_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    double delay = 0.0;
};

class dead_to_hide_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t kind_id = 0;
    area_t area = unset_area;
    bool player_side = false;
    bool hostile = false;
    bool flag = false;
    std::int32_t value = 0;
};

class dead_to_hide_like_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t kind_id = 0;
    bool flag = true;
    bool flag2 = false;
    double delay = 0.0;
};

class modify_actor_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    unit_id_t unit_id = 0;
    area_t area = unset_area;
    bool animate = true;
    std::int32_t kind_id = 0;
    float scale = 1.0f;
    bool ally_look = false;
    bool quiet = false;
    bool short_wait = false;
    std::int32_t marker = 0;
    footer_value_t footer;
};

class actor_condition_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::vector<std::int32_t> ids;
    condition_marks_t marks;
};

class change_aura_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t kind = 2;
    float value = 0.0f;
    bool state = false;
};

class end_hug_t : public toppable_t, public has_target_t {
public:
    end_hug_t() { parallel = false; }
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t x = 0, y = 0, dir = 0;
};

class flash_unit_t : public toppable_t, public has_target_t {
public:
    flash_unit_t() { parallel = false; }
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
};

class mirror_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t kind_id = 0;
    area_t area = unset_area;
};

// ---- Gauges and numbers ----

class pop_hp_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    hp_value_t value{0.0};
    area_t area = unset_area;
    bool loss = false;
    double delay = 0.0;
};

class change_hp_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    hp_ex_t value;
    area_t area = unset_area;
    bool player = false;
    bool valet = false;
    bool popup = false;
    double delay = 0.0;
};

class change_tp_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t tp = 0, tp_max = 0;
    bool flag = false;
};

class change_dp_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t dp = 0;
};

class change_lv_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t level = 0;
    double hp = 0.0, hp_max = 0.0;
    std::int32_t result = 0;
    area_t area = unset_area;
    std::int32_t pinch = 0;
    bool player = false;
    bool valet = false;
    bool popup = false;
    unit_id_t camera_unit = 0; // 0: no camera work
};

class change_valet_turn_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t race_id = 0, zero = 0, turn_a = 0, turn_b = 0;
};

class add_valet_cockpit_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t kind_id = 0, party_id = 0;
    double hp = 0.0, hp_max = 0.0;
    unit_id_t unit_id = 0;
    std::int32_t effect_id = 0;
    bool flag = false;
};

// ---- Texts, voices and effects ----

// A battle-log line in turn order.
class log_t : public toppable_t {
public:
    // Bound to no unit, neither chained nor parallel.
    explicit log_t(const text_t& line = {});
    // Bound to the unit, parallel.
    static std::unique_ptr<log_t> log_t_unit(const logic_unit_t& u, const text_t& line);
    // Bound to the list, neither chained nor parallel.
    static std::unique_ptr<log_t> log_t_list_extra(std::vector<unit_id_t>&& ids, const text_t& line,
                                                   const std::weak_ptr<void>& extra);
    static std::unique_ptr<log_t> log_t_list_delay(double delay, std::vector<unit_id_t>&& ids, const text_t& line);
    // Bound to the unit, parallel.
    static std::unique_ptr<log_t> log_t_unit_delay(double delay, const logic_unit_t& u, const text_t& line);
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;

    std::uint64_t sequence = 0;
    text_t text;
    std::weak_ptr<void> extra;
    double delay = 0.0;
};

class footer_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    text_t text;
};

class se_speak_t : public toppable_t, public has_target_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    text_t se;
    std::vector<reaction_t> reactions;
};

class speak_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::shared_ptr<const std::vector<reaction_t>> reactions;
};

class singly_od : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t singly_id = 0;
    unit_id_t from_unit = 0;
    area_t from_area = unset_area;
    unit_id_t to_unit = 0;
    area_t to_area = unset_area;
    double delay = 0.0;
};

class pop_item_t : public toppable_t {
public:
    pop_item_t() { parallel = false; }
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    std::int32_t item = 0;
    std::int32_t x = 0, y = 0;
    bool flag = true;
};

// ---- Floor-wide overlays (ending; the suborders start them inside an action) ----

class show_alert_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool on = false;
};

class show_anacoustic_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool on = false;
};

class restore_the_world_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool on = false;
};

class show_loss_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool on = false;
};

class show_poison_rain_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    bool on = false;
};

class show_dark_t : public toppable_t {
public:
    node_ptr play_on(iface_t& iface, const node_ptr& node) override;
    float level = 0.0f;
    std::int32_t mode = 1;
};

// ---- Busiable orders: they always join the main sequence ----

// One step of a unit to a cell.
class move_t : public busiable_t {
public:
    void play(play_context_t& context) override;
    unit_id_t unit = 0;
    std::int32_t x = 0, y = 0, dir = 0;
    double step_time = unset_real; // the unit info's speed / 30
    bool player = false;
    // A valet's step; while it runs the fast-forward key does not speed the battle up.
    bool valet = false;
    bool flag = false; // the player's walk stops here
    std::int32_t mode = 0;
    std::int32_t value = 0; // the player's unit id for the player
};

// A step in place, turning first unless `value` is -1.
class still_t : public busiable_t {
public:
    void play(play_context_t& context) override;
    unit_id_t unit = 0;
    std::int32_t value = -1;
};

} // namespace halvex::battle::act
