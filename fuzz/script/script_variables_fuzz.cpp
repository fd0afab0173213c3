#include "base/log.h"
#include "script/variables/script_variables.h"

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
    // An exact-size copy, so that any read past the block's end is caught.
    std::vector<std::uint8_t> block(data, data + size);
    script_variable_map_t map;
    const bool read = ReadScriptVariables(map, block);
    if (!read && !map.empty()) __builtin_trap();
    if (read) {
        // What was read writes back into a block that reads the same.
        script_variable_map_t again;
        if (!ReadScriptVariables(again, WriteScriptVariables(map)) || again.size() != map.size()) __builtin_trap();
        map["fuzz"].set_words(1, 2);
    }
    MergeScriptVariables(block, map);
    return 0;
}
