#pragma once
// Free-cell searches along the spiral around a cell, and the placement test they ask.
#include "battle/unit/spawn_args.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace halvex::battle {
class system_t;
namespace unit {
class lower_t;
}
} // namespace halvex::battle
namespace halvex::battle::logic {
struct place_args_t;
}
namespace halvex::info {
struct unitinf_t;
}

namespace halvex::battle {
// Where things are put on the floor: the candidate cells for things put without a given cell
// and the pick of one for an object's size and kind (candidates.cpp), and where a warp may
// land (floor_cells.cpp). A cell coordinate of INT_MIN is unset.
class floor_cells_t {
public:
    // The battle outlives its cells.
    explicit floor_cells_t(system_t& battle) : battle_(battle) {}
    floor_cells_t(const floor_cells_t&) = delete;
    floor_cells_t& operator=(const floor_cells_t&) = delete;

    std::vector<std::int32_t> collect_candidate_cells(std::int32_t min_distance, bool avoid_player_room, bool open_only,
                                                      bool rooms_only, const unit::rect_t* excluded);
    bool pick_candidate_cell(const info::unitinf_t& info, unit::cell_t& cell, std::int32_t& dir,
                             std::vector<std::int32_t>& list, double ratio);
    // Every carved cell of the floor in index order.
    std::vector<unit::cell_t> floor_cells() const;
    // The first cell of the free-cell spiral from the region's centre that lies in the region.
    std::optional<unit::cell_t> free_cell_search(const unit::rect_t& region, const logic::place_args_t& args);

private:
    system_t& battle_;
};
} // namespace halvex::battle

namespace halvex::battle::logic {

using unit::cell_t;

// The modes of the placement test.
namespace place_mode {
inline constexpr std::int32_t floor = 0; // the floor only (so is every mode outside 1 and 3-11)
inline constexpr std::int32_t unit = 1;  // no unit may overlap
// Floor objects, modes 3 to 11: no floor object and no any-side unit may overlap.
inline constexpr std::int32_t object = 6;
} // namespace place_mode

// What the placement test is asked for each candidate cell.
struct place_args_t {
    system_t* system = nullptr;
    std::int32_t kind_id = 0; // the unit kind placed: its pass-through flag lets any-side units be
    std::int32_t size = 1;    // footprint cells per side
    std::int32_t mode = place_mode::unit;
    // Keeps placements off room entrances and the cells beside them.
    bool entrance_rule = false;
    // Of the object modes: the floor objects that count; empty: every one.
    std::function<bool(const unit::lower_t&)> objects;
};

// Whether the footprint can stand with its top-left at the cell: the floor under it is open,
// then by mode (see place_mode) and the entrance rule.
bool can_place_rect(cell_t cell, const place_args_t& args);

// The n-th spiral cell's offset for a unit facing `dir` (8 faces as 0): index 0 the centre;
// 1-8 the neighbours, ahead, right, left and back first; then ring after ring outwards, each
// from the cell ahead (the front-right corner for odd directions) clockwise. A direction
// above 8 gives INT_MIN twice.
cell_t spiral_offset(std::int32_t n, std::int32_t dir);

struct search_result_t {
    cell_t cell;
    bool found = false;
};
// The first placeable cell of the 200-cell spiral; else the position, not found.
search_result_t first_free_cell(cell_t position, std::int32_t dir, const place_args_t& args);
// From `start`: with a target and a start below 9, the placeable ring cell nearest the
// target (squared distance, first on ties); else the first placeable cell up to index 199.
search_result_t best_neighbour_cell(cell_t position, std::int32_t dir, const place_args_t& args, std::int32_t start,
                                    std::optional<cell_t> target);
// The valets' search: the ring cell (the position included) nearest the target by the larger
// of |dx| and |dz|; then the first placeable cell from index 9 (from 0 without a target).
search_result_t nearest_free_neighbour(cell_t position, std::int32_t dir, const place_args_t& args,
                                       std::optional<cell_t> target);

// Direction 0-7 of a vector (0 north towards smaller y, 2 east), worked out in single
// precision with halves to the even direction; -1 for the zero vector or a NaN component.
std::int32_t direction_from_vector(float x, float y);

} // namespace halvex::battle::logic
