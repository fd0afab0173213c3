#include "testing/shown_view.h"

#include <algorithm>
#include <utility>

namespace halvex::Interface {

actor_view_unit_t* actor_view_t::find_mutable(std::int32_t unit_id)
{
    const auto it =
        std::find_if(units_.begin(), units_.end(), [unit_id](const auto& u) { return u.unit_id == unit_id; });
    return it == units_.end() ? nullptr : &*it;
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
}

void actor_view_t::move(std::int32_t unit_id, std::int32_t x, std::int32_t z)
{
    if (auto* u = find_mutable(unit_id)) {
        u->x = x;
        u->z = z;
    }
}

void actor_view_t::turn(std::int32_t unit_id, std::int32_t dir)
{
    if (auto* u = find_mutable(unit_id)) u->dir = dir;
}

void actor_view_t::set_hp(std::int32_t unit_id, double hp, double max_hp)
{
    if (auto* u = find_mutable(unit_id)) {
        u->hp = hp;
        u->max_hp = max_hp;
    }
}

void actor_view_t::set_ally(std::int32_t unit_id)
{
    if (auto* u = find_mutable(unit_id)) u->ally = !u->is_player;
}

void actor_view_t::set_conditions(std::int32_t unit_id, std::vector<std::int32_t> ids)
{
    if (auto* u = find_mutable(unit_id)) u->conditions = std::move(ids);
}

void actor_view_t::remove(std::int32_t unit_id)
{
    std::erase_if(units_, [unit_id](const actor_view_unit_t& u) { return u.unit_id == unit_id; });
}

void actor_view_t::add_log_line(std::string line)
{
    log_lines_.push_back(std::move(line));
}

void actor_view_t::clear()
{
    units_.clear();
    log_lines_.clear();
}

} // namespace halvex::Interface
