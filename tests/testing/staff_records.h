#pragma once
// Staff-roll files as the roll reads them: records of 265 bytes (type, value, the alignment
// character, a text of up to 255 bytes), little-endian, without header.
#include "system/staff/staff_roll.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace staff_testing {

struct rec_t {
    rec_t(int type, int value = 0, char align = 0, std::string text = {})
        : type(type), value(value), align(align), text(std::move(text))
    {
    }
    int type;
    int value;
    char align;
    std::string text;
};

inline std::string records(const std::vector<rec_t>& list)
{
    std::string bytes;
    for (const rec_t& r : list) {
        char block[halvex::system::staff_record_size] = {};
        std::memcpy(block, &r.type, 4);
        std::memcpy(block + 4, &r.value, 4);
        block[8] = r.align;
        std::memcpy(block + 9, r.text.data(), std::min(r.text.size(), std::size_t(255)));
        bytes.append(block, halvex::system::staff_record_size);
    }
    return bytes;
}

} // namespace staff_testing
