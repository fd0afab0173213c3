#include "platform/win32/memory.h"

#include <cstdlib>

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    // Zero-byte requests still return a unique block, as Windows does.
    const SIZE_T n = bytes ? bytes : 1;
    return (flags & LMEM_ZEROINIT) ? std::calloc(1, n) : std::malloc(n);
}

HLOCAL LocalFree(HLOCAL block)
{
    std::free(block);
    return nullptr;
}
