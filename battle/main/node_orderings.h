#pragma once
// What the main node's parts share: the orders in which the state dump lists units and floor
// objects, the debug console's valet updates, a unit's sight for the player's target
// searches, the refresh of the player's view, and the message list through which floor-object
// announcements reach the battle log with a pause after them.
#include "battle/act/order.h"
#include "battle/text/bt_text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::Interface {
class container_t;
class interface_t;
} // namespace halvex::Interface
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
class lower_t;
class valet_unit_t;
struct sight_t;
} // namespace halvex::battle::unit

namespace halvex::battle {

struct unit_order_key_t {
    std::int32_t order = 0;
    bool devil = false;
};
// The player {-1, false}; a valet its chain order and devil flag; anyone else {INT_MAX, false}.
unit_order_key_t unit_order_key(const unit::unit_t& unit);
// The player, the valets by order, every other unit by key, then the devil valets by order.
bool unit_order_less(const unit::unit_t& a, const unit::unit_t& b);
// By key; floor items of one key by item, then by name; then by object id. A rot that is not
// a number sorts after every number, so the order stays strict and weak.
bool floor_object_order_less(const unit::lower_t& a, const unit::lower_t& b);
// The dump's sorts, with the sort that never leaves its range.
void sort_units(std::vector<std::shared_ptr<unit::unit_t>>& units);
void sort_floor_objects(std::vector<std::shared_ptr<unit::lower_t>>& objects);

// The debug console's valet updates push their displays into `container`.
struct valet_update_context_t {
    system_t& system;
    Interface::lane_t& container;
};
// Raises the valet's record to level 99 (within the valet cap); shows the new level when it moved.
void level_up_valet(const valet_update_context_t& context, unit::valet_unit_t& valet);
void valet_hp_to_one(const valet_update_context_t& context, unit::valet_unit_t& valet);
void valet_full_hp(const valet_update_context_t& context, unit::valet_unit_t& valet);

// Whether the unit stands on an open cell: a passage of the floor, outside every room.
bool cell_is_open(const unit::unit_t& unit);
// The unit's sight, blind also on an open cell.
unit::sight_t effective_sight(const unit::unit_t& unit);
// The player's marker and view refresh; nothing without a player.
void refresh_player_view(system_t& system);

struct message_line_t {
    bt_text_t text;
    bool first = false;
};

// Lines of one announcement on their way to the log. Made for one announcement and dropped.
class message_list_t {
public:
    explicit message_list_t(system_t& system);

    // The object's announcement lines by its kind (traps and stops 145 or 146, items 143).
    void add_object_lines(const unit::lower_t& object);
    // Pushes one log command per line into `node` and answers the node to go on with
    // (`node` itself: containers play in push order).
    Interface::lane_t& flush_messages(Interface::lane_t& node, double value);
    // Into the facade's secondary container when no node is given.
    Interface::lane_t& flush_messages_into(Interface::lane_t* node, double value);
    // The lines as log orders ahead of everything already in `orders`.
    void move_messages_to(act::order_list_t& orders, const std::weak_ptr<void>& attachment = {});
    // A wait of 0.5 s after lines were shown, once.
    void pause_after_messages(Interface::lane_t& node);

    std::vector<message_line_t> lines;
    bool shown = false;
    std::uint64_t serial = 0;

private:
    system_t& system_;
};

message_list_t make_message_list(system_t& system);

} // namespace halvex::battle
