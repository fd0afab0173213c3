#include "base/log.h"
#include "base/zip.h"
#include "platform/win32/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DWORD out_length = 0;
    void* out = ZipToByte(data, static_cast<DWORD>(size), &out_length);
    if (out) {
        // The whole reported length must be readable.
        unsigned sum = 0;
        for (DWORD i = 0; i < out_length; ++i)
            sum += static_cast<const std::uint8_t*>(out)[i];
        volatile unsigned sink = sum;
        (void)sink;
        LocalFree(out);
    }
    return 0;
}
