#include "base/archive/pak_directory.h"
#include "base/log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<halvex::archive::pak_entry_t> entries;
    std::string error;
    if (!halvex::archive::parse_pak_archive(data, size, entries, error)) return 0;
    for (const auto& e : entries) {
        // Accepted entries lie inside the archive.
        if (e.offset > size || e.packed_size > size - e.offset) __builtin_trap();
        (void)halvex::archive::pak_key(e.name);
    }
    return 0;
}
