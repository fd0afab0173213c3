#pragma once
// The walks over the battle's valets that the actions, the executor and the turn driver
// share, and the small routines the executor hands to its searches: which passives a unit's
// conditions and HP suppress, and whether a non-player unit knows an id.
#include "base/random.h"
#include "battle/act/orders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::info {
struct passiveinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

// A unit with passive 134 lives on the party's DP gauge.
inline constexpr std::int32_t dp_bound_passive = 134;

using unit_ref_t = std::shared_ptr<unit::unit_t>;

// A valet whose DP bounds it: its kind says so, or it holds passive 134.
bool is_dp_bound(const unit::unit_t& valet);
bool any_dp_valet(system_t& system);
// Living DP-bound valets, appended in walk order.
void collect_dp_valets(system_t& system, std::vector<unit_ref_t>& out);
// Sets `found` for any living DP-bound valet and `matched` for one whose spawn value is
// `wanted`, where the walk stops: true then.
bool find_dp_partner(system_t& system, std::int32_t wanted, bool& found, bool& matched);
bool any_valet_with_condition(system_t& system);
bool any_valet_with_conditions_12_21(system_t& system);
// A valet other than `unit` that it may target (side mode 2) and that stands in its reach.
bool unit_reaches_a_valet(system_t& system, const unit::unit_t& unit);
// A valet other than `unit` on the same cell.
bool any_valet_on_cell(system_t& system, const unit::unit_t& unit);
// The holders keep the smallest squared distances of the top-left cells from `a` and from
// `b` to each other valet.
void nearest_valet_distances(system_t& system, const unit::unit_t& a, const unit::unit_t& b, std::int32_t& to_a,
                             std::int32_t& to_b);
void collect_valets(system_t& system, std::vector<unit_ref_t>& out);
// Moves the living DP-bound valets to the front in their order; the new end.
std::vector<unit_ref_t>::iterator keep_dp_valets(std::vector<unit_ref_t>& valets);

using passive_list_t = std::vector<const info::passiveinf_t*>;
// Removes from `list` the passives that the unit's passives 117 (HP band), 87 (a held
// condition) and 122 (a boss's attack state and chance) suppress; the order is kept.
void apply_passive_suppression(unit::unit_t& unit, passive_list_t& list);
// True for n = 0 or any unit but a non-player one; else whether the id's presence among the
// ids its AI record knows agrees with the sign of n (the record is marked asked).
bool ai_knows_id(unit::unit_t& unit, std::int32_t id, std::int32_t n);

// The items of the wanted sub-type (types 6 to 11) that may drop on `floor`, weighted: the
// difficulty's dropped-item table first (only its entries marked for the current game mode),
// then the game mode's table, passing over every id the first table marked; appended to
// `list` with their weights added to `total`.
using item_candidates_t = std::vector<weighted_t<const info::unitinf_t*>>;
void collect_item_candidates(std::int32_t difficulty, std::int32_t floor, std::int32_t sub_type,
                             item_candidates_t& list, double& total);

// The non-empty units whose area overlaps the use's area, in order, appended to `out`: with
// `leave_out_reference`, all but those whose area is the reference unit's; without, only those
// standing on a kind-5 trap.
void units_in_user_area(system_t* system, const std::vector<unit_ref_t>& units, const act::action_t& order,
                        const unit::unit_t& reference, bool leave_out_reference, std::vector<unit_ref_t>& out);

// Every unit that can hide decides again (forced) and records its hide or show orders; the
// entries of units gone are dropped first. `other`, when given, is the unit whose sequence the
// orders play in.
void refresh_all_visibility(system_t& system, act::order_list_t& list, const unit::unit_t* other);

// A trap placed with a fresh presentation token: `place` hands the token to what it places,
// which stays hidden until the action releases the token at timing 4; a non-zero `text_id`
// adds that line with the user's name at timing 5.
using token_t = std::shared_ptr<std::int32_t>;
void place_trap_with_token(act::action_t& action, const unit::unit_t& user, std::int32_t text_id,
                           const std::function<void(const token_t&)>& place);

// The damage one collision of a knockback did, kept by the knocked unit's snapshot.
struct collision_record_t : act::collision_t {
    double unused = 0.0;
    std::int32_t kind_id = 0;
    const info::unitinf_t* info = nullptr;
    std::int32_t defeat_kind = 0;
    bool first_switch = false, not_first_switch = true, second_switch = false;
};
struct collision_values_t {
    double hp_before = 0.0, hp_after = 0.0, max_hp = 0.0, change = 0.0;
    bool pinch = false;
    std::weak_ptr<act::pileup_t> holder;
    act::area_t area = act::unset_area;
    std::int32_t dir = 0;
    bool dead = false;
    std::int32_t defeat_kind = 0;
    bool first_switch = false, second_switch = false;
};
// The unit's id, kind, info, side flags and current area come from the unit, as in its
// snapshot; the rest from `values`.
std::unique_ptr<collision_record_t> make_move_record(const unit::unit_t& unit, collision_values_t&& values);
struct unit_change_sink_t;
// The release of a unit that leaves the floor: the entries the hug gave it go, and the change is
// presented (the hug's own end without a line), between turns or to the caller's sink.
void hug_end_orders(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other);
void hug_end_orders_cb(unit::unit_t& unit, const unit_change_sink_t& sink);
void hug_end_suborders(act::action_t& action, unit::unit_t& unit);

inline bool int_not_equal(std::int32_t a, std::int32_t b)
{
    return a != b;
}

} // namespace halvex::battle::logic
