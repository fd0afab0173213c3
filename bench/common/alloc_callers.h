#pragma once
// Every heap allocation of the process (the C library's malloc family, which operator new and
// the drivers' own allocators end in), counted with the stack that made it while recording is
// on, so that a frame's allocations can be told apart: the program's own code, a library's
// (the GL driver, the sound library) and the C++ runtime's on our behalf. Linked into one
// benchmark binary, whose malloc it replaces.
#include <cstdint>
#include <string>
#include <vector>

namespace bench::callers {

// Forgets what was recorded.
void clear();
// Records the allocations from now on (true) or no longer (false); recordings add up.
void set_recording(bool on);

struct caller_t {
    std::string name;  // the first function of our code on the stack, or the library's file name
    std::string chain; // the next functions of our code above it, outermost last
    std::uint64_t count = 0;
};

struct summary_t {
    std::uint64_t ours = 0;                // made by the program's code (its own calls or the runtime's for it)
    std::uint64_t marked = 0;              // of `ours`, those under a function named in `marked_functions`
    std::uint64_t libraries = 0;           // made inside another library (a driver's own allocations)
    std::uint64_t unrecorded = 0;          // allocations whose stack did not fit the table
    std::vector<caller_t> our_callers;     // most first
    std::vector<caller_t> library_callers; // by library file, most first
};

// Sorts the recorded stacks by their owner. An allocation of our code whose stack passes
// through a function whose name contains one of `marked_functions` counts as marked too.
summary_t summarise(const std::vector<std::string>& marked_functions);

// Prints the summary per frame: the owners' totals and the `top` callers of each.
void print(const summary_t& summary, double frames, std::size_t top);

} // namespace bench::callers
