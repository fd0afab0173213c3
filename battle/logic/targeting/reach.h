#pragma once
// logic/targeting: the range table, the cells a use reaches, the target query and usability.

// The cells a unit reaches through a range record, and the tests of who may target whom:
// side modes, the meddling treatments the valet decision sets, cell and line tests, and the
// first valid target on the floor. Cell lists are kept in grid order (y, then x) so that
// membership is a binary search.
#include "battle/logic/core/geometry.h"
#include "battle/logic/targeting/range_table.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace halvex::stratum {
class floor_t;
}
namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class object_t;
class unit_t;
struct skill_entry_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

using cell_list_t = std::vector<stratum::grid_point_t>;

// Grid order: by y (z), then x.
bool grid_before(const stratum::grid_point_t& a, const stratum::grid_point_t& b);
void sort_cells(cell_list_t& cells);
bool has_cell(const cell_list_t& sorted, const stratum::grid_point_t& cell);

// A unit's sight as the targeting tests read it: a margin around its rectangle, and whether
// its area is left out of the test.
struct reach_record_t {
    std::int32_t margin = 0;
    bool flag = false;
};

// The offsets moved by the rectangle's top-left cell and filtered by the record's option bits;
// offsets with an unset coordinate reach nothing.
cell_list_t reach_search(const offset_list_t& offsets, const rangeinf_t* record, const stratum::floor_t* floor,
                         const unit::unit_t* unit, const area_t& rect, bool carried, bool add_carrier);
// The same into `cells`, emptied first, whose memory is kept: for a caller searching often.
void reach_search_into(cell_list_t& cells, const offset_list_t& offsets, const rangeinf_t* record,
                       const stratum::floor_t* floor, const unit::unit_t* unit, const area_t& rect, bool carried,
                       bool add_carrier);
// Adds the top-left cell of the unit's carrier at its place in grid order.
void add_carrier_cell(cell_list_t& cells, const unit::unit_t& unit);
// A unit is carried while it is held in a link and holds none of its own.
bool is_carried(const unit::unit_t& unit);
// The floor of the unit's battle, or null.
const stratum::floor_t* floor_of(const unit::unit_t& unit);

cell_list_t reach_cells_for(const range_request_t& request, const unit::unit_t& unit, bool line, std::int32_t direction,
                            bool add_carrier);
// The unit's attack reach facing `direction`, and over all eight facings.
cell_list_t skill_reach_cells(const unit::unit_t& unit, std::int32_t direction);
cell_list_t unit_reach_cells(const unit::unit_t& unit);
void unit_reach_cells_into(cell_list_t& cells, const unit::unit_t& unit);
// Whether the attack reaches along lines only.
bool line_flag_of(const unit::unit_t& unit, const info::skillinf_t* attack);
// Ascending cell numbers; -1 for a cell outside the floor.
std::vector<stratum::grid_no> cells_to_indices(const cell_list_t& cells);
// How many cells around itself the unit's skills reach.
std::int32_t skill_reach_extent(const std::vector<unit::skill_entry_t>& entries, const unit::unit_t& unit);
// Every cell of the rectangle in grid order.
cell_list_t rect_cells(const area_t& rect);

// Side modes 0 to 8 between an actor and a target; `f` is the caller's flag (the any-side flag
// or a treatment's).
bool side_test(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool f);
// side_test with the target's any-side flag, under the meddling treatment for marked targets.
bool target_side_ok(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode);
// Whether the target counts as any side: its info's flag, or for enemies the disguise.
bool counts_as_any_side(const unit::unit_t& unit);
// Whether the valet decision meddles with the unit (an npc whose AI carries the mark).
bool marked_by_ai(const unit::unit_t& unit);

// How the valet decision treats the units the AI marks: 0 none may be targeted, 1 only on the
// path, 2 as any-side units, 3 blocking. Held by its makers; the stack only watches.
struct meddling_treatment_t {
    std::int32_t treatment = 0;
    std::deque<stratum::grid_no> path;
};
std::shared_ptr<meddling_treatment_t> current_treatment();
std::shared_ptr<meddling_treatment_t> make_path_treatment(const std::deque<stratum::grid_no>& path);
std::shared_ptr<meddling_treatment_t> blocking_treatment();

// Whether a cell of the target's rectangle is among the sorted cells, and with the line check
// whether a passage leaves the line between the two open.
bool target_in_cells(const area_t& target, const unit::unit_t& actor, bool line_check, const cell_list_t& cells);
bool can_target_in_cells(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool line_check,
                         const cell_list_t& cells);
bool can_target_with_record(const unit::unit_t& actor, const unit::unit_t& target, std::int32_t mode, bool line_check,
                            bool line_flag, const rangeinf_t* record);
bool can_target_with_skill(const unit::unit_t& actor, const unit::unit_t& target, const info::skillinf_t& skill,
                           std::int32_t direction);
bool can_target_in_reach(const unit::unit_t& actor, const unit::unit_t& target);
// The same with the actor's `unit_reach_cells` searched before, for a test against many targets.
bool can_target_in_reach(const unit::unit_t& actor, const unit::unit_t& target, const cell_list_t& actor_reach);
// Whether a cell of the area lies in the unit's attack reach as it faces now, passages open.
bool unit_reaches_cell(const unit::unit_t& unit, const area_t& area);
bool can_target_with_skill_reach(const unit::unit_t& actor, const unit::unit_t& target, const info::skillinf_t& skill);

// The first unit of the battle's unit map that passes the side and cell tests (and, with a
// reach record whose flag is set, lies within its margin).
std::shared_ptr<unit::unit_t> first_target_in_reach(const unit::unit_t& actor, std::int32_t mode, bool line_check,
                                                    const cell_list_t& cells, const reach_record_t* reach,
                                                    bool use_carrier);
std::shared_ptr<unit::unit_t> first_target_in_unit_reach(const unit::unit_t& actor, std::int32_t mode, bool line_check,
                                                         const reach_record_t* reach, bool use_carrier);
std::shared_ptr<unit::unit_t> first_target_any(const unit::unit_t& actor);
std::shared_ptr<unit::unit_t> first_target_for_range(const unit::unit_t& actor, std::int32_t mode,
                                                     std::int32_t direction, const reach_record_t* reach);
// The first unit standing on the cell (carrier mode 1: its carrying partner's rectangle) that
// the actor may target through the cells, or through the record.
std::shared_ptr<unit::unit_t> find_target_at_cell(const unit::unit_t& actor, stratum::grid_point_t cell,
                                                  const cell_list_t& cells, const reach_record_t* reach,
                                                  std::int32_t carrier_mode);
std::shared_ptr<unit::unit_t> find_target_at_cell_with_record(const unit::unit_t& actor, stratum::grid_point_t cell,
                                                              bool line_check, const rangeinf_t* record,
                                                              const reach_record_t* reach, std::int32_t carrier_mode);

// Rectangle tests against the unit's rectangle grown by a margin (below 0 counts as 0).
bool object_within_reach(const unit::unit_t& unit, const unit::object_t& object, std::int32_t margin);
bool unit_within_reach(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t margin, bool use_carrier);
bool units_in_reach(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t area_number,
                    const reach_record_t& reach);
// Whether a unit of the battle has passive 131 (with `restrict`, only valets count).
bool any_unit_has_passive_131(const battle::system_t& battle, bool restrict);

} // namespace halvex::battle::logic
