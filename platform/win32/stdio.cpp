#include "platform/win32/stdio.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void write_debug_output(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void write_standard_output(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

} // namespace platform
