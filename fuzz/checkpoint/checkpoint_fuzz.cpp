#include "base/log.h"
#include "script/process/checkpoint_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::script;
    // An exact-size copy, so that any read past the bytes' end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    checkpoint_t c;
    if (!ReadCheckpoint(bytes, c, "fuzz")) return 0;
    // What was read writes back into bytes that read the same.
    checkpoint_t again;
    if (!ReadCheckpoint(WriteCheckpoint(c), again, nullptr)) __builtin_trap();
    if (again.sequence != c.sequence || again.pages != c.pages || again.caption != c.caption ||
        again.script != c.script || again.label != c.label || again.variables != c.variables ||
        again.records != c.records)
        __builtin_trap();
    return 0;
}
