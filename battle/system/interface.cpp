#include "battle/system/interface.h"

#include "base/log.h"
#include "base/seams.h"
#include "battle/system/presentation.h"
#include "core/core.h"
#include "core/driver/node.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace halvex::Interface {

namespace {

// Plays the facade's lanes on every advancing sub-step.
struct lane_player_t : advancer::node_t {
    explicit lane_player_t(interface_t& facade) : facade(facade) {}
    void advance(const advancer::input_gate_t& gate) override
    {
        if (gate.advancing) facade.play();
    }
    interface_t& facade;
};

interface_maker_t* installed_maker = nullptr;
seams::slot_t<implement_maker_t> installed_implement_maker;
} // namespace

void set_interface_maker(interface_maker_t* maker)
{
    seams::note("set_interface_maker", maker);
    installed_maker = maker;
}

std::unique_ptr<interface_t> make_interface()
{
    if (installed_maker) return installed_maker->make();
    log_printf("battle: error: no presentation facade is installed\r\n");
    std::abort();
}

namespace {
seams::slot_t<puppet_loader_t> puppet_loader_slot;
seams::slot_t<move_makers_t> move_makers_slot;
} // namespace

void set_puppet_loader(puppet_loader_t* loader)
{
    puppet_loader_slot.install("set_puppet_loader", loader);
}

void set_move_makers(move_makers_t* makers)
{
    move_makers_slot.install("set_move_makers", makers);
}

std::shared_ptr<puppet_t> interface_t::load_puppet(core::core_t& core, std::int32_t race_id,
                                                   const D3DXVECTOR2& position, float scale, std::int32_t priority,
                                                   double alpha)
{
    puppet_loader_t* loader = puppet_loader_slot.get();
    return loader ? loader->load(core, race_id, position, scale, priority, alpha) : nullptr;
}

std::shared_ptr<driver::node_t> interface_t::fly(std::int32_t unit_id, std::int32_t x, std::int32_t y, double seconds)
{
    move_makers_t* makers = move_makers_slot.get();
    return implement && makers ? makers->fly(*implement, unit_id, x, y, seconds) : nullptr;
}

std::shared_ptr<driver::node_t> interface_t::run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                 double seconds_per_cell)
{
    move_makers_t* makers = move_makers_slot.get();
    return implement && makers ? makers->run(*implement, unit_id, x, y, seconds_per_cell) : nullptr;
}

void set_implement_maker(implement_maker_t* maker)
{
    installed_implement_maker.install("set_implement_maker", maker);
}

void make_implement(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                    stratum::floor_slot_t* floor_holder, interface_t& record)
{
    // The record knows its battle with or without a presentation behind it.
    record.core = &core;
    record.owner = owner;
    record.floor_holder = floor_holder;
    if (script_events) record.script_events = script_events;
    if (implement_maker_t* maker = installed_implement_maker.get())
        maker->make(core, owner, script_events, floor_holder, record);
    // Last, so that the lanes play after what the implement registered, and before what the
    // battle registers next.
    record.player_ = std::make_shared<lane_player_t>(record);
    core.advancers.add(record.player_);
}

void interface_t::set_operation_guide()
{
    Interface::set_operation_guide(false, std::numeric_limits<float>::quiet_NaN(), 0.0);
}

node_ptr lane_t::push(node_ptr node)
{
    if (!node) return node;
    if (keeps_history) history_.push_back(node);
    pending_.push_back(node);
    return node;
}

void lane_t::clear()
{
    pending_.clear();
    next_ = 0;
    history_.clear();
}

void lane_t::play()
{
    if (!stage && !undriven_) undriven_ = std::make_unique<driver::container_t>(0);
    driver::container_t& into = stage ? *stage : *undriven_;
    // By index into the member: a command that starts may push more, and may play the lane
    // again, which goes on from here.
    while (next_ < pending_.size()) {
        node_ptr node = std::move(pending_[next_++]);
        into.push(std::move(node));
    }
    pending_.clear();
    next_ = 0;
}

std::pair<float, float> interface_t::actor_extent(std::int32_t, float) const
{
    return {0.0f, 0.0f};
}

double interface_t::motion_length(std::int32_t, const std::string&) const
{
    return 0.0;
}

puppet::timing_t interface_t::motion_timing(std::int32_t, const std::string&) const
{
    return {};
}

puppet::timing_t interface_t::kind_motion_timing(std::int32_t, const std::string&) const
{
    return {};
}

std::optional<stratum::grid_point_t> interface_t::actor_cell(std::int32_t) const
{
    return std::nullopt;
}

pairing_t interface_t::latest_pairing() const
{
    return {};
}

interface_t::effect_times_t interface_t::effect_info_timing(std::int32_t, stratum::grid_rect_t,
                                                            stratum::float_point_t) const
{
    return {};
}

// Without a presentation the branch is an empty node behind the given one.
std::shared_ptr<driver::node_t> interface_t::fork_node(const std::shared_ptr<driver::node_t>& node)
{
    return node ? node->push(nullptr) : nullptr;
}

} // namespace halvex::Interface
