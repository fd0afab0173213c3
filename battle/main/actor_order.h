#pragma once
// Who of the companions and who of the enemies acts first in a pass. The turn driver sorts
// its candidates again after every action, because positions change. Neither ordering is a
// strict weak order (two enemies "touch" without a third touching either), so the lists are
// sorted with `sort_in_range`; ties keep no order beyond that sort's.
#include "battle/unit/unit_map.h"
#include "core/driver/kept_memory.h"

#include <array>
#include <climits>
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

// What the kept enemy order reads of the floor on every pass: the units themselves, not a
// copy of their references.
struct order_view_t {
    const unit::unit_map_t* units = nullptr;
    std::shared_ptr<unit::unit_t> player;
    room_of_t room_of;           // empty: every cell is outside the rooms
    const void* floor = nullptr; // whose rooms `room_of` reads: another floor sorts afresh
};
// The floor of `view` as the enemies' ordering reads it (no registration keys).
order_floor_t full_order_floor(const order_view_t& view);

// The enemies' order kept from one sort to the next, for the turn driver's sort after every
// actor: each enemy's facts (cells, room, facing, flags, order class, distances) are kept, and a
// sort reads again only the units noted in unit::unit_changes() since the last one (and those
// whose HP changes go unnoted: the player, the companions); when the notes were dropped unread
// it looks at every unit of the floor. It takes again the facts of the enemies that changed (and
// the nearest-unit distances those changes touch) and moves only those enemies to their new
// place. That is only sound while the ordering is a strict weak order over the list: no two
// touching enemies of one class in the player's room or facing alike in a corridor, and every
// enemy hostile or none. Otherwise, and whenever the list is not the kept one less some enemies
// (an arrival, a new turn's list), the units of the floor changed, the player moved or another
// floor is up, it sorts in full with sort_enemies. Either way the order is sort_enemies' own,
// element for element.
class kept_enemy_order_t {
public:
    // `list` in the order the driver builds it (registration order).
    void sort(std::vector<unit_ref_t>& list, const order_view_t& view);
    // Whether the last sort placed again only the enemies that changed (rather than sorting
    // afresh or in full).
    bool last_kept() const { return last_kept_; }
    // Whether the last kept sort looked at every unit of the floor rather than at the noted ones.
    bool last_read_every_unit() const { return last_read_all_; }

private:
    static constexpr std::uint32_t none = UINT32_MAX;
    struct entry_t {
        unit_ref_t ref;
        const unit::unit_t* unit = nullptr;
        std::array<std::int32_t, 4> area{};
        std::int32_t flags = 0, order_class = 0, dir = 0, room = -1;
        std::int64_t player_distance = 0;
        std::int64_t nearest = 0; // class 1: the squared distance to the nearest other live unit
        std::uint32_t slot = 0;   // its place in the list being sorted
        bool gone = false;        // acted: no longer in the list
        bool touched = false;     // leaving or changed in this sort
        bool moved = false;       // to be placed again
    };
    struct floor_unit_t {
        const unit::unit_t* unit = nullptr;
        std::array<std::int32_t, 4> area{};
        std::uint32_t entry = none; // its entry, if it is in the list
        bool live = false;
        bool read = false; // to be read in this sort
    };
    struct floor_change_t {
        const unit::unit_t* unit = nullptr;
        std::array<std::int32_t, 4> old_area{}, new_area{};
        bool was_live = false, live = false;
    };
    // A noted address (a unit, its facing or its flags) and the floor unit it belongs to.
    struct note_key_t {
        const void* at = nullptr;
        std::uint32_t floor = 0;
    };

    bool sort_kept(std::vector<unit_ref_t>& list, const order_view_t& view);
    void rebuild(std::vector<unit_ref_t>& list, const order_view_t& view);
    void take_facts(entry_t& e, const order_view_t& view) const;
    std::int64_t nearest_of(const entry_t& e) const;
    bool special_pair(const entry_t& a, const entry_t& b) const;
    // What the keyed ordering compares of an entry.
    struct place_key_t {
        std::int32_t flags = 0, order_class = 0;
        std::int64_t player_distance = 0, nearest = 0; // class 1 only
    };
    static place_key_t key_of(const entry_t& e);
    bool placed_before(std::uint32_t a, std::uint32_t b) const;
    bool place_moved();
    // Sorts `list` from the kept facts when the ordering allows (with `place_moved_only`, by
    // placing again only the leaving and moved entries); false: it needs the full sort.
    bool order_from_keys(std::vector<unit_ref_t>& list, bool place_moved_only);
    void unlink(std::uint32_t entry);
    void full_sort(std::vector<unit_ref_t>& list, const order_view_t& view);
    // The floor units to read again: the noted ones (or all), their changes into floor_changes_.
    void read_floor_changes();
    void mark_read(std::uint32_t floor);
    static bool key_before(const note_key_t& key, const void* at);
    bool x_before(std::uint32_t a, std::uint32_t b) const;

    bool kept_ = false, order_valid_ = false, last_kept_ = false, last_read_all_ = false;
    const unit::unit_map_t* units_ = nullptr;
    const void* floor_id_ = nullptr;
    const unit::unit_t* player_ = nullptr;
    std::array<std::int32_t, 4> player_area_{};
    std::int32_t player_room_ = -1;
    std::uint64_t map_node_changes_ = 0;
    std::uint64_t notes_read_ = 0; // unit::unit_changes().end() at the last sort
    bool every_unit_ = false;      // some enemy of the list is not a floor unit: read them all
    std::int64_t special_pairs_ = 0;
    std::size_t hostile_ = 0, class_one_ = 0; // in the list
    std::vector<entry_t> entries_;            // in list order, with the ones that acted
    // The entries still in the list, linked in list order.
    std::uint32_t head_ = none;
    std::vector<std::uint32_t> next_, prev_;
    std::vector<std::uint32_t> order_;    // the entries in the list, by their placed keys
    std::vector<place_key_t> placed_;     // by entry: the key it is placed by in order_
    std::vector<std::uint32_t> unplaced_; // this sort: the leaving and moved entries
    std::vector<std::uint32_t> moved_;    // this sort: the entries to place again
    std::vector<floor_unit_t> floor_;
    std::vector<note_key_t> note_keys_;  // by address
    std::vector<std::uint32_t> unnoted_; // floor units whose HP changes go unnoted
    std::vector<std::uint32_t> to_read_; // floor units to read in this sort
    std::vector<std::uint32_t> by_x_;    // the live floor units, by x_before()
    std::vector<floor_change_t> floor_changes_;
    std::vector<std::uint32_t> touched_;
};

// The info record's order class (0 without a record).
std::int32_t order_class_of(const unit::unit_t& unit);

} // namespace halvex::battle
