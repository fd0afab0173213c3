#include "base/log.h"
#include "system/save/save_data.h"
#include "system/save/thumbnail.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::system;
    // An exact-size copy, so that any read past the bytes' end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    thumbnail_block_valid(bytes, 4);
    save_layout_t layout;
    std::string why;
    if (!parse_save_content(bytes, nullptr, layout, why)) return 0;
    // What was read writes back into a content that reads the same.
    save_data_t again;
    again.header = layout.header;
    again.script_data.assign(layout.script_data.begin(), layout.script_data.end());
    again.replay_data.assign(layout.replay_data.begin(), layout.replay_data.end());
    const std::vector<std::uint8_t> written = encode_save_content(again);
    save_layout_t reread;
    if (!parse_save_content(written, nullptr, reread, why)) __builtin_trap();
    // The size word is the written content's own length (a version 1 file gains its replay
    // block); every other field comes back as it was read.
    const std::size_t after_size = sizeof layout.header.size;
    if (std::memcmp(reinterpret_cast<const char*>(&reread.header) + after_size,
                    reinterpret_cast<const char*>(&layout.header) + after_size,
                    sizeof layout.header - after_size) != 0 ||
        reread.variable_block_length != layout.variable_block_length)
        __builtin_trap();
    return 0;
}
