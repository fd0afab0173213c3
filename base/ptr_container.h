#pragma once
// A list of references to elements that may be walked while elements are added, removed or
// destroyed: the frame core's node containers, the render container, input stacks and
// listener lists are all this one list.
//
// Nothing is unlinked while a walk runs, so a walk never loses its place: an element removed
// or destroyed meanwhile leaves an empty entry that the walk skips, and the outermost walk
// unlinks the empty entries when it ends (also when it ends by an exception). Not thread-safe.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace halvex::ptr_container {

// Whether a walk reaches the entries appended while it runs.
enum class appended_t {
    visited, // in this same walk
    skipped, // from the next walk on
};

// Ref is std::weak_ptr<T> (the list only watches its elements) or std::shared_ptr<T> (the list
// owns them until they are removed).
template <class T, class Ref = std::weak_ptr<T>> class container_t {
    static_assert(std::is_same_v<Ref, std::weak_ptr<T>> || std::is_same_v<Ref, std::shared_ptr<T>>,
                  "entries are weak or shared pointers to T");

public:
    container_t() = default;
    container_t(const container_t&) = delete;
    container_t& operator=(const container_t&) = delete;

    // Marks the list walked for as long as it lives; when the outermost guard ends, the empty
    // entries are unlinked.
    class walk_guard_t {
    public:
        explicit walk_guard_t(container_t& list) : list_(list) { ++list_.walking_; }
        ~walk_guard_t()
        {
            if (--list_.walking_ == 0) list_.prune();
        }
        walk_guard_t(const walk_guard_t&) = delete;
        walk_guard_t& operator=(const walk_guard_t&) = delete;

    private:
        container_t& list_;
    };

    // Unless walked, unlinks empty entries at both ends (cheap, and enough to keep a list that
    // is only appended to from growing); then appends the element unless it is empty.
    // Answers whether it appended.
    bool push_back(const std::shared_ptr<T>& element)
    {
        if (!walking_) {
            while (!entries_.empty() && empty_entry(entries_.back()))
                entries_.pop_back();
            const auto front = std::find_if_not(entries_.begin(), entries_.end(), empty_entry);
            const auto dropped = std::size_t(front - entries_.begin());
            entries_.erase(entries_.begin(), front);
            sorted_ = std::min(sorted_ > dropped ? sorted_ - dropped : 0, entries_.size());
        }
        if (!element) return false;
        entries_.push_back({Ref(element), element.get(), next_sequence_++});
        ++changes_;
        return true;
    }

    // Empties every entry of the element (unlinked now, or after the walk). Answers the
    // element, so that it lives at least until the caller lets it go.
    std::shared_ptr<T> remove(const T* element)
    {
        std::shared_ptr<T> held;
        if (!element) return held;
        // Matched by address, without taking a reference to every entry: an entry that matches
        // but died has only its address in common, and emptying it changes nothing.
        for (auto& e : entries_) {
            if (e.address != element) continue;
            if (auto p = lock(e)) held = std::move(p);
            e.ref.reset();
        }
        ++changes_;
        prune();
        return held;
    }

    // Calls f(const std::shared_ptr<T>&) for every live element in list order, holding the
    // element while f runs. Elements that die before their turn are skipped.
    template <class F> void for_each(F&& f, appended_t appended = appended_t::visited)
    {
        walk_guard_t guard(*this);
        // Entries stay where they are during the walk, so an index stays good; f may append,
        // so the element is copied out before f runs.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (appended == appended_t::skipped && i == count) break;
            if (auto element = lock(entries_[i])) f(element);
        }
    }

    // Orders the live elements by less(const T&, const T&); equal ones stay in the order they
    // were added, whatever earlier sorts did. Refused while walked (it would move entries
    // under the walk): answers whether it sorted.
    template <class Less> bool sort(Less&& less)
    {
        if (walking_) return false;
        prune();
        walk_guard_t guard(*this); // `less` may reach back into the list
        // Each element is held once for the whole sort rather than at every comparison, and
        // the entries stay in place until `less` has run its last. The list of held elements
        // keeps its room between sorts, so that sorting a list already in order (a draw node's
        // children, every frame) allocates nothing; it lets the elements go when the sort ends.
        std::vector<held_t>& order = held_;
        std::vector<held_t>& merged = merged_;
        const struct release_t {
            std::vector<held_t>& held;
            std::vector<held_t>& merged;
            ~release_t()
            {
                held.clear();
                merged.clear();
            }
        } release{order, merged};
        order.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            order.push_back({lock(entries_[i]), i});
        // A strict order: ties fall back to the order of adding, so no two entries are equal.
        const auto before = [&](const held_t& a, const held_t& b) {
            const T *x = a.element.get(), *y = b.element.get();
            if (!x || !y) return x && !y; // an empty entry goes last
            if (less(*x, *y)) return true;
            if (less(*y, *x)) return false;
            return entries_[a.index].sequence < entries_[b.index].sequence;
        };
        // Most sorts follow a few appends to a list sorted before: only the part from the first
        // entry out of order is sorted, then merged with the sorted front.
        sorted_ = order.size();
        const auto tail = std::is_sorted_until(order.begin(), order.end(), before);
        if (tail == order.end()) return true;
        // Merged into, and the entries rebuilt in, lists that keep their room between sorts, so
        // that a reorder (scene nodes passing each other) allocates nothing either.
        std::sort(tail, order.end(), before);
        merged.reserve(order.size());
        std::merge(std::make_move_iterator(order.begin()), std::make_move_iterator(tail), std::make_move_iterator(tail),
                   std::make_move_iterator(order.end()), std::back_inserter(merged), before);
        std::vector<entry_t>& sorted = reordered_;
        sorted.clear();
        sorted.reserve(entries_.size());
        for (const held_t& h : merged)
            sorted.push_back(std::move(entries_[h.index]));
        // Entries appended by `less` follow in the order added.
        for (std::size_t i = merged.size(); i < entries_.size(); ++i)
            sorted.push_back(std::move(entries_[i]));
        entries_.swap(sorted);
        sorted.clear();
        return true;
    }

    // The same order for lists whose keys never change once an element is in: the elements
    // sorted last time stay in order, and each one appended since is put in its place by a
    // binary search among them. Many appends at once take the whole sort.
    template <class Less> bool sort_appended(Less&& less)
    {
        if (walking_) return false;
        prune();
        if (entries_.size() - sorted_ > max_placed_appends || !place_appended(less)) return sort(less);
        return true;
    }

    // The last live element, or none.
    std::shared_ptr<T> back() const
    {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (auto element = lock(*it)) return element;
        return nullptr;
    }

    // Unlinks every empty entry, unless walked.
    void prune()
    {
        if (walking_) return;
        std::size_t kept = 0, sorted_kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (empty_entry(entries_[i])) continue;
            if (i < sorted_) ++sorted_kept;
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
        entries_.erase(entries_.begin() + std::ptrdiff_t(kept), entries_.end());
        sorted_ = sorted_kept;
    }

    std::size_t live_count() const
    {
        std::size_t n = 0;
        for (const auto& e : entries_)
            n += empty_entry(e) ? 0 : 1;
        return n;
    }
    // Entries, empty ones included.
    std::size_t size() const { return entries_.size(); }
    bool iterating() const { return walking_ != 0; }
    // Rises with every append and remove.
    std::uint64_t changes() const { return changes_; }

private:
    struct entry_t {
        Ref ref;
        const T* address;       // only compared, never followed
        std::uint64_t sequence; // the order of adding, for the ties of a sort
    };

    static std::shared_ptr<T> lock(const entry_t& e)
    {
        if constexpr (std::is_same_v<Ref, std::weak_ptr<T>>)
            return e.ref.lock();
        else
            return e.ref;
    }
    static bool empty_entry(const entry_t& e)
    {
        if constexpr (std::is_same_v<Ref, std::weak_ptr<T>>)
            return e.ref.expired();
        else
            return e.ref == nullptr;
    }

    // Past this many appends since the last sort, one sort is cheaper than placing each.
    static constexpr std::size_t max_placed_appends = 16;

    // Answers false, leaving the list for a whole sort, when an element died under `less`.
    template <class Less> bool place_appended(Less& less)
    {
        walk_guard_t guard(*this);
        for (std::size_t i = sorted_; i < entries_.size(); ++i) {
            const auto element = lock(entries_[i]);
            if (!element) return false;
            // Appended last, it follows every equal key.
            std::size_t low = 0, high = i;
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                const auto probe = lock(entries_[middle]);
                if (!probe) return false;
                if (less(*element, *probe))
                    high = middle;
                else
                    low = middle + 1;
            }
            std::rotate(entries_.begin() + std::ptrdiff_t(low), entries_.begin() + std::ptrdiff_t(i),
                        entries_.begin() + std::ptrdiff_t(i + 1));
            sorted_ = i + 1;
        }
        return true;
    }

    struct held_t {
        std::shared_ptr<T> element;
        std::size_t index;
    };

    std::vector<entry_t> entries_;
    std::vector<held_t> held_, merged_; // empty but for a sort's duration
    std::vector<entry_t> reordered_;    // room for the next reorder, empty between sorts
    // The leading entries that are in order (as the last sort left them, less the unlinked).
    std::size_t sorted_ = 0;
    int walking_ = 0;
    std::uint64_t next_sequence_ = 0;
    std::uint64_t changes_ = 0;
};

} // namespace halvex::ptr_container
