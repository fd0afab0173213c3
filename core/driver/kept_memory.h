#pragma once
// Memory kept for reuse by the driver's short-lived objects: the nodes a presentation makes and
// ends every turn, and their follower lists. Freed blocks go onto the calling thread's free
// list of their size (steps of 16 bytes up to 2 KiB: an action of the battle's playback is
// larger than 1 KiB), and the next object of that size takes one back, so that a warm turn
// allocates nothing for them. Larger blocks use the heap.
// Off under the address sanitizer, whose own heap catches a use after an end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace halvex::driver {

// One thread's lists of freed blocks by size (steps of 16 bytes up to 2 KiB; larger blocks use
// the heap each time). Plain data, so that it outlives nothing: blocks freed during the program's
// exit still find it. The driver's kept memory is one; the effects keep another.
class free_lists_t {
public:
    // A block of at least `size` bytes, with the heap's alignment.
    void* take(std::size_t size);
    // Hands back a block of `size` bytes taken above (null does nothing); it goes to the heap
    // when `keep` is false or `limit` blocks of its size are kept already.
    void keep(void* memory, std::size_t size, bool keep, std::uint32_t limit) noexcept;
    // Hands every kept block back to the heap.
    void clear() noexcept;

private:
    static constexpr std::size_t step = 16, classes = 128;
    struct free_block_t {
        free_block_t* next;
    };
    static std::size_t class_of(std::size_t size) { return (size + step - 1) / step; }
    free_block_t* blocks_[classes] = {};
    std::uint32_t counts_[classes] = {};
};

void* take_kept_memory(std::size_t size);
void keep_memory(void* memory, std::size_t size) noexcept;
bool memory_kept();
// Turning it off also frees what the calling thread keeps.
void set_memory_kept(bool keep);

// An allocator over the kept memory, for containers and std::allocate_shared.
template <class T> class kept_allocator_t {
public:
    using value_type = T;
    kept_allocator_t() = default;
    template <class U> kept_allocator_t(const kept_allocator_t<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "kept blocks have the heap's alignment");
        if (n > max_count()) throw std::bad_array_new_length();
        return static_cast<T*>(take_kept_memory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { keep_memory(p, n * sizeof(T)); }

    template <class U> bool operator==(const kept_allocator_t<U>&) const noexcept { return true; }

private:
    static constexpr std::size_t max_count() { return std::size_t(-1) / sizeof(T); }
};

// std::make_shared over the kept memory: the object and its counts in one kept block.
template <class T, class... Args> std::shared_ptr<T> make_kept(Args&&... args)
{
    return std::allocate_shared<T>(kept_allocator_t<T>(), std::forward<Args>(args)...);
}

// Ends an object made by make_kept_unique and keeps its block.
template <class T> struct kept_delete_t {
    void operator()(T* p) const noexcept
    {
        p->~T();
        keep_memory(p, sizeof(T));
    }
};
template <class T> using kept_unique_ptr = std::unique_ptr<T, kept_delete_t<T>>;

// std::make_unique over the kept memory.
template <class T, class... Args> kept_unique_ptr<T> make_kept_unique(Args&&... args)
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "kept blocks have the heap's alignment");
    void* memory = take_kept_memory(sizeof(T));
    try {
        return kept_unique_ptr<T>(new (memory) T(std::forward<Args>(args)...));
    } catch (...) {
        keep_memory(memory, sizeof(T));
        throw;
    }
}

} // namespace halvex::driver
