#pragma once
// Every floor object of the battle in one vector sorted by cell number. Changes only bump a
// generation; the next query re-keys the entries from their objects' cells and sorts them
// once, so laying many objects in a row costs one sort.
#include "battle/unit/lower.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::battle {

struct lower_entry_t {
    std::uint32_t cell = 0;
    std::shared_ptr<unit::lower_t> object;
};

class lower_index_t {
public:
    using object_ptr = std::shared_ptr<unit::lower_t>;
    using objects_t = std::vector<object_ptr>;
    using pred_t = std::function<bool(const unit::lower_t&)>;
    using rect_t = unit::rect_t; // half-open {left, top, right, bottom}
    using iterator = std::vector<lower_entry_t>::const_iterator;

    // x + z * W inside the current floor's grid, else 0xFFFFFFFF (negative coordinates too).
    static std::uint32_t cell_number(std::int32_t x, std::int32_t z);

    // False for an empty reference.
    bool add(object_ptr object);
    // After a floor object's cell changed.
    void touch() { bump(); }
    // Erases every entry of that id; the others stay in order (and sorted).
    std::size_t remove(std::int32_t id);
    void refresh();
    std::pair<iterator, iterator> equal_range(std::uint32_t cell);
    void clear();

    bool any_in_rect(const rect_t& rect);
    // Stops at the first object that satisfies `pred`; an empty `pred` throws.
    bool any_at_if(std::uint32_t cell, const pred_t& pred);
    bool any_in_rect_if(const rect_t& rect, const pred_t& pred);
    // Rows from the top, left to right; the objects of one cell in index order.
    void collect_in_rect(const rect_t& rect, objects_t& out);
    // In list order; a cell listed twice adds its objects twice.
    void collect_at_cells(const std::vector<std::uint32_t>& cells, objects_t& out);
    objects_t objects_at(std::uint32_t cell);
    // These two sort by object address and drop duplicates.
    objects_t objects_in_rect(const rect_t& rect);
    objects_t objects_at_cells(const std::vector<std::uint32_t>& cells);
    bool any_at_cells_if(const std::vector<std::uint32_t>& cells, const pred_t& pred);
    bool any_in_area_if(const rect_t& rect, const pred_t& pred);
    objects_t objects_in_rect_if(const rect_t& rect, const pred_t& pred);

    std::vector<lower_entry_t> entries;
    std::int32_t sorted_generation = 0;
    // Never 0 after the first change.
    std::int32_t generation = 0;

private:
    void bump();
    template <class Visit> bool visit_rect(const rect_t& rect, Visit&& visit);
};

} // namespace halvex::battle
