#pragma once
// Memory kept for the effects, which are made and ended by the hundred a frame (billboards,
// bolts, mesh effects, every effect of the table): an ended one's block goes onto the calling
// thread's list of its size (steps of 16 bytes up to 2 KiB) and the next effect of that size
// takes it back, so that a warm frame spawns effects without asking the heap.
#include <cstddef>

// A block of at least `size` bytes, with the heap's alignment.
void* TakeKeptEffectMemory(std::size_t size);
// Hands back a block of `size` bytes taken above (null does nothing).
void KeepEffectMemory(void* memory, std::size_t size) noexcept;
// Whether ended effects' memory is kept (on, except under the address sanitizer, whose own heap
// catches a use after an effect's end); turning it off hands what this thread kept back to the
// heap.
void SetEffectMemoryKept(bool keep);
bool EffectMemoryKept();
