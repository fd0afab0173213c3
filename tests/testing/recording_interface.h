#pragma once
// The battle's facade for the tests, the benches and the fuzz targets, which run battles
// without the presentation. Linking this file installs it as the facade maker before main.
#include "battle/system/interface.h"
#include "battle/system/marked_ids.h"
#include "testing/recorded_call.h"
#include "testing/shown_view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halvex::Interface {

// One command the recording facade made: the call, and how it plays as a node of its own (its
// function as it starts, its wait, its units and token).
class call_node_t : public facade_node_t, public call_t {
public:
    // The values of a test's own stand-in command (see recording_interface_t::stand_in).
    std::vector<double> values;
};

// The facade of a battle without a presentation: it keeps every pushed command in order, in
// the container it was pushed to, draws nothing, and plays a container at once when asked (the
// callbacks of its waits run in order). Its view follows the commands: the units as the
// commands show them when they are made, the log lines once their commands have played.
class recording_interface_t : public interface_t {
public:
    recording_interface_t();
    node_ptr show_scope(const std::string& name, std::shared_ptr<void> token) override;
    node_ptr wait_time(double seconds) override;
    node_ptr release_later(std::shared_ptr<void> token) override;
    node_ptr show_alert(int on) override;
    node_ptr show_anacoustic(int on) override;
    node_ptr show_poison_rain(int on) override;
    node_ptr make_radar(std::int32_t value) override;
    node_ptr wait_drive(std::function<void()> callback) override;
    // The recording facade makes every actor.
    node_ptr create_actor(const std::shared_ptr<unit_actor_init_t>& init) override;
    node_ptr add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp) override;
    // Recorded as the unit id, the two lists' sizes, the icon ids, then each aura's kind and factor.
    node_ptr set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                            const std::vector<std::pair<std::int32_t, float>>& auras) override;
    node_ptr hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp) override;
    node_ptr fade_in(std::int32_t unit_id, bool from_hidden) override;
    node_ptr set_footer_text(std::int32_t unit_id, const std::string& text) override;
    // Recorded with the name as its text and the volume as its value.
    node_ptr play_se(const std::string& name, float volume) override;
    // The heads-up display and the screen.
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
    node_ptr show_member_hp(std::int32_t unit_id, double hp, double max_hp) override;
    node_ptr show_valet_level(std::int32_t unit_id, std::int32_t level) override;
    node_ptr show_hp(std::int32_t unit_id, double hp, double max_hp) override;
    node_ptr show_mp(std::int32_t mp, std::int32_t max_mp) override;
    node_ptr show_tp(std::int32_t tp, std::int32_t cap) override;
    node_ptr show_dp(std::int32_t dp) override;
    node_ptr show_level(std::int32_t unit_id, std::int32_t level) override;
    node_ptr set_radar_display(std::int32_t layers) override;
    node_ptr show_loss(bool on, std::int32_t mode) override;
    node_ptr show_dark(float level, std::int32_t mode) override;
    node_ptr music_control(std::int32_t mode) override;
    node_ptr shake_screen(float strength, double seconds) override;
    node_ptr show_miasma(std::int32_t level, bool immediate) override;
    node_ptr update_markers(bool force) override;
    // The camera and the scene's lights.
    node_ptr stop_follow() override;
    node_ptr set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag) override;
    node_ptr set_camera_view(float first_angle, float second_angle, float distance, float lag) override;
    node_ptr set_camera_perspective(float fov, float second, float lag) override;
    node_ptr camera_on_cell(stratum::grid_point_t cell) override;
    node_ptr camera_follow() override;
    node_ptr snap_camera() override;
    node_ptr effect_camera() override;
    node_ptr light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t mask) override;
    node_ptr clear_held_object() override;
    node_ptr camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height) override;
    node_ptr camera_to(std::int32_t unit_id, float x, float z, float height) override;
    node_ptr follow_actor(std::int32_t unit_id) override;
    // The actors of units.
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
    node_ptr hug(std::int32_t unit_id, std::int32_t other_id, bool immediate) override;
    node_ptr unhug(std::int32_t unit_id) override;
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
    node_ptr unit_wait(std::int32_t unit_id, std::shared_ptr<void> watched) override;
    node_ptr fly_to(std::int32_t unit_id, stratum::grid_point_t cell, double seconds) override;
    node_ptr hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height, float peak_scale) override;
    node_ptr blur(std::int32_t unit_id, std::weak_ptr<void> token) override;
    node_ptr snap_to_cell(std::int32_t unit_id, stratum::float_point_t point, float height) override;
    node_ptr smoke_puff(std::int32_t unit_id, std::int32_t size) override;
    node_ptr hide_marker(std::int32_t unit_id, std::weak_ptr<void> token) override;
    node_ptr mark_radar_cells(std::vector<std::int32_t> cells) override;
    node_ptr scale_actor(std::int32_t unit_id, float scale, double seconds) override;
    node_ptr face_angle(std::int32_t unit_id, float angle) override;
    node_ptr show_satellite(std::int32_t kind_id, const D3DXVECTOR3& point, float angle, const std::string& motion,
                            double first, double second, double third) override;
    node_ptr step(std::int32_t unit_id, std::int32_t direction, stratum::grid_rect_t from, const step_shape_t& shape,
                  std::shared_ptr<void> holder, std::optional<stratum::float_point_t> target) override;
    node_ptr hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value) override;
    node_ptr keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token) override;
    node_ptr motion_reset(std::int32_t unit_id) override;
    node_ptr dismiss_actor(std::int32_t unit_id) override;
    node_ptr fade_in_actor(std::int32_t unit_id) override;
    node_ptr fade_out_actor(std::int32_t unit_id) override;
    node_ptr bogey_fade(std::int32_t unit_id, std::int32_t selector) override;
    node_ptr fade_callback(std::int32_t unit_id, std::int32_t fade) override;
    node_ptr show_restored_actor(std::int32_t unit_id) override;
    node_ptr actor_block(std::int32_t leader, std::int32_t companion) override;
    node_ptr hug_at_once(std::int32_t holder, std::int32_t held) override;
    node_ptr place_actor_at(std::int32_t unit_id, stratum::grid_point_t cell, float height) override;
    node_ptr swap_actors(std::int32_t player, std::int32_t bogey) override;
    node_ptr dynamic_move(std::int32_t unit_id, std::int32_t value, std::int32_t start_direction,
                          std::int32_t end_direction, std::int32_t target_unit_id, std::int32_t target_value,
                          double duration, float height) override;
    // Pop-ups, effects, tokens, calls, the log and the boxes' stand-ins.
    node_ptr pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_image(std::uint32_t id, stratum::grid_point_t cell) override;
    node_ptr pop_plain_image(stratum::grid_point_t cell) override;
    node_ptr pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id) override;
    node_ptr pop_unit(std::int32_t kind_id, stratum::grid_point_t cell) override;
    node_ptr pop_exclamation(stratum::grid_point_t cell) override;
    node_ptr dynamic_log(std::uint64_t serial, const std::string& text) override;
    node_ptr dynamic_log2(std::uint64_t serial, const std::string& text, std::shared_ptr<void> holder,
                          bool cancel) override;
    node_ptr pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect) override;
    node_ptr flash_valet(std::int32_t kind, std::int32_t unit_id) override;
    node_ptr set_marker_blind(bool blind) override;
    node_ptr release_token_later(std::shared_ptr<int> token) override;
    node_ptr wait_watch_odd(std::weak_ptr<void> token) override;
    node_ptr hold_fast_forward(std::weak_ptr<void> token) override;
    node_ptr the_world(std::function<void(std::shared_ptr<void> holder)> keep) override;
    node_ptr wait_watch(std::weak_ptr<void> watched) override;
    node_ptr release_list_later(std::vector<std::shared_ptr<void>> objects) override;
    node_ptr hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token) override;
    node_ptr pop_level(stratum::grid_rect_t rect, std::int32_t unit_id, bool with_sound) override;
    node_ptr play_effect_info(std::int32_t info_id, stratum::grid_rect_t source, std::int32_t unit_id,
                              stratum::grid_rect_t target) override;
    node_ptr effect_between(std::int32_t info_id, unit_rect_t source, std::vector<unit_rect_t> targets) override;
    node_ptr play_effect_on_cells(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t value,
                                  std::vector<stratum::grid_point_t> cells) override;
    node_ptr call_adv(const std::string& name, std::function<void()> prepare) override;
    node_ptr wait_adv() override;
    node_ptr watch_token(std::shared_ptr<void> token) override;
    node_ptr watch_unit(std::int32_t unit_id, std::shared_ptr<void> token) override;
    node_ptr wait_token(std::shared_ptr<void> token) override;
    node_ptr attach_token(std::int32_t unit_id, std::shared_ptr<void> token) override;
    node_ptr call(std::int32_t unit_id, std::function<void()> function) override;
    node_ptr token_callback(std::weak_ptr<void> token) override;
    node_ptr queue_script_event(const std::string& name, std::function<void()> first,
                                std::function<void()> second) override;
    node_ptr join_leaves() override;
    node_ptr after_actor(std::int32_t unit_id) override;
    node_ptr preload_puppet(std::int32_t puppet_id) override;
    node_ptr trap_hit(std::int32_t hit, std::int32_t unit_id) override;
    node_ptr play_single_effect(std::int32_t effect, std::int32_t unit_id) override;
    node_ptr show_turn(std::int32_t turn) override;
    node_ptr show_hole(const std::string& text, std::weak_ptr<void> menu) override;
    std::shared_ptr<void> arrow(stratum::float_point_t from, stratum::float_point_t to, float width, float height,
                                float speed) override;
    node_ptr scene_effect_at_rect(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t unit_id) override;
    node_ptr grid_overlay(grid_overlay_t kind, stratum::grid_rect_t rect) override;
    node_ptr grid_dir(stratum::grid_rect_t rect, std::int32_t direction) override;
    node_ptr pointer_mark(std::int32_t mark) override;
    node_ptr clear_actor_flags() override;
    node_ptr stand_in_box(stand_in_box_t kind, const std::string& text) override;
    node_ptr stand_in_log(std::int32_t offset) override;
    node_ptr stand_in_log_newest() override;
    node_ptr play_effect_on_points(std::int32_t effect_id, stratum::grid_rect_t rect, std::int32_t facing,
                                   std::vector<stratum::float_point_t> aims, std::vector<stratum::float_point_t> struck,
                                   effect_callback_t on_effect, std::int32_t attach_unit) override;
    node_ptr radar_clear(std::int32_t display_class) override;
    // Plays every container, then drives the driver tree frame by frame until it is empty.
    void play() override;
    static constexpr double frame_seconds = 1.0 / 59.0;
    // The recording facade shows every actor at once: no fades.
    bool is_fading(std::int32_t) const override { return false; }
    // The view has the unit on the cell at once; the run itself is the implement's, if any.
    std::shared_ptr<driver::node_t> run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                        double seconds_per_cell) override;
    // Where the view has the unit.
    std::optional<stratum::grid_point_t> actor_cell(std::int32_t unit_id) const override;

    node_ptr watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units) override;
    // Accepts the recorded commands that concern one of the units, and the facade's own.
    driver::predicate_t is_actors(std::vector<std::int32_t> unit_ids) const override;

    // The actors made so far, in order.
    std::vector<std::shared_ptr<unit_actor_init_t>> made_actors;
    actor_view_t actors;

    // Another recording facade whose nodes this one's commands play as: a test's stage that the
    // battle's own facade hands its commands to.
    recording_interface_t* calls_from = nullptr;

    // A command of the test's own that no operation makes, by its name and values (a stage's
    // stand-in for what it drives).
    std::shared_ptr<call_node_t> stand_in(const char* command, std::vector<double> values = {});

protected:
    // The node a command plays as; a test's stage makes its own.
    virtual std::shared_ptr<call_node_t> make_call() { return std::make_shared<call_node_t>(); }
    std::shared_ptr<call_node_t> make(const char* command);
    // The command concerns the unit: joins on it wait for it.
    static node_ptr for_unit(std::int32_t unit_id, std::shared_ptr<call_node_t> node)
    {
        node->units = {unit_id};
        return node;
    }
    node_ptr log_line(std::shared_ptr<call_node_t> node, const std::string& text, std::shared_ptr<void> holder);
    // The typed call of the operation with the arguments it was given.
    template <auto Op, class... A> std::shared_ptr<call_node_t> typed(const char* command, const A&... args)
    {
        auto n = make(command);
        n->template take<Op>(args...);
        return n;
    }
};

// A lane of the test's own that keeps what it is given, as the recording facade's do.
inline lane_t recorded_lane()
{
    lane_t lane;
    lane.keeps_history = true;
    return lane;
}

// The commands the recording facade made that were pushed into the lane, in order, and their names.
std::vector<const call_node_t*> calls(const lane_t& lane);
std::vector<std::string> commands(const lane_t& lane);
// The calls of the operation in the lane, and their arguments.
template <auto Op> std::vector<const call_node_t*> calls_of(const lane_t& lane)
{
    std::vector<const call_node_t*> out;
    for (const call_node_t* call : calls(lane))
        if (call->is<Op>()) out.push_back(call);
    return out;
}
template <auto Op> std::vector<call_args_t<Op>> args_of(const lane_t& lane)
{
    std::vector<call_args_t<Op>> out;
    for (const call_node_t* call : calls_of<Op>(lane))
        out.push_back(call->args<Op>());
    return out;
}
// The recorded command behind a node or a handle (null for anything else).
const call_node_t* call_of(const std::shared_ptr<void>& node);

// The marked ids of a battle without a presentation: the set the test gives is saved, and a
// restore hands over the ids the record holds (only valid ones; nothing when damaged).
class recording_marks_t : public marked_ids_t {
public:
    std::vector<std::uint8_t> save_marks(interface_t* facade) override;
    std::set<std::int32_t> restore_marks(interface_t* facade, const hvdl_node_t& record) override;

    std::set<std::int32_t> ids;
};

// The view of a battle's facade, which must be a recording one.
actor_view_t& shown_view(interface_t& facade);

// Makes every battle's facade a recording one again (after a test installed another maker),
// with no marked ids.
void install_recording_interface();

} // namespace halvex::Interface
