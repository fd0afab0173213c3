#pragma once
// Heap allocations made through operator new by the whole binary, counted by the replacement
// operators in alloc_counter.cpp (linked into the benchmarks that report allocations).
#include <cstdint>

namespace bench {

// Allocations since the program started (every thread).
std::uint64_t allocations();
// Bytes currently held through operator new.
std::int64_t live_bytes();

// Counts the allocations made while it lives.
class allocation_scope_t {
public:
    allocation_scope_t() : start_(allocations()) {}
    std::uint64_t count() const { return allocations() - start_; }

private:
    std::uint64_t start_;
};

} // namespace bench
