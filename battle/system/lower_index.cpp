#include "battle/system/lower_index.h"

#include "battle/floor/geometry.h"

#include <algorithm>

namespace halvex::battle {

namespace {

constexpr std::uint32_t outside = 0xFFFFFFFFu;

bool one_cell(const lower_index_t::rect_t& r)
{
    return r[2] - r[0] == 1 && r[3] - r[1] == 1;
}

void by_address(lower_index_t::objects_t& list)
{
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.get() < b.get(); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

std::uint32_t lower_index_t::cell_number(std::int32_t x, std::int32_t z)
{
    const std::uint32_t w = stratum::dimensions.width, h = stratum::dimensions.height;
    if (std::uint32_t(x) >= w || std::uint32_t(z) >= h) return outside;
    return std::uint32_t(x) + std::uint32_t(z) * w;
}

void lower_index_t::bump()
{
    // Counts as an unsigned word: it wraps past the largest value without overflowing.
    generation = std::int32_t(std::uint32_t(generation) + 1u);
    if (generation == 0) generation = 1;
}

bool lower_index_t::add(object_ptr object)
{
    if (!object) return false;
    const std::uint32_t cell = cell_number(object->cell.x, object->cell.z);
    entries.push_back({cell, std::move(object)});
    bump();
    return true;
}

std::size_t lower_index_t::remove(std::int32_t id)
{
    const auto from = std::remove_if(entries.begin(), entries.end(),
                                     [id](const lower_entry_t& e) { return e.object && e.object->id == id; });
    const auto n = std::size_t(entries.end() - from);
    entries.erase(from, entries.end());
    return n;
}

void lower_index_t::clear()
{
    entries.clear();
    bump();
}

void lower_index_t::refresh()
{
    if (sorted_generation == generation) return;
    sorted_generation = generation;
    for (lower_entry_t& e : entries)
        e.cell = cell_number(e.object->cell.x, e.object->cell.z);
    std::sort(entries.begin(), entries.end(),
              [](const lower_entry_t& a, const lower_entry_t& b) { return a.cell < b.cell; });
}

std::pair<lower_index_t::iterator, lower_index_t::iterator> lower_index_t::equal_range(std::uint32_t cell)
{
    const auto lo = std::lower_bound(entries.cbegin(), entries.cend(), cell,
                                     [](const lower_entry_t& e, std::uint32_t c) { return e.cell < c; });
    const auto hi =
        std::upper_bound(lo, entries.cend(), cell, [](std::uint32_t c, const lower_entry_t& e) { return c < e.cell; });
    return {lo, hi};
}

// Visits the entries of every cell of the rectangle, rows from the top; stops when `visit`
// answers true.
template <class Visit> bool lower_index_t::visit_rect(const rect_t& rect, Visit&& visit)
{
    refresh();
    if (entries.empty()) return false;
    for (std::int32_t z = rect[1]; z < rect[3]; ++z)
        for (std::int32_t x = rect[0]; x < rect[2]; ++x) {
            const auto [lo, hi] = equal_range(cell_number(x, z));
            for (auto it = lo; it != hi; ++it)
                if (visit(it->object)) return true;
        }
    return false;
}

bool lower_index_t::any_in_rect(const rect_t& rect)
{
    return visit_rect(rect, [](const object_ptr&) { return true; });
}

bool lower_index_t::any_at_if(std::uint32_t cell, const pred_t& pred)
{
    refresh();
    const auto [lo, hi] = equal_range(cell);
    for (auto it = lo; it != hi; ++it)
        if (pred(*it->object)) return true;
    return false;
}

bool lower_index_t::any_in_rect_if(const rect_t& rect, const pred_t& pred)
{
    return visit_rect(rect, [&](const object_ptr& o) { return pred(*o); });
}

void lower_index_t::collect_in_rect(const rect_t& rect, objects_t& out)
{
    visit_rect(rect, [&](const object_ptr& o) {
        out.push_back(o);
        return false;
    });
}

void lower_index_t::collect_at_cells(const std::vector<std::uint32_t>& cells, objects_t& out)
{
    refresh();
    for (const std::uint32_t cell : cells) {
        const auto [lo, hi] = equal_range(cell);
        for (auto it = lo; it != hi; ++it)
            out.push_back(it->object);
    }
}

lower_index_t::objects_t lower_index_t::objects_at(std::uint32_t cell)
{
    objects_t out;
    collect_at_cells({cell}, out);
    return out;
}

lower_index_t::objects_t lower_index_t::objects_in_rect(const rect_t& rect)
{
    if (one_cell(rect)) return objects_at(cell_number(rect[0], rect[1]));
    objects_t out;
    collect_in_rect(rect, out);
    by_address(out);
    return out;
}

lower_index_t::objects_t lower_index_t::objects_at_cells(const std::vector<std::uint32_t>& cells)
{
    objects_t out;
    out.reserve(cells.size());
    collect_at_cells(cells, out);
    by_address(out);
    return out;
}

bool lower_index_t::any_at_cells_if(const std::vector<std::uint32_t>& cells, const pred_t& pred)
{
    if (cells.size() == 1) return any_at_if(cells[0], pred);
    for (const auto& o : objects_at_cells(cells))
        if (pred(*o)) return true;
    return false;
}

bool lower_index_t::any_in_area_if(const rect_t& rect, const pred_t& pred)
{
    if (one_cell(rect)) return any_at_if(cell_number(rect[0], rect[1]), pred);
    for (const auto& o : objects_in_rect(rect))
        if (pred(*o)) return true;
    return false;
}

lower_index_t::objects_t lower_index_t::objects_in_rect_if(const rect_t& rect, const pred_t& pred)
{
    objects_t out = objects_in_rect(rect);
    out.erase(std::remove_if(out.begin(), out.end(), [&](const object_ptr& o) { return !pred(*o); }), out.end());
    return out;
}

} // namespace halvex::battle
