#include "bench/common/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::uint64_t> count{0};
std::atomic<std::int64_t> bytes{0};

void* allocate(std::size_t size, std::size_t alignment, bool nothrow)
{
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
    } else {
        p = std::malloc(size);
    }
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    count.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void release(void* p)
{
    if (!p) return;
    bytes.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

namespace bench {
std::uint64_t allocations()
{
    return count.load(std::memory_order_relaxed);
}
std::int64_t live_bytes()
{
    return bytes.load(std::memory_order_relaxed);
}
} // namespace bench

void* operator new(std::size_t n)
{
    return allocate(n, 0, false);
}
void* operator new[](std::size_t n)
{
    return allocate(n, 0, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n, 0, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n, 0, true);
}
void* operator new(std::size_t n, std::align_val_t a)
{
    return allocate(n, std::size_t(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    return allocate(n, std::size_t(a), false);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, std::size_t(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, std::size_t(a), true);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
