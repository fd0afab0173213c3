#include "battle/system/interface.h"

#include "base/log.h"
#include "core/driver/node.h"

#include <cstdlib>
#include <utility>

namespace halvex::Interface {

namespace {
int guide = 0;
interface_maker_t* installed_maker = nullptr;
implement_maker_t installed_implement_maker = nullptr;
} // namespace

void set_interface_maker(interface_maker_t* maker)
{
    installed_maker = maker;
}

std::unique_ptr<interface_t> make_interface()
{
    if (installed_maker) return installed_maker->make();
    log_printf("battle: error: no presentation facade is installed\r\n");
    std::abort();
}

namespace {
interface_t::puppet_loader_t installed_puppet_loader = nullptr;
}

void interface_t::set_puppet_loader(puppet_loader_t loader)
{
    installed_puppet_loader = loader;
}

std::shared_ptr<puppet_t> interface_t::load_puppet(core::core_t& core, std::int32_t race_id,
                                                   const D3DXVECTOR2& position, float scale, std::int32_t priority,
                                                   double alpha)
{
    return installed_puppet_loader ? installed_puppet_loader(core, race_id, position, scale, priority, alpha) : nullptr;
}

namespace {
interface_t::move_maker_t installed_fly = nullptr;
interface_t::move_maker_t installed_run = nullptr;
} // namespace

void interface_t::set_move_makers(move_maker_t fly, move_maker_t run)
{
    installed_fly = fly;
    installed_run = run;
}

std::shared_ptr<driver::node_t> interface_t::fly(std::int32_t unit_id, std::int32_t x, std::int32_t y, double seconds)
{
    return implement && installed_fly ? installed_fly(*implement, unit_id, x, y, seconds) : nullptr;
}

std::shared_ptr<driver::node_t> interface_t::run(std::int32_t unit_id, std::int32_t x, std::int32_t y,
                                                 double seconds_per_cell)
{
    return implement && installed_run ? installed_run(*implement, unit_id, x, y, seconds_per_cell) : nullptr;
}

void set_implement_maker(implement_maker_t maker)
{
    installed_implement_maker = maker;
}

void make_implement(core::core_t& core, battle::system_t* owner, script_event_queue_t* script_events,
                    stratum::floor_slot_t* floor_holder, interface_t& record)
{
    if (installed_implement_maker) installed_implement_maker(core, owner, script_events, floor_holder, record);
}

void set_operation_guide(int g)
{
    guide = g;
}

int operation_guide()
{
    return guide;
}

actor_view_unit_t* actor_view_t::find_mutable(std::int32_t unit_id)
{
    for (auto& u : units_)
        if (u.unit_id == unit_id) return &u;
    return nullptr;
}

const actor_view_unit_t* actor_view_t::find(std::int32_t unit_id) const
{
    return const_cast<actor_view_t*>(this)->find_mutable(unit_id);
}

void actor_view_t::place(const actor_view_unit_t& unit)
{
    if (auto* u = find_mutable(unit.unit_id))
        *u = unit;
    else
        units_.push_back(unit);
    ++revision_;
}

void actor_view_t::move(std::int32_t unit_id, std::int32_t x, std::int32_t z)
{
    if (auto* u = find_mutable(unit_id)) {
        u->x = x;
        u->z = z;
        ++revision_;
    }
}

void actor_view_t::turn(std::int32_t unit_id, std::int32_t dir)
{
    if (auto* u = find_mutable(unit_id)) {
        u->dir = dir;
        ++revision_;
    }
}

void actor_view_t::set_hp(std::int32_t unit_id, double hp, double max_hp)
{
    if (auto* u = find_mutable(unit_id)) {
        u->hp = hp;
        u->max_hp = max_hp;
        ++revision_;
    }
}

void actor_view_t::set_conditions(std::int32_t unit_id, std::vector<std::int32_t> ids)
{
    auto* u = find_mutable(unit_id);
    if (!u || u->conditions == ids) return;
    u->conditions = std::move(ids);
    ++revision_;
}

void actor_view_t::remove(std::int32_t unit_id)
{
    if (std::erase_if(units_, [unit_id](const actor_view_unit_t& u) { return u.unit_id == unit_id; })) ++revision_;
}

void actor_view_t::add_log_line(std::string line)
{
    // A long battle would otherwise keep every line it ever showed.
    constexpr std::size_t kept_lines = 64;
    if (log_lines_.size() == kept_lines) log_lines_.erase(log_lines_.begin());
    log_lines_.push_back(std::move(line));
    ++revision_;
}

void actor_view_t::clear()
{
    units_.clear();
    log_lines_.clear();
    ++revision_;
}

node_ptr container_t::push(node_ptr n)
{
    if (n) nodes_.push_back(n);
    return n;
}

std::vector<std::string> container_t::commands() const
{
    std::vector<std::string> out;
    for (const auto& n : nodes_)
        out.push_back(n->command);
    return out;
}

void container_t::play()
{
    // By index: a callback may push further nodes.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const node_ptr n = nodes_[i];
        if (n->played) continue;
        n->played = true;
        if (n->work && stage) {
            // The container keeps its nodes; the work, with what it holds, goes once played.
            stage->push(std::exchange(n->work, {}));
            continue;
        }
        if (n->command == "release_later") n->token.reset();
        if (n->callback) std::exchange(n->callback, {})();
    }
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

node_ptr interface_t::pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag)
{
    return command("pop_number", {double(cell.x), double(cell.z), double(unit_id), value, flag ? 1.0 : 0.0});
}

node_ptr interface_t::pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag)
{
    return command("pop_number_at", {point.x, point.z, double(unit_id), value, flag ? 1.0 : 0.0});
}

node_ptr interface_t::pop_level_mark(std::int32_t unit_id, stratum::grid_point_t cell, bool with_sound)
{
    return command("pop_level_mark", {double(unit_id), double(cell.x), double(cell.z), with_sound ? 1.0 : 0.0});
}

node_ptr interface_t::show_miasma(std::int32_t level, bool immediate)
{
    return command("show_miasma", {double(level), immediate ? 1.0 : 0.0});
}

node_ptr interface_t::pop_mark(stratum::grid_point_t cell, std::int32_t unit_id, float extra_height)
{
    return command("pop_mark", {double(cell.x), double(cell.z), double(unit_id), extra_height});
}

node_ptr interface_t::pop_image(std::uint32_t id, stratum::grid_point_t cell)
{
    return command("pop_image", {double(id), double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_plain_image(stratum::grid_point_t cell)
{
    return command("pop_plain_image", {double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id)
{
    return command("pop_item", {double(kind_id), double(cell.x), double(cell.z), burn ? 1.0 : 0.0, double(unit_id)});
}

node_ptr interface_t::pop_unit(std::int32_t kind_id, stratum::grid_point_t cell)
{
    return command("pop_unit", {double(kind_id), double(cell.x), double(cell.z)});
}

node_ptr interface_t::pop_exclamation(stratum::grid_point_t cell)
{
    return command("pop_exclamation", {double(cell.x), double(cell.z)});
}

node_ptr interface_t::the_world(std::function<void(std::shared_ptr<void> holder)>)
{
    return command("stop_the_world");
}

} // namespace halvex::Interface
