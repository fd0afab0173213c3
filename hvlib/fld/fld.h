#pragma once
// Record tables: one fixed-size record type read from one FLD data file, loaded on first
// use, kept sorted by the table's order, and searched by binary search.
#include "hvlib/fld/fld_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace halvex {

namespace fld_detail {
// As an order: keep file order. As a post-load operation: do nothing.
struct no_operate {
    template <class T> void operator()(T*, T*) const {}
};
} // namespace fld_detail

template <int Key> struct fld_less;

// Key 1: the signed 32-bit id in the record's first four bytes.
template <> struct fld_less<1> {
    using key_type = std::int32_t;
    template <class T> static key_type key_of(const T& record)
    {
        key_type k;
        std::memcpy(&k, &record, sizeof k);
        return k;
    }
    template <class T> bool operator()(const T& a, const T& b) const { return key_of(a) < key_of(b); }
};

// Key 2: the unsigned 64-bit value of the first eight bytes, second word high.
template <> struct fld_less<2> {
    using key_type = std::uint64_t;
    template <class T> static key_type key_of(const T& record)
    {
        std::uint32_t w[2];
        std::memcpy(w, &record, sizeof w);
        return std::uint64_t(w[1]) << 32 | w[0];
    }
    template <class T> bool operator()(const T& a, const T& b) const { return key_of(a) < key_of(b); }
};

template <class T, class Order = fld_less<1>, class PostLoad = fld_detail::no_operate> class fld_t {
    static_assert(std::is_trivially_copyable_v<T>, "records are read straight from the file image");
    static_assert(alignof(T) <= 8, "records follow an 8- or 16-byte header");

public:
    static constexpr bool file_order = std::is_same_v<Order, fld_detail::no_operate>;

    explicit fld_t(const char* name, bool has_header = true) : name_(name), has_header_(has_header) {}
    virtual ~fld_t() = default;
    fld_t(const fld_t&) = delete;
    fld_t& operator=(const fld_t&) = delete;

    // Slot 0: read the file, cut to whole records, run the post-load operation in file
    // order, sort stably unless the table keeps file order, then take the new image.
    // Runs under the table's lock.
    virtual void load()
    {
        fld_file_t file = FldLoadFile(name_.c_str(), has_header_, sizeof(T));
        if (!file.image || file.first >= file.end) {
            release();
            return;
        }
        const std::size_t count = static_cast<std::size_t>(file.end - file.first) / sizeof(T);
        T* first = reinterpret_cast<T*>(file.first);
        T* end = first + count;
        PostLoad{}(first, end);
        if constexpr (!file_order) std::stable_sort(first, end, Order{});
        image_ = std::move(file.image);
        first_ = first;
        end_ = end;
    }

    // Slot 1: free the image and empty the range.
    virtual void release()
    {
        image_.reset();
        first_ = end_ = nullptr;
    }

    // Loads the table when it needs it and re-sorts it when marked dirty, under the lock
    // (a lock failure throws std::system_error). The needs-load flag is cleared only once
    // the records are in place, so no other thread reads a table that is still loading.
    void ensure_loaded()
    {
        if (!needs_load_.load(std::memory_order_acquire) && !dirty_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(lock_);
        if (needs_load_.load(std::memory_order_relaxed)) {
            load();
            needs_load_.store(false, std::memory_order_release);
        }
        if (dirty_.load(std::memory_order_relaxed)) {
            if constexpr (!file_order) std::stable_sort(first_, end_, Order{});
            dirty_.store(false, std::memory_order_release);
        }
    }

    // Marks a loaded table for reloading: the next access reads the data file again.
    void unload()
    {
        std::lock_guard lock(lock_);
        if (needs_load_.load(std::memory_order_relaxed)) return;
        needs_load_.store(true, std::memory_order_release);
        release();
    }

    // The next access re-sorts the records.
    void mark_dirty() { dirty_.store(true, std::memory_order_release); }

    const std::string& name() const { return name_; }
    T* begin() { return ensure_loaded(), first_; }
    T* end() { return ensure_loaded(), end_; }
    std::size_t size() { return ensure_loaded(), static_cast<std::size_t>(end_ - first_); }
    bool empty() { return size() == 0; }

    // The first record whose key is not less than `key` (end() when none).
    template <class O = Order> T* lower_bound(typename O::key_type key)
    {
        ensure_loaded();
        return std::partition_point(first_, end_, [&](const T& r) { return O::key_of(r) < key; });
    }
    // The record with that key, or null.
    template <class O = Order> T* find(typename O::key_type key)
    {
        T* it = lower_bound<O>(key);
        return it != end_ && O::key_of(*it) == key ? it : nullptr;
    }
    // The run of records with that key.
    template <class O = Order> std::pair<T*, T*> equal_range(typename O::key_type key)
    {
        T* first = lower_bound<O>(key);
        T* last = std::partition_point(first, end_, [&](const T& r) { return O::key_of(r) == key; });
        return {first, last};
    }

protected:
    std::string name_;
    std::mutex lock_;
    bool has_header_;
    std::atomic<bool> needs_load_{true};
    std::atomic<bool> dirty_{false};
    fld_image_ptr image_;
    T* first_ = nullptr;
    T* end_ = nullptr;
};

} // namespace halvex
