#include "core/driver/kept_memory.h"

#include "base/address_sanitizer.h"

namespace halvex::driver {

namespace {

// Blocks kept per size at most; past it, freed blocks go back to the heap.
constexpr std::uint32_t kept_limit = 4096;

bool kept_on = !under_address_sanitizer;

thread_local free_lists_t lists;

} // namespace

void* free_lists_t::take(std::size_t size)
{
    const std::size_t k = class_of(size);
    if (k >= classes) return ::operator new(size);
    if (free_block_t* block = blocks_[k]) {
        blocks_[k] = block->next;
        --counts_[k];
        return block;
    }
    return ::operator new(k* step);
}

void free_lists_t::keep(void* memory, std::size_t size, bool keep, std::uint32_t limit) noexcept
{
    if (!memory) return;
    const std::size_t k = class_of(size);
    if (!keep || k >= classes || k == 0 || counts_[k] >= limit) {
        ::operator delete(memory);
        return;
    }
    blocks_[k] = new (memory) free_block_t{blocks_[k]};
    ++counts_[k];
}

void free_lists_t::clear() noexcept
{
    for (std::size_t k = 0; k < classes; ++k) {
        while (free_block_t* block = blocks_[k]) {
            blocks_[k] = block->next;
            ::operator delete(block);
        }
        counts_[k] = 0;
    }
}

void* take_kept_memory(std::size_t size)
{
    return lists.take(size);
}

void keep_memory(void* memory, std::size_t size) noexcept
{
    lists.keep(memory, size, kept_on, kept_limit);
}

bool memory_kept()
{
    return kept_on;
}

void set_memory_kept(bool keep)
{
    kept_on = keep;
    if (!keep) lists.clear();
}

} // namespace halvex::driver
