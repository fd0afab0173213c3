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

std::shared_ptr<call_node_t> recording_interface_t::make(const char* command)
{
    auto n = calls_from ? calls_from->make_call() : make_call();
    n->command = command;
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

std::shared_ptr<call_node_t> recording_interface_t::stand_in(const char* command, std::vector<double> values)
{
    auto n = make(command);
    n->values = std::move(values);
    return n;
}

// The view takes the line once its command has played.
node_ptr recording_interface_t::log_line(std::shared_ptr<call_node_t> node, const std::string& text,
                                         std::shared_ptr<void> holder)
{
    node->text = text;
    node->token = std::move(holder);
    node->function = [view = &actors, text] { view->add_log_line(text); };
    return node;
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
