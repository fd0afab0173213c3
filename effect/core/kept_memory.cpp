#include "effect/core/kept_memory.h"

#include "core/driver/kept_memory.h"
#include "effect/core/address_sanitizer.h"

namespace {

// Blocks kept per size at most (the billboards need more than the driver); past it, ended
// effects go back to the heap.
constexpr std::uint32_t pool_kept_limit = 16384;

// Off under the address sanitizer, whose own heap catches a use after an effect's end (and
// whose tests tell effects apart by their addresses).
bool pool_on = !under_address_sanitizer;

thread_local halvex::driver::free_lists_t pool;

} // namespace

void* TakeKeptEffectMemory(std::size_t size)
{
    return pool.take(size);
}

void KeepEffectMemory(void* memory, std::size_t size) noexcept
{
    pool.keep(memory, size, pool_on, pool_kept_limit);
}

bool EffectMemoryKept()
{
    return pool_on;
}

void SetEffectMemoryKept(bool keep)
{
    pool_on = keep;
    if (!keep) pool.clear();
}
