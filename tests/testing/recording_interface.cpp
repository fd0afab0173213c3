#include "testing/recording_interface.h"

#include "battle/system/battle_state.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace halvex::Interface {

namespace {

struct recording_maker_t : interface_maker_t {
    std::unique_ptr<interface_t> make() override { return std::make_unique<recording_interface_t>(); }
};

recording_maker_t recording_maker;
const bool installed = (set_interface_maker(&recording_maker), true);

// The typed call of the facade's operation with the arguments it was given.
#define RECORDED(op, ...) typed<&interface_t::op>(#op __VA_OPT__(, ) __VA_ARGS__)

// The command concerns the unit: joins on it wait for it.
node_ptr for_unit(std::int32_t unit_id, std::shared_ptr<call_node_t> node)
{
    node->units = {unit_id};
    return node;
}

} // namespace

std::vector<const call_node_t*> calls(const lane_t& lane)
{
    std::vector<const call_node_t*> out;
    for (const node_ptr& n : lane.history())
        if (const auto* call = dynamic_cast<const call_node_t*>(n.get())) out.push_back(call);
    return out;
}

std::vector<std::string> commands(const lane_t& lane)
{
    std::vector<std::string> out;
    for (const call_node_t* call : calls(lane))
        out.push_back(call->command);
    return out;
}

const call_node_t* call_of(const std::shared_ptr<void>& node)
{
    // Every handle the recording facade answers is one of its nodes.
    return node ? dynamic_cast<const call_node_t*>(static_cast<const driver::node_t*>(node.get())) : nullptr;
}

recording_interface_t::recording_interface_t()
{
    for (lane_t* lane : {&primary_container, &secondary_container, &current_container})
        lane->keeps_history = true;
}

std::shared_ptr<call_node_t> recording_interface_t::make(const char* command, std::vector<double> values)
{
    auto n = calls_from ? calls_from->make_call() : make_call();
    n->command = command;
    n->values = std::move(values);
    return n;
}

actor_view_t& shown_view(interface_t& facade)
{
    return dynamic_cast<recording_interface_t&>(facade).actors;
}

void install_recording_interface()
{
    (void)installed;
    set_interface_maker(&recording_maker);
    install_marked_ids(nullptr);
}

node_ptr recording_interface_t::show_scope(const std::string& name, std::shared_ptr<void> token)
{
    auto n = make("show_scope");
    n->text = name;
    n->token = std::move(token);
    return n;
}

node_ptr recording_interface_t::wait_time(double seconds)
{
    auto n = make("wait_time", {seconds});
    n->seconds = seconds;
    return n;
}

node_ptr recording_interface_t::release_later(std::shared_ptr<void> token)
{
    auto n = make("release_later");
    n->token = std::move(token);
    n->releases = true;
    return n;
}

node_ptr recording_interface_t::show_alert(int on)
{
    return RECORDED(show_alert, on);
}

node_ptr recording_interface_t::show_anacoustic(int on)
{
    return RECORDED(show_anacoustic, on);
}

node_ptr recording_interface_t::show_poison_rain(int on)
{
    return RECORDED(show_poison_rain, on);
}

node_ptr recording_interface_t::make_radar(std::int32_t value)
{
    return RECORDED(make_radar, value);
}

node_ptr recording_interface_t::wait_drive(std::function<void()> callback)
{
    auto n = make("wait_drive");
    n->function = std::move(callback);
    return n;
}

node_ptr recording_interface_t::create_actor(const std::shared_ptr<unit_actor_init_t>& init)
{
    if (!init) return nullptr;
    made_actors.push_back(init);
    if (init->is_unit && init->unit_id != 0) {
        actor_view_unit_t shown;
        shown.unit_id = init->unit_id;
        shown.x = init->cell[0];
        shown.z = init->cell[1];
        if (init->direction < 8) shown.dir = std::int32_t(init->direction);
        shown.is_player = init->front_flag;
        shown.size = init->cell_size;
        actors.place(shown);
    }
    return make("create_actor", {double(init->unit_id), double(init->display_class)});
}

node_ptr recording_interface_t::add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp)
{
    actors.set_ally(unit_id);
    actors.set_hp(unit_id, hp, max_hp);
    return make("add_valet", {double(unit_id), double(info_id), hp, max_hp});
}

node_ptr recording_interface_t::set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                                               const std::vector<std::pair<std::int32_t, float>>& auras)
{
    actors.set_conditions(unit_id, icons);
    std::vector<double> values{double(unit_id), double(icons.size()), double(auras.size())};
    for (const std::int32_t id : icons)
        values.push_back(id);
    for (const auto& [kind, factor] : auras) {
        values.push_back(kind);
        values.push_back(factor);
    }
    return make("set_conditions", std::move(values));
}

node_ptr recording_interface_t::hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp)
{
    actors.set_hp(unit_id, hp, max_hp);
    return RECORDED(hp_gauge, unit_id, pinch, hp, max_hp);
}

node_ptr recording_interface_t::fade_in(std::int32_t unit_id, bool from_hidden)
{
    return make("fade_in", {double(unit_id), from_hidden ? 1.0 : 0.0});
}

std::shared_ptr<call_node_t> recording_interface_t::record(step_t step)
{
    const std::string_view command = step.name;
    const std::vector<double>& values = step.values;
    const auto v = [&values](std::size_t i) { return i < values.size() ? std::int32_t(values[i]) : 0; };
    if (command == "place_actor") actors.move(v(0), v(1), v(2));
    if (command == "set_facing" && v(1) >= 0 && v(1) < 8) actors.turn(v(0), v(1));
    if (command == "set_footer_hp" && values.size() == 4) actors.set_hp(v(0), values[3], values[2]);
    if (command == "remove_actor" || command == "dead") actors.remove(v(0));

    auto n = make(step.name, std::move(step.values));
    if (command == "dynamic_log" || command == "dynamic_log2") {
        step.callback = [view = &actors, line = step.text, played = std::move(step.callback)] {
            view->add_log_line(line);
            if (played) played();
        };
    }
    n->function = std::move(step.callback);
    n->text = std::move(step.text);
    n->token = std::move(step.token);
    n->units = std::move(step.units);
    n->done = std::move(step.done);
    return n;
}

node_ptr recording_interface_t::watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units)
{
    return record(
        {"wait_watch", {}, {}, {}, {}, std::move(units), [watched = std::move(watched)] { return watched.expired(); }});
}

node_ptr recording_interface_t::recorded(step_t step)
{
    return record(std::move(step));
}

driver::predicate_t recording_interface_t::is_actors(std::vector<std::int32_t> unit_ids) const
{
    std::erase(unit_ids, 0);
    return [own = interface_t::is_actors(unit_ids), ids = unit_ids](const driver::node_t& node) {
        const auto* call = dynamic_cast<const call_node_t*>(&node);
        if (!call) return own(node);
        for (const std::int32_t id : call->units)
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
        return false;
    };
}

std::shared_ptr<driver::node_t> recording_interface_t::run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                           double seconds_per_cell)
{
    actors.move(unit_id, x, y);
    return interface_t::run(unit_id, x, y, seconds_per_cell);
}

std::optional<stratum::grid_point_t> recording_interface_t::actor_cell(std::int32_t unit_id) const
{
    const actor_view_unit_t* shown = actors.find(unit_id);
    if (!shown) return std::nullopt;
    return stratum::grid_point_t{shown->x, shown->z};
}

node_ptr recording_interface_t::set_footer_text(std::int32_t unit_id, const std::string& text)
{
    auto n = make("set_footer_text", {double(unit_id)});
    n->text = text;
    return n;
}

node_ptr recording_interface_t::play_se(const std::string& name, float volume)
{
    auto n = make("play_se", {volume});
    n->text = name;
    return n;
}

node_ptr recording_interface_t::set_pc_hp(double hp, double maximum, bool immediate)
{
    return RECORDED(set_pc_hp, hp, maximum, immediate);
}

node_ptr recording_interface_t::set_pc_mp(std::int32_t value, std::int32_t maximum, bool immediate)
{
    return RECORDED(set_pc_mp, value, maximum, immediate);
}

node_ptr recording_interface_t::set_pc_level(std::int32_t level)
{
    return RECORDED(set_pc_level, level);
}

node_ptr recording_interface_t::set_valet_hp(std::int32_t unit_id, double hp, double maximum)
{
    actors.set_hp(unit_id, hp, maximum);
    return for_unit(unit_id, RECORDED(set_valet_hp, unit_id, hp, maximum));
}

node_ptr recording_interface_t::set_valet_level(std::int32_t unit_id, std::int32_t level)
{
    return for_unit(unit_id, RECORDED(set_valet_level, unit_id, level));
}

node_ptr recording_interface_t::set_tp(std::int32_t unit_id, std::int32_t value, std::int32_t maximum, bool immediate)
{
    return for_unit(unit_id, RECORDED(set_tp, unit_id, value, maximum, immediate));
}

node_ptr recording_interface_t::set_dp(std::int32_t value, bool immediate)
{
    return RECORDED(set_dp, value, immediate);
}

node_ptr recording_interface_t::show_player_panels(std::int32_t shown_mp, std::int32_t floor)
{
    return RECORDED(show_player_panels, shown_mp, floor);
}

node_ptr recording_interface_t::show_player_tp(std::int32_t tp, std::int32_t cap)
{
    return RECORDED(show_player_tp, tp, cap);
}

node_ptr recording_interface_t::set_player_mp(std::int32_t mp)
{
    return RECORDED(set_player_mp, mp);
}

node_ptr recording_interface_t::mp_flash(std::int32_t pip)
{
    return RECORDED(mp_flash, pip);
}

node_ptr recording_interface_t::set_valet_gauge(std::int32_t value, bool immediate)
{
    return RECORDED(set_valet_gauge, value, immediate);
}

node_ptr recording_interface_t::relocate_valets()
{
    return RECORDED(relocate_valets);
}

node_ptr recording_interface_t::valet_hp(std::int32_t unit_id, double hp)
{
    return RECORDED(valet_hp, unit_id, hp);
}

node_ptr recording_interface_t::darkness(float level, std::int32_t key)
{
    return RECORDED(darkness, level, key);
}

node_ptr recording_interface_t::set_marker_state(std::int32_t state)
{
    return RECORDED(set_marker_state, state);
}

node_ptr recording_interface_t::show_scope2(std::int32_t value, std::shared_ptr<void> source, bool flag)
{
    auto n = RECORDED(show_scope2, value, source, flag);
    n->token = std::move(source);
    return n;
}

node_ptr recording_interface_t::show_member_hp(std::int32_t unit_id, double hp, double max_hp)
{
    return RECORDED(show_member_hp, unit_id, hp, max_hp);
}

node_ptr recording_interface_t::show_valet_level(std::int32_t unit_id, std::int32_t level)
{
    return RECORDED(show_valet_level, unit_id, level);
}

node_ptr recording_interface_t::show_hp(std::int32_t unit_id, double hp, double max_hp)
{
    return RECORDED(show_hp, unit_id, hp, max_hp);
}

node_ptr recording_interface_t::show_mp(std::int32_t mp, std::int32_t max_mp)
{
    return RECORDED(show_mp, mp, max_mp);
}

node_ptr recording_interface_t::show_tp(std::int32_t tp, std::int32_t cap)
{
    return RECORDED(show_tp, tp, cap);
}

node_ptr recording_interface_t::show_dp(std::int32_t dp)
{
    return RECORDED(show_dp, dp);
}

node_ptr recording_interface_t::show_level(std::int32_t unit_id, std::int32_t level)
{
    return RECORDED(show_level, unit_id, level);
}

node_ptr recording_interface_t::set_radar_display(std::int32_t layers)
{
    return RECORDED(set_radar_display, layers);
}

node_ptr recording_interface_t::show_loss(bool on, std::int32_t mode)
{
    return RECORDED(show_loss, on, mode);
}

node_ptr recording_interface_t::show_dark(float level, std::int32_t mode)
{
    return RECORDED(show_dark, level, mode);
}

node_ptr recording_interface_t::music_control(std::int32_t mode)
{
    return RECORDED(music_control, mode);
}

node_ptr recording_interface_t::shake_screen(float strength, double seconds)
{
    return RECORDED(shake_screen, strength, seconds);
}

node_ptr recording_interface_t::show_miasma(std::int32_t level, bool immediate)
{
    return RECORDED(show_miasma, level, immediate);
}

node_ptr recording_interface_t::update_markers(bool force)
{
    return RECORDED(update_markers, force);
}

node_ptr recording_interface_t::stop_follow()
{
    return RECORDED(stop_follow);
}

node_ptr recording_interface_t::set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag)
{
    return RECORDED(set_camera_target, target, follow, lag);
}

node_ptr recording_interface_t::set_camera_view(float first_angle, float second_angle, float distance, float lag)
{
    return RECORDED(set_camera_view, first_angle, second_angle, distance, lag);
}

node_ptr recording_interface_t::set_camera_perspective(float fov, float second, float lag)
{
    return RECORDED(set_camera_perspective, fov, second, lag);
}

node_ptr recording_interface_t::camera_on_cell(stratum::grid_point_t cell)
{
    return RECORDED(camera_on_cell, cell);
}

node_ptr recording_interface_t::camera_follow()
{
    return RECORDED(camera_follow);
}

node_ptr recording_interface_t::snap_camera()
{
    return RECORDED(snap_camera);
}

node_ptr recording_interface_t::effect_camera()
{
    return RECORDED(effect_camera);
}

node_ptr recording_interface_t::light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t mask)
{
    auto n = RECORDED(light, hold, record, mask);
    n->token = std::move(hold);
    return n;
}

node_ptr recording_interface_t::clear_held_object()
{
    return RECORDED(clear_held_object);
}

node_ptr recording_interface_t::camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height)
{
    return RECORDED(camera_to_rect, unit_id, rect, height);
}

node_ptr recording_interface_t::camera_to(std::int32_t unit_id, float x, float z, float height)
{
    return RECORDED(camera_to, unit_id, x, z, height);
}

node_ptr recording_interface_t::follow_actor(std::int32_t unit_id)
{
    return RECORDED(follow_actor, unit_id);
}

void recording_interface_t::play()
{
    primary_container.play();
    secondary_container.play();
    current_container.play();
    // The driver tree runs to its end one frame at a time (a wait on a token that nothing lets
    // go stops it after ten minutes of frames).
    constexpr int frame_limit = 59 * 600;
    for (int frame = 0; frame < frame_limit && !(primary_lane().empty() && secondary_lane().empty()); ++frame) {
        primary_lane().drive(frame_seconds);
        secondary_lane().drive(frame_seconds);
    }
}

std::vector<std::uint8_t> recording_marks_t::save_marks(interface_t*)
{
    auto root = hvdl_writer_t::open_root_array();
    for (const std::int32_t id : ids)
        root.put_int(id);
    return root.finish();
}

std::set<std::int32_t> recording_marks_t::restore_marks(interface_t*, const hvdl_node_t& record)
{
    ids.clear();
    const auto bytes = hvdl_read_binary(record[battle::battle_keys().marker]);
    if (!bytes) return {};
    const hvdl_node_t root = hvdl_deserialize(*bytes).root;
    std::set<std::int32_t> taken;
    for (std::size_t i = 0; i < root.size(); ++i)
        if (const auto id = hvdl_read_i32(root[i])) taken.insert(*id);
    return taken;
}

} // namespace halvex::Interface
