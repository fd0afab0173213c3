#pragma once
// Free-cell searches along the spiral around a cell, and the placement test they ask.
// The placement test is a hook: the floor-and-units test here stands until the AI's own
// test is installed.
#include "battle/unit/spawn_args.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace halvex::battle {
class system_t;
namespace unit {
class object_t;
}
} // namespace halvex::battle

namespace halvex::battle::logic {

using unit::cell_t;

// What the placement test is asked for each candidate cell.
struct place_args_t {
    system_t* system = nullptr;
    std::int32_t id = 0;                               // the object being placed (it never blocks itself)
    std::int32_t size = 1;                             // footprint cells per side
    std::int32_t kind = 1;                             // 1 a unit, 3-11 floor objects
    bool strict = false;                               // floor objects block units too
    std::function<bool(const unit::object_t&)> filter; // answers true for what may share the cells
};

// Whether the footprint can stand at the cell, in place of the built-in test below. Installed
// by tests only; the program keeps the built-in test.
class place_test_t {
public:
    virtual bool can_place(cell_t cell, const place_args_t& args) = 0;

protected:
    ~place_test_t() = default;
};
// The caller keeps it alive; null puts the built-in test back.
void set_place_test(place_test_t* test);
// Whether the footprint can stand at the cell: inside the grid on carved floor, and no other
// unit overlapping; floor objects block floor objects, and units too in strict mode.
bool can_place_rect(cell_t cell, const place_args_t& args);

// The n-th spiral cell's offset for a direction 0-8: index 0 the centre, 1-8 the neighbours
// (orthogonal first for even directions, diagonal first for odd ones, turned with the
// direction), then ring after ring outwards. A direction above 8 gives INT_MIN twice.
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
