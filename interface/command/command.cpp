#include "interface/command/command.h"

#include "core/advancer/node.h"
#include "core/core.h"
#include "core/draw/node.h"
#include "core/has_3d.h"
#include "core/render/container.h"
#include "interface/implement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace halvex::Interface {

namespace {

std::vector<std::int32_t> sorted(std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What a join on units makes of a node, which its type decides.
enum class join_kind_t : std::uint8_t { other, odd, one_unit, many_units };

// The casts cost most of a join over hundreds of running commands, and a lane holds nodes of a
// handful of types: each type is cast once per thread and its kind kept in a small table by
// the address of its type record (a collision or a second record of one type only casts again).
join_kind_t join_kind(const driver::node_t& node)
{
    struct entry_t {
        const std::type_info* type = nullptr;
        join_kind_t kind = join_kind_t::other;
    };
    thread_local std::array<entry_t, 64> kinds;
    const std::type_info& type = typeid(node);
    entry_t& entry = kinds[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kinds.size()];
    if (entry.type == &type) return entry.kind;
    join_kind_t kind = join_kind_t::other;
    if (dynamic_cast<const odd_mark_t*>(&node))
        kind = join_kind_t::odd;
    else if (dynamic_cast<const has_actor_t*>(&node))
        kind = join_kind_t::one_unit;
    else if (dynamic_cast<const has_actors_t*>(&node))
        kind = join_kind_t::many_units;
    entry = {&type, kind};
    return kind;
}

} // namespace

has_actors_t::has_actors_t(std::vector<std::int32_t> ids) : unit_ids(sorted(std::move(ids))) {}

bool has_actors_t::concerns(std::int32_t unit_id) const
{
    return std::binary_search(unit_ids.begin(), unit_ids.end(), unit_id);
}

void moment_command_t::begin()
{
    action();
    finish();
}

void callback_t::action()
{
    if (!function) return;
    if (lets_go)
        std::exchange(function, {})();
    else
        function();
}

void actor_callback_t::action()
{
    if (const actor_ptr actor = implement->find_actor(unit_id)) call_with_actor(*actor);
}

void actor_callback_t::call_with_actor(actor_t& actor)
{
    if (function) function(actor);
}

void actors_callback_t::action()
{
    if (!function) return;
    for (const std::int32_t id : unit_ids)
        if (const actor_ptr actor = implement->find_actor(id)) function(*actor);
}

void actor_block_callback_t::action()
{
    if (!function) return;
    std::vector<actor_ptr> actors;
    actors.reserve(unit_ids.size());
    for (const std::int32_t id : unit_ids)
        actors.push_back(implement->find_actor(id));
    function(actors);
}

void sustained_command_t::begin()
{
    core::core_t& core = implement->core();
    const driver::node_ptr self = shared_from_this();
    if (auto advancer = std::dynamic_pointer_cast<advancer::node_t>(self)) core.advancers.add(advancer);
    if (auto drawn = std::dynamic_pointer_cast<draw::node_t>(self)) core.draws.add(drawn);
    if (auto rendered = std::dynamic_pointer_cast<render::node_t>(self))
        if (core.hook_3d()) core.hook_3d()->render_container.add(rendered);
}

void sustained_command_t::end()
{
    core::core_t& core = implement->core();
    if (auto* advancer = dynamic_cast<advancer::node_t*>(this)) core.advancers.remove(advancer);
    if (auto* drawn = dynamic_cast<draw::node_t*>(this)) core.draws.remove(drawn);
    if (auto* rendered = dynamic_cast<render::node_t*>(this))
        if (core.hook_3d()) core.hook_3d()->render_container.remove(rendered);
}

void sustained_actor_command_t::begin()
{
    const actor_ptr actor = implement->find_actor(unit_id);
    if (!actor) {
        actor_.reset();
        finish();
        return;
    }
    sustained_command_t::begin();
    actor_ = actor;
    on_begin(*actor);
}

void sustained_actor_command_t::end()
{
    // Finished before it began: the actor was never taken, so look it up now.
    const actor_ptr actor = started() ? actor_.lock() : implement->find_actor(unit_id);
    on_end(actor.get());
}

bool is_actor_t::operator()(const driver::node_t& node) const
{
    if (node.finished()) return false;
    switch (join_kind(node)) {
    case join_kind_t::odd: return true;
    case join_kind_t::one_unit: return dynamic_cast<const has_actor_t&>(node).unit_id == unit_id;
    case join_kind_t::many_units: return dynamic_cast<const has_actors_t&>(node).concerns(unit_id);
    case join_kind_t::other: break;
    }
    return false;
}

is_actors_t::is_actors_t(std::vector<std::int32_t> ids) : unit_ids(sorted(std::move(ids))) {}

is_actors_t::is_actors_t(std::int32_t a, std::int32_t b)
{
    for (const std::int32_t id : {a, b})
        if (id != 0) unit_ids.push_back(id);
    std::sort(unit_ids.begin(), unit_ids.end());
}

bool is_actors_t::operator()(const driver::node_t& node) const
{
    if (node.finished()) return false;
    const auto has = [this](std::int32_t id) { return std::binary_search(unit_ids.begin(), unit_ids.end(), id); };
    switch (join_kind(node)) {
    case join_kind_t::odd: return true;
    case join_kind_t::one_unit: return has(dynamic_cast<const has_actor_t&>(node).unit_id);
    case join_kind_t::many_units: {
        const auto& ids = dynamic_cast<const has_actors_t&>(node).unit_ids;
        return std::any_of(ids.begin(), ids.end(), has);
    }
    case join_kind_t::other: break;
    }
    return false;
}

} // namespace halvex::Interface
