#pragma once
// The battle's units by id. Its nodes come from an allocator that counts every node made and
// freed, in any unit map: while the count stands, no unit map gained or lost a unit, so the
// move tracker need not look at the map again after every actor.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace halvex::battle::unit {

class unit_t;

// The nodes made and freed by every unit map so far.
inline std::uint64_t unit_map_node_changes = 0;

template <class T> struct counted_node_allocator_t {
    using value_type = T;
    counted_node_allocator_t() = default;
    template <class U> counted_node_allocator_t(const counted_node_allocator_t<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        ++unit_map_node_changes;
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        ++unit_map_node_changes;
        std::allocator<T>{}.deallocate(p, n);
    }
    friend bool operator==(const counted_node_allocator_t&, const counted_node_allocator_t&) { return true; }
};

// Only splicing (extract, merge, swap, moving a whole map) moves units between maps without the
// allocator: the battle's units are never moved so, or the move tracker would miss the change.
using unit_map_t = std::map<std::int32_t, std::shared_ptr<unit_t>, std::less<std::int32_t>,
                            counted_node_allocator_t<std::pair<const std::int32_t, std::shared_ptr<unit_t>>>>;

} // namespace halvex::battle::unit
