// The driver tree behind the facade's commands: the lanes the act playback builds in, the
// commands of the facade's own and the joins on units.
#include "battle/system/interface.h"
#include "core/driver/kept_memory.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr std::int32_t own_primary_order = std::int32_t(0x80000002u);
constexpr std::int32_t own_secondary_order = std::int32_t(0x80000003u);

bool concerns(const std::vector<std::int32_t>& units, const std::vector<std::int32_t>& wanted)
{
    return std::any_of(units.begin(), units.end(),
                       [&](std::int32_t id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); });
}

std::vector<std::int32_t> without_zero(std::vector<std::int32_t> ids)
{
    std::erase(ids, 0);
    return ids;
}

} // namespace

void facade_node_t::begin()
{
    if (releases) token.reset();
    if (function) std::exchange(function, {})();
    remaining_ = seconds;
    if (remaining_ > 0.0) return;
    if (done && !done()) return;
    finish();
}

void facade_node_t::on_drive(double elapsed)
{
    if (done) {
        if (done()) finish();
        return;
    }
    remaining_ -= elapsed;
    if (remaining_ <= 0.0) finish();
}

node_ptr interface_t::watch_units(std::weak_ptr<void> watched, std::vector<std::int32_t> units)
{
    // In kept memory, asking through the node itself: a weak pointer in the callable would
    // take a block of the heap for every wait.
    auto node = driver::make_kept<facade_node_t>();
    node->watched = std::move(watched);
    node->done = [self = node.get()] { return self->watched.expired(); };
    node->units = std::move(units);
    return node;
}

driver::container_t& interface_t::primary_lane()
{
    if (primary) return *primary;
    if (!own_primary_) own_primary_ = std::make_unique<driver::container_t>(own_primary_order);
    return *own_primary_;
}

driver::container_t& interface_t::secondary_lane()
{
    if (secondary) return *secondary;
    if (!own_secondary_) own_secondary_ = std::make_unique<driver::container_t>(own_secondary_order);
    return *own_secondary_;
}

driver::predicate_t interface_t::is_actors(std::vector<std::int32_t> unit_ids) const
{
    // The type's record rather than a cast (the class is final): a join calls this for every
    // running node of its lane.
    return [ids = without_zero(std::move(unit_ids))](const driver::node_t& node) {
        return typeid(node) == typeid(facade_node_t) && concerns(static_cast<const facade_node_t&>(node).units, ids);
    };
}

driver::node_ptr interface_t::join_actor(std::int32_t unit_id)
{
    return primary_lane().join_leaves_if(is_actors({unit_id}));
}

driver::node_ptr interface_t::join_actor_list(const std::vector<std::int32_t>& unit_ids)
{
    return primary_lane().join_leaves_if(is_actors(unit_ids));
}

driver::node_ptr interface_t::join_actor_secondary(std::int32_t unit_id)
{
    return secondary_lane().join_leaves_if(is_actors({unit_id}));
}

driver::node_ptr interface_t::join_actors(std::int32_t a, std::int32_t b)
{
    return secondary_lane().join_leaves_if(is_actors({a, b}));
}

driver::node_ptr interface_t::join_actors_primary(std::int32_t a, std::int32_t b)
{
    return primary_lane().join_leaves_if(is_actors({a, b}));
}

} // namespace halvex::Interface
