#pragma once
// Who of the companions and who of the enemies acts first in a pass. The turn driver sorts
// its candidates again after every action, because positions change. Neither ordering is a
// strict weak order (two enemies "touch" without a third touching either), so the lists are
// sorted with `sort_in_range`; ties keep no order beyond that sort's.
#include "core/driver/kept_memory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle {

using unit_ref_t = std::weak_ptr<unit::unit_t>;

// A unit's place in the floor's registration order.
struct order_key_t {
    std::int32_t order_seq = 0;
    bool order_flag = false;
};
// Equal flags: the smaller sequence first; otherwise an unflagged key before a flagged one.
bool order_key_less(const order_key_t& p, const order_key_t& q);
using order_keys_t = std::map<std::int32_t, order_key_t>; // by unit key

// {-1, false} for the player; {INT_MAX, false} for a unit with an empty low flag byte or no
// entry in `keys`.
order_key_t order_key_of(const unit::unit_t& unit, const order_keys_t& keys);

using reach_test_t = std::function<bool(const unit::unit_t&, const unit::unit_t&, std::int32_t)>;
// The room index of a cell, -1 outside every room and off the grid.
using room_of_t = std::function<std::int32_t(std::int32_t x, std::int32_t z)>;

// What both orderings read of the floor; the units are the floor's live units in
// registration order.
struct order_floor_t {
    std::vector<unit_ref_t> ordered_units;
    order_keys_t order_keys;
    std::shared_ptr<unit::unit_t> player;
    room_of_t room_of;  // empty: every cell is outside the rooms
    reach_test_t reach; // empty: the battle logic's can_target_in_reach
};

// What an ordering reads of one unit during one sort. The cheap facts are taken once, the
// dearer answers (whether it shares a cell, can engage, how near the nearest other unit is)
// when a comparison first needs them; a sort takes them once per element rather than once
// per comparison.
struct order_facts_t {
    std::shared_ptr<unit::unit_t> unit; // empty: the reference was dead
    order_key_t key;                    // companions: the registration order
    std::int32_t room = -1;             // enemies: the room of its top-left cell
    std::int64_t player_distance = 0;   // enemies: squared, 0 without a player
    std::int8_t shares = -1;            // companions; -1: not yet asked
    std::int8_t engage = -1;            // enemies; -1: not yet asked
    bool nearest_known = false;
    std::int32_t nearest = 0; // enemies: the squared distance to the nearest other live unit
};

// The floor's live units with HP, in registration order: what the dearer answers walk.
// In the driver's kept memory: the turn driver makes one for every sort.
using live_units_t =
    std::vector<std::shared_ptr<unit::unit_t>, driver::kept_allocator_t<std::shared_ptr<unit::unit_t>>>;

// Companions: a unit standing on another unit's cell first (it clears the cell), then by
// registration. One per sort: it keeps the "shares a cell" answers of that sort.
class companion_order_less {
public:
    explicit companion_order_less(const order_floor_t& floor);
    bool operator()(const unit_ref_t& a, const unit_ref_t& b);
    bool operator()(order_facts_t& a, order_facts_t& b);
    order_facts_t facts_of(const unit_ref_t& ref) const;
    bool shares_cell(const unit::unit_t& u) const;

private:
    const order_floor_t* floor_;
    live_units_t live_;
    std::map<const unit::unit_t*, order_facts_t> cache_;
};

// Enemies: bit-8 enemies first, then the smaller order class; touching units in the
// player's room by whether they can engage, in a corridor front to back along their common
// facing; class 1 by distance to the player, then to the nearest other unit.
class enemy_order_less {
public:
    explicit enemy_order_less(const order_floor_t& floor);
    bool operator()(const unit_ref_t& a, const unit_ref_t& b);
    bool operator()(order_facts_t& a, order_facts_t& b);
    order_facts_t facts_of(const unit_ref_t& ref) const;
    bool can_engage(const unit::unit_t& u) const;

private:
    std::int32_t nearest_other(const unit::unit_t& u) const;

    const order_floor_t* floor_;
    std::int32_t player_room_ = -1;
    live_units_t live_;
    std::map<const unit::unit_t*, order_facts_t> cache_;
};

// Sort with a fresh ordering (and so an empty cache) each time.
void sort_companions(std::vector<unit_ref_t>& list, const order_floor_t& floor);
void sort_enemies(std::vector<unit_ref_t>& list, const order_floor_t& floor);

// The info record's order class (0 without a record).
std::int32_t order_class_of(const unit::unit_t& unit);

} // namespace halvex::battle
