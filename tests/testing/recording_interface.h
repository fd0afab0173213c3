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
    // The values of a step that still goes by its name.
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
    // Plays every container, then drives the driver tree frame by frame until it is empty.
    void play() override;
    static constexpr double frame_seconds = 1.0 / 59.0;
    // The recording facade shows every actor at once and everywhere: no fades, all in view.
    bool is_fading(std::int32_t) const override { return false; }
    bool cell_in_view(std::int32_t, std::int32_t) const override { return true; }
    // The view has the unit on the cell at once; the run itself is the implement's, if any.
    std::shared_ptr<driver::node_t> run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                        double seconds_per_cell) override;
    // Where the view has the unit.
    std::optional<stratum::grid_point_t> actor_cell(std::int32_t unit_id) const override;

    // Recorded as a "wait_watch" of the units.
    node_ptr watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units) override;
    // Accepts the recorded commands that concern one of the units, and the facade's own.
    driver::predicate_t is_actors(std::vector<std::int32_t> unit_ids) const override;

    // The actors made so far, in order.
    std::vector<std::shared_ptr<unit_actor_init_t>> made_actors;
    actor_view_t actors;

    // Another recording facade whose nodes this one's commands play as: a test's stage that the
    // battle's own facade hands its commands to.
    recording_interface_t* calls_from = nullptr;

    // Makes a command by name, as every recorded step does.
    std::shared_ptr<call_node_t> record(step_t step);

protected:
    using interface_t::recorded;
    node_ptr recorded(step_t step) override;
    // The node a command plays as; a test's stage makes its own.
    virtual std::shared_ptr<call_node_t> make_call() { return std::make_shared<call_node_t>(); }
    std::shared_ptr<call_node_t> make(const char* command, std::vector<double> values = {});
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
