#include "base/log.h"
#include "hvlib/fld/fld_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the record size the caller expects; the rest is the file.
    if (size < 1) return 0;
    const std::size_t element_size = data[0];
    std::vector<std::uint8_t> image(data + 1, data + size);
    const fld_elements_t e = fld_elements(image.data(), image.size(), element_size, "fuzz");
    if (!e.ok) return 0;
    // Every record of the range must lie inside the image: touch each byte.
    const std::uint8_t* end = image.data() + image.size();
    if (e.first < image.data() || e.first > end || e.count * element_size > std::size_t(end - e.first))
        __builtin_trap();
    unsigned sum = 0;
    for (std::size_t i = 0; i < e.count * element_size; ++i)
        sum += e.first[i];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
