#include "core/driver/kept_memory.h"

#include "base/address_sanitizer.h"

#include <cstdint>

namespace halvex::driver {

namespace {

constexpr std::size_t step = 16, classes = 128;
// Blocks kept per size at most; past it, freed blocks go back to the heap.
constexpr std::uint32_t kept_limit = 4096;

bool kept_on = !under_address_sanitizer;

struct free_block_t {
    free_block_t* next;
};
// Plain data, so that it outlives nothing: objects freed during the program's exit still find it.
struct free_lists_t {
    free_block_t* blocks[classes] = {};
    std::uint32_t counts[classes] = {};
};
thread_local free_lists_t lists;

std::size_t class_of(std::size_t size)
{
    return (size + step - 1) / step;
}

} // namespace

void* take_kept_memory(std::size_t size)
{
    const std::size_t k = class_of(size);
    if (k >= classes) return ::operator new(size);
    if (free_block_t* block = lists.blocks[k]) {
        lists.blocks[k] = block->next;
        --lists.counts[k];
        return block;
    }
    return ::operator new(k* step);
}

void keep_memory(void* memory, std::size_t size) noexcept
{
    if (!memory) return;
    const std::size_t k = class_of(size);
    if (!kept_on || k >= classes || k == 0 || lists.counts[k] >= kept_limit) {
        ::operator delete(memory);
        return;
    }
    lists.blocks[k] = new (memory) free_block_t{lists.blocks[k]};
    ++lists.counts[k];
}

bool memory_kept()
{
    return kept_on;
}

void set_memory_kept(bool keep)
{
    kept_on = keep;
    if (keep) return;
    for (std::size_t k = 0; k < classes; ++k) {
        while (free_block_t* block = lists.blocks[k]) {
            lists.blocks[k] = block->next;
            ::operator delete(block);
        }
        lists.counts[k] = 0;
    }
}

} // namespace halvex::driver
