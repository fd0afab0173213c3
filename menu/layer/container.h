#pragma once
// The ordered pointer list that the widget root and the advancable list share. Elements are
// not owned. Walks that call into the elements are restartable passes: each entry carries the
// stamp of the last pass that reached it, and a walk starts again whenever a call inserted,
// removed or reordered entries, skipping those already reached, so every element is visited
// at most once per pass even when the list changes under it.
#include "menu/layer/lock.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace menu2 {

// Counters that skip 0 when they wrap, so that 0 never occurs as a stored value.
inline std::uint32_t NextNonZero(std::uint32_t value)
{
    return ++value == 0 ? 1 : value;
}

// The ordering policy of a list that keeps insertion order.
struct no_operate_t {
    template <class Entries> static bool sort(Entries&) { return false; }
};

template <class T, class Op> class CBaseContainer {
public:
    struct entry_t {
        T element;
        std::uint32_t stamp = 0;
    };

    CBaseContainer() = default;
    virtual ~CBaseContainer() = default;
    CBaseContainer(const CBaseContainer&) = delete;
    CBaseContainer& operator=(const CBaseContainer&) = delete;

    // Inserts at the front; false for null or an element already listed.
    bool Insert(T element)
    {
        if (!element) return false;
        menu2_guard_t guard(menu2_lock());
        if (Find(element) != entries_.end()) return false;
        entries_.insert(entries_.begin(), entry_t{element, 0});
        dirty_ = true;
        Changed();
        OnInserted(element);
        return true;
    }

    void Erase(T element)
    {
        menu2_guard_t guard(menu2_lock());
        auto it = Find(element);
        if (it == entries_.end()) return;
        entries_.erase(it);
        Changed();
        OnErased(element);
    }

    // Re-establishes the order (the policy's), then tells OnOrderChanged.
    void Sort()
    {
        menu2_guard_t guard(menu2_lock());
        if (Op::sort(entries_)) Changed();
        dirty_ = false;
        OnOrderChanged();
    }
    bool SortIfDirty()
    {
        if (!dirty_) return false;
        Sort();
        return true;
    }

    bool Contains(T element) const
    {
        menu2_guard_t guard(menu2_lock());
        return Find(element) != entries_.end();
    }
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    std::uint32_t ChangeCounter() const { return change_; }
    void MarkDirty() { dirty_ = true; }

    // Calls visit(element) once for every listed element, front to back (or back to front),
    // restarting after a change; visit answers false to stop the pass.
    template <class Visit> void Pass(bool back_to_front, Visit&& visit)
    {
        menu2_guard_t guard(menu2_lock());
        pass_stamp_ = NextNonZero(pass_stamp_);
        for (;;) {
            SortIfDirty();
            const std::uint32_t change = change_;
            bool restart = false;
            // Any change to the list (which may move the entries) restarts the walk before
            // the entries are touched again.
            const std::size_t n = entries_.size();
            entry_t* const entries = entries_.data();
            for (std::size_t k = 0; k < n && !restart; ++k) {
                entry_t& e = entries[back_to_front ? n - 1 - k : k];
                if (!e.element || e.stamp == pass_stamp_) continue;
                e.stamp = pass_stamp_;
                if (!visit(e.element)) return;
                SortIfDirty();
                restart = change_ != change;
            }
            if (!restart) return;
        }
    }

protected:
    virtual void OnInserted(T) {}
    virtual void OnErased(T) {}
    virtual void OnOrderChanged() {}

    void Changed() { change_ = NextNonZero(change_); }
    auto Find(T element)
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.element == element; });
    }
    auto Find(T element) const
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.element == element; });
    }

    Op op_;
    // Few entries, walked every frame and rarely changed: a vector (inserting at the front
    // moves them all, which is cheap at these sizes).
    std::vector<entry_t> entries_;
    std::uint32_t pass_stamp_ = 0;
    std::uint32_t change_ = 1;
    bool dirty_ = false;
};

} // namespace menu2
