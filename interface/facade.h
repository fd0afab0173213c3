#pragma once
// The battle's facade over its implement: every operation makes the implement's command, which
// the battle pushes into the facade's lanes and so into the implement's driver containers.
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>

namespace halvex::Interface {

class implement_facade_t : public interface_t {
public:
    node_ptr show_scope(const std::string& name, std::shared_ptr<void> token) override;
    node_ptr wait_time(double seconds) override;
    node_ptr release_later(std::shared_ptr<void> token) override;
    node_ptr show_alert(int on) override;
    node_ptr show_anacoustic(int on) override;
    node_ptr show_poison_rain(int on) override;
    node_ptr show_miasma(std::int32_t level, bool immediate) override;
    node_ptr make_radar(std::int32_t value) override;
    node_ptr wait_drive(std::function<void()> callback) override;
    node_ptr create_actor(const std::shared_ptr<unit_actor_init_t>& init) override;
    node_ptr add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp) override;
    node_ptr set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                            const std::vector<std::pair<std::int32_t, float>>& auras) override;
    node_ptr hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp) override;
    node_ptr fade_in(std::int32_t unit_id, bool from_hidden) override;
    node_ptr set_footer_text(std::int32_t unit_id, const std::string& text) override;
    node_ptr play_se(const std::string& name, float volume) override;
    // Plays the containers' new nodes into the implement's driver containers, in push order.
    void play() override;
    // The implement's commands of the units, the odd waits and the facade's own command nodes.
    driver::predicate_t is_actors(std::vector<std::int32_t> unit_ids) const override;
    std::pair<float, float> actor_extent(std::int32_t unit_id, float extra_height) const override;
    std::optional<stratum::grid_point_t> actor_cell(std::int32_t unit_id) const override;
    bool on_screen(const D3DXVECTOR3& point) const override;
    // One line per actor: its unit id and cell.
    std::string debug_listing() const override;
    double motion_length(std::int32_t unit_id, const std::string& motion) const override;
    puppet::timing_t motion_timing(std::int32_t unit_id, const std::string& motion) const override;
    puppet::timing_t kind_motion_timing(std::int32_t kind_id, const std::string& motion) const override;
    node_ptr pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_image(std::uint32_t id, stratum::grid_point_t cell) override;
    node_ptr pop_plain_image(stratum::grid_point_t cell) override;
    node_ptr pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id) override;
    node_ptr pop_unit(std::int32_t kind_id, stratum::grid_point_t cell) override;
    node_ptr pop_exclamation(stratum::grid_point_t cell) override;
    // facade_branches.cpp
    node_ptr pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect) override;
    node_ptr flash_valet(std::int32_t kind, std::int32_t unit_id) override;
    node_ptr hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value) override;
    pairing_t latest_pairing() const override;
    node_ptr set_marker_blind(bool blind) override;
    std::shared_ptr<driver::node_t> fork_node(const std::shared_ptr<driver::node_t>& node) override;
    node_ptr keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token) override;
    node_ptr release_token_later(std::shared_ptr<int> token) override;
    node_ptr wait_watch_odd(std::weak_ptr<void> token) override;
    node_ptr hold_fast_forward(std::weak_ptr<void> token) override;
    node_ptr wait_watch(std::weak_ptr<void> watched) override;
    node_ptr release_list_later(std::vector<std::shared_ptr<void>> objects) override;
    node_ptr clear_held_object() override;
    node_ptr camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height) override;
    node_ptr camera_to(std::int32_t unit_id, float x, float z, float height) override;
    node_ptr follow_actor(std::int32_t unit_id) override;
    node_ptr stop_follow() override;
    node_ptr set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag) override;
    node_ptr set_camera_view(float first_angle, float second_angle, float distance, float lag) override;
    node_ptr set_camera_perspective(float fov, float second, float lag) override;
    node_ptr camera_on_cell(stratum::grid_point_t cell) override;
    node_ptr camera_follow() override;
    node_ptr snap_camera() override;
    node_ptr effect_camera() override;
    node_ptr light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t mask) override;
    node_ptr call_adv(const std::string& name, std::function<void()> prepare) override;
    // The heads-up display and the screen (facade_hud.cpp).
    node_ptr set_pc_hp(double hp, double maximum, bool immediate) override;
    node_ptr set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate) override;
    node_ptr set_pc_level(std::int32_t level) override;
    node_ptr set_valet_hp(std::int32_t unit_id, double hp, double maximum) override;
    node_ptr set_valet_level(std::int32_t unit_id, std::int32_t level) override;
    node_ptr set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate) override;
    node_ptr set_dp(std::int32_t value, bool immediate) override;
    node_ptr show_player_panels(std::int32_t shown_mp, std::int32_t floor) override;
    node_ptr show_player_tp(std::int32_t tp, std::int32_t cap) override;
    node_ptr set_player_mp(std::int32_t mp) override;
    node_ptr mp_flash(std::int32_t pip) override;
    node_ptr set_valet_gauge(std::int32_t value, bool immediate) override;
    node_ptr relocate_valets() override;
    node_ptr valet_hp(std::int32_t unit_id, double hp) override;
    node_ptr darkness(float level, std::int32_t key) override;
    node_ptr set_marker_state(std::int32_t state) override;
    node_ptr show_scope2(std::int32_t value, std::shared_ptr<void> source, bool flag) override;
    // The debug console's views of the party show nothing yet.
    node_ptr show_member_hp(std::int32_t unit_id, double hp, double max_hp) override;
    node_ptr show_valet_level(std::int32_t unit_id, std::int32_t level) override;
    node_ptr show_hp(std::int32_t unit_id, double hp, double max_hp) override;
    node_ptr show_mp(std::int32_t mp, std::int32_t max_mp) override;
    node_ptr show_tp(std::int32_t tp, std::int32_t cap) override;
    node_ptr show_dp(std::int32_t dp) override;
    node_ptr show_level(std::int32_t unit_id, std::int32_t level) override;
    node_ptr set_radar_display(std::int32_t layers) override;
    node_ptr pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound) override;
    node_ptr show_loss(bool on, std::int32_t mode) override;
    node_ptr show_dark(float level, std::int32_t mode) override;
    node_ptr music_control(std::int32_t mode) override;
    node_ptr shake_screen(float strength, double seconds) override;
    node_ptr play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                              stratum::grid_rect_t target) override;
    node_ptr effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets) override;
    node_ptr scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t unit_id) override;
    std::shared_ptr<void> arrow(stratum::float_point_t from, stratum::float_point_t to, float width, float height,
                                float speed) override;
    node_ptr wait_adv() override;
    node_ptr motion_reset(std::int32_t unit_id) override;
    bool is_fading(std::int32_t unit_id) const override;
    node_ptr the_world(std::function<void(std::shared_ptr<void> holder)> keep) override;

    // Operations on actors (facade_actors.cpp).
    node_ptr remove_actor(std::int32_t unit_id) override;
    node_ptr speak_line(std::int32_t speaker, std::int32_t kind, reply_table_t replies) override;
    node_ptr speak_voice(std::shared_ptr<const std::vector<speech_voice_t>> voices, reply_table_t replies) override;
    node_ptr attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> object) override;
    node_ptr set_footer(std::int32_t unit_id, std::string text, std::int32_t kind, double maximum,
                        double value) override;
    node_ptr set_footer_hp(std::int32_t unit_id, std::int32_t kind, double maximum, double value) override;
    node_ptr time_alpha(std::int32_t unit_id, double level, double total, double fade_in, double fade_out) override;
    node_ptr swap(std::int32_t unit_id, bool second, stratum::float_point_t point, std::weak_ptr<void> watched,
                  double duration) override;
    node_ptr mark_units(std::set<std::int32_t> unit_ids) override;
    node_ptr forget_units(std::set<std::int32_t> unit_ids) override;
    node_ptr update_markers(bool force) override;
    node_ptr hug(std::int32_t unit_id, std::int32_t other_id, bool immediate) override;
    node_ptr unhug(std::int32_t unit_id) override;
    node_ptr smoke_puff(std::int32_t unit_id, std::int32_t size) override;
    node_ptr hide_marker(std::int32_t unit_id, std::weak_ptr<void> token) override;
    node_ptr mark_radar_cells(std::vector<std::int32_t> cells) override;
    node_ptr radar_clear(std::int32_t display_class) override;
    node_ptr fade(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out, fade_spec_t fade_in,
                  std::int32_t priority) override;
    node_ptr fade_to(std::int32_t unit_id, std::weak_ptr<void> owner, fade_spec_t fade_out, fade_spec_t fade_in,
                     std::int32_t priority) override;
    node_ptr set_facing(std::int32_t unit_id, std::uint32_t direction, bool automatic, bool refresh) override;
    node_ptr place_actor(std::int32_t unit_id, stratum::grid_point_t cell) override;
    node_ptr set_position(std::int32_t unit_id, float height) override;
    node_ptr reload_puppet(std::int32_t unit_id, std::int32_t race_id, float scale,
                           std::int32_t display_class) override;
    node_ptr set_aura(std::int32_t unit_id, std::int32_t kind, float factor, bool on) override;
    node_ptr play_motion(std::int32_t unit_id, std::string motion, bool play_flag, std::shared_ptr<void> holder,
                         double seconds) override;
    node_ptr play_state_motion(std::int32_t unit_id, double seconds, std::shared_ptr<void> holder) override;
    node_ptr set_motion(std::int32_t unit_id, std::int32_t state, std::weak_ptr<void> watched,
                        std::shared_ptr<void> holder) override;
    node_ptr dead(std::int32_t unit_id, bool at_once) override;
    node_ptr launch(std::int32_t unit_id) override;
    node_ptr toss(std::int32_t unit_id, float height, double duration, double span) override;
    node_ptr subside(std::int32_t unit_id, double time_scale) override;
    node_ptr drop(std::int32_t unit_id, double time_scale) override;
    node_ptr move2(std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction, double duration,
                   bool smoke) override;
    node_ptr recipro(std::int32_t unit_id, stratum::grid_point_t final_cell, stratum::float_point_t via, double t1,
                     double t2, double t3) override;
    node_ptr fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds) override;
    node_ptr hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height, float peak_scale) override;
    node_ptr blur(std::int32_t unit_id, std::weak_ptr<void> token) override;
    node_ptr snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height) override;
    node_ptr unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched) override;
    node_ptr dynamic_move(std::int32_t unit_id, std::int32_t value, std::int32_t start_direction,
                          std::int32_t end_direction, std::int32_t target_unit_id, std::int32_t target_value,
                          double duration, float height) override;
    node_ptr place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height) override;
    node_ptr dismiss_actor(std::int32_t unit_id) override;
    node_ptr show_restored_actor(std::int32_t unit_id) override;
    node_ptr hug_at_once(std::int32_t holder, std::int32_t held) override;
    node_ptr swap_actors(std::int32_t player, std::int32_t bogey) override;
    node_ptr actor_block(std::int32_t leader, std::int32_t companion) override;
    node_ptr fade_in_actor(std::int32_t unit_id) override;
    node_ptr fade_out_actor(std::int32_t unit_id) override;
    node_ptr bogey_fade(std::int32_t unit_id, std::int32_t selector) override;
    node_ptr fade_callback(std::int32_t unit_id, std::int32_t fade) override;

    // Tokens, calls and the battle's script events (facade.cpp).
    node_ptr attach_token(std::int32_t unit_id, std::shared_ptr<void> token) override;
    node_ptr wait_token(std::shared_ptr<void> token) override;
    node_ptr watch_token(std::shared_ptr<void> token) override;
    node_ptr watch_unit(std::int32_t unit_id, std::shared_ptr<void> token) override;
    node_ptr call(std::int32_t unit_id, std::function<void()> function) override;
    node_ptr token_callback(std::weak_ptr<void> token) override;
    node_ptr queue_script_event(const std::string& name, std::function<void()> first,
                                std::function<void()> second) override;
    node_ptr hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token) override;
    node_ptr show_hole(const std::string& text, std::weak_ptr<void> menu) override;
    node_ptr join_leaves() override;
    node_ptr after_actor(std::int32_t unit_id) override;
    node_ptr preload_puppet(std::int32_t puppet_id) override;
    node_ptr trap_hit(std::int32_t hit, std::int32_t unit_id) override;
    node_ptr play_single_effect(std::int32_t effect, std::int32_t unit_id) override;
    node_ptr show_turn(std::int32_t turn) override;
    node_ptr grid_overlay(grid_overlay_t kind, stratum::grid_rect_t rect) override;
    node_ptr grid_dir(stratum::grid_rect_t rect, std::int32_t direction) override;
    node_ptr pointer_mark(std::int32_t mark) override;
    node_ptr clear_actor_flags() override;
    node_ptr play_effect_on_cells(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t value,
                                  std::vector<stratum::grid_point_t> cells) override;
    node_ptr stand_in_box(stand_in_box_t kind, const std::string& text) override;
    node_ptr stand_in_log(std::int32_t offset) override;
    node_ptr stand_in_log_newest() override;
    node_ptr dynamic_log(std::uint64_t serial, const std::string& text) override;
    node_ptr dynamic_log2(std::uint64_t serial, const std::string& text, std::shared_ptr<void> holder,
                          bool cancel) override;

    // What the presentation parts of an action ask for (facade_parts.cpp).
    effect_times_t effect_info_timing(std::int32_t effect_id, stratum::grid_rect_t source,
                                      stratum::float_point_t target) const override;
    node_ptr play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t facing,
                                   std::vector<stratum::float_point_t> aims, std::vector<stratum::float_point_t> struck,
                                   effect_callback_t on_effect, std::int32_t attach_unit) override;
    node_ptr scale_actor(std::int32_t unit_id, float scale, double seconds) override;
    node_ptr face_angle(std::int32_t unit_id, float angle) override;
    node_ptr show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle, const std::string& motion,
                            double first, double second, double third) override;
    node_ptr step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from, const step_shape_t& shape,
                  std::shared_ptr<void> holder, std::optional<stratum::float_point_t> target) override;

private:
    // A command done in the moment it plays: the implement's call of the function, or without
    // an implement the facade's own node that runs it.
    node_ptr played(std::function<void()> function);
    // A command that plays nothing.
    node_ptr nothing() { return played({}); }
    // The facade's own node that plays nothing, for a facade without an implement.
    static std::shared_ptr<facade_node_t> plain_node() { return std::make_shared<facade_node_t>(); }
    static node_ptr plain() { return plain_node(); }
    // The command `make` builds on the implement; without one a node that plays nothing.
    template <class Make> node_ptr typed(Make make)
    {
        return implement ? node_ptr(make(*implement)) : std::make_shared<facade_node_t>();
    }
    // A function on the implement, which does nothing without one.
    template <class F> std::function<void()> on_implement(F function) const
    {
        return [at = implement, function = std::move(function)] {
            if (at) function(*at);
        };
    }

    // What the battle's own watches hand over: the facade keeps it for as long as it lasts.
    std::vector<std::shared_ptr<void>> kept_;
};

// Makes every battle's facade an implement facade, and has make_implement give it its implement.
void install_implement_facade();

} // namespace halvex::Interface
