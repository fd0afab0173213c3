#include "effect/core/kept_memory.h"

#include "effect/core/address_sanitizer.h"

#include <cstdint>
#include <new>

namespace {

// Sizes in steps of 16 bytes up to 2 KiB; larger kinds go to the heap each time.
constexpr std::size_t pool_step = 16, pool_sizes = 128;
// Blocks kept per size at most; past it, ended effects go back to the heap.
constexpr std::uint32_t pool_kept_limit = 16384;

// Off under the address sanitizer, whose own heap catches a use after an effect's end (and
// whose tests tell effects apart by their addresses).
bool pool_on = !under_address_sanitizer;

struct free_block_t {
    free_block_t* next;
};
// Plain data, so that it outlives nothing: effects ended during the program's exit still find it.
struct pool_t {
    free_block_t* blocks[pool_sizes] = {};
    std::uint32_t counts[pool_sizes] = {};
};
thread_local pool_t pool;

std::size_t pool_size_class(std::size_t size)
{
    return (size + pool_step - 1) / pool_step;
}

} // namespace

void* TakeKeptEffectMemory(std::size_t size)
{
    const std::size_t k = pool_size_class(size);
    if (k >= pool_sizes) return ::operator new(size);
    if (free_block_t* block = pool.blocks[k]) {
        pool.blocks[k] = block->next;
        --pool.counts[k];
        return block;
    }
    return ::operator new(k* pool_step);
}

void KeepEffectMemory(void* memory, std::size_t size) noexcept
{
    if (!memory) return;
    const std::size_t k = pool_size_class(size);
    if (!pool_on || k >= pool_sizes || pool.counts[k] >= pool_kept_limit) {
        ::operator delete(memory);
        return;
    }
    pool.blocks[k] = new (memory) free_block_t{pool.blocks[k]};
    ++pool.counts[k];
}

bool EffectMemoryKept()
{
    return pool_on;
}

void SetEffectMemoryKept(bool keep)
{
    pool_on = keep;
    if (keep) return;
    for (std::size_t k = 0; k < pool_sizes; ++k) {
        while (free_block_t* block = pool.blocks[k]) {
            pool.blocks[k] = block->next;
            ::operator delete(block);
        }
        pool.counts[k] = 0;
    }
}
