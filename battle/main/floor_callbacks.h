#pragma once
// The small callbacks around the main node that decide which floor objects and items an
// operation sees, write item names, and walk the party safely; and the support functions the
// battle's game-state interface builds on: what lies under the player, the item and trap
// searches there, the identification labels, the log orders of a list of lines, and the point
// orderings by distance.
#include "battle/act/order.h"
#include "battle/camp_io/io.h"
#include "battle/floor/geometry.h"
#include "battle/system/lower_index.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace halvex::Interface {
class container_t;
class interface_t;
} // namespace halvex::Interface
namespace halvex::battle {
class system_t;
}

namespace halvex::battle {

using object_pred_t = lower_index_t::pred_t;
using item_id_filter_t = std::function<bool(std::int32_t)>;
using floor_item_visitor_t = std::function<void(const unit::litem_t&, const data::item_t&)>;
using item_visitor_t = std::function<bool(const data::item_t&)>;
using binding_index_filter_t = std::function<bool(std::uint32_t)>;

// Bit 3 of a floor object's trap flags: item gathering passes the object over.
inline constexpr std::uint8_t ignore_mark = 0x08;
bool has_ignore_mark(const unit::lower_t& object);

// Fills `out` with the items and the visible trap and object kinds; never stops a walk.
object_pred_t underfoot_gatherer(camp::underfoot_t& out);
object_pred_t trap_by_info(const info::unitinf_t* info);
object_pred_t exact_item_match(const data::item_t* item);
object_pred_t same_item_match(const data::item_t* item);
// Gathers the items of a cell until an object without the ignore mark blocks the pick-up;
// `blocked` then says so.
object_pred_t pick_up_filter(std::vector<std::shared_ptr<unit::litem_t>>& items, bool& blocked);

item_id_filter_t item_id_equals(std::int32_t id);
item_id_filter_t item_id_in_set(std::set<std::int32_t> ids);
// Pushes the floor item's name as its actor's footer text into `node`.
floor_item_visitor_t label_writer(Interface::lane_t& node, Interface::interface_t& iface);
// Writes the names as a comma-separated list; lists every item.
item_visitor_t name_lister(std::ostream& out);
binding_index_filter_t binding_index_equals(std::uint32_t index);

// The listing, searches and labels of the game-state interface, over the objects inside the
// player's area. Each does nothing, or answers empty, without a player.
void list_underfoot(system_t& system, camp::underfoot_t& out);
// The first object that equals the item exactly, else the first that is the same item.
std::shared_ptr<unit::litem_t> find_item_underfoot(system_t& system, const data::item_t& item);
std::shared_ptr<unit::ltrap_t> find_trap_underfoot(system_t& system, const info::unitinf_t* info);
// Every floor item whose id passes `filter`, in index order.
void for_each_floor_item(system_t& system, const item_id_filter_t& filter, const floor_item_visitor_t& visit);
// After an item kind became known: every floor item of that id shows its name.
void label_floor_items(system_t& system, Interface::lane_t& node, std::int32_t item_id);

// Every live unit of the party chain, in chain order. Only the outermost walk erases the
// entries of units that are gone, so a walk started from a visitor never reshapes the outer one.
void for_each_unit(system_t& system, const std::function<void(unit::unit_t&)>& visit);

// One log order per line, inserted in order at `at`, each with the decision serial and the
// attachment.
void make_log_orders(const std::vector<bt_text_t>& lines, act::order_list_t& orders, std::size_t at,
                     const std::weak_ptr<void>& attachment = {});

// Squared distance in 64 bits, so that unset (INT_MIN) coordinates cannot overflow; a sum
// beyond the range stays at the largest value.
std::uint64_t squared_distance(stratum::grid_point_t a, stratum::grid_point_t b);
// The first of the nearest points (ties keep the earliest); `points.end()` for an empty list.
std::vector<stratum::grid_point_t>::const_iterator nearest_point(const std::vector<stratum::grid_point_t>& points,
                                                                 stratum::grid_point_t to);
// Nearest first.
void sort_points_by_distance(std::vector<stratum::grid_point_t>& points, stratum::grid_point_t to);

} // namespace halvex::battle
