#include "base/text_buffers.h"

#include "base/format.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

const char* rotating_c_str(const std::string& text)
{
    static std::mutex mutex;
    static std::array<std::string, 32> slots;
    static unsigned next = 0;
    if (text.empty()) return "";
    std::lock_guard lock(mutex);
    std::string& slot = slots[next++ % slots.size()];
    slot.assign(text.data(), text.size());
    return slot.c_str();
}

namespace {
int format_into(char* buffer, std::size_t size, const char* format, va_list args)
{
    if (!buffer || size == 0) return 0;
    const std::string text = halvex::vformat(format, args);
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
} // namespace

int format_text(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = format_into(buffer, 1024, format, args);
    va_end(args);
    return n;
}

int format_text4096(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = format_into(buffer, 4096, format, args);
    va_end(args);
    return n;
}

const char* format_byte_size(std::uint64_t bytes, char* buffer, std::size_t size)
{
    if (!buffer || size == 0) return buffer;
    if (bytes < 1024) {
        std::snprintf(buffer, size, "%llu%s", static_cast<unsigned long long>(bytes), "byte");
    } else if (bytes < (1ull << 20)) {
        std::snprintf(buffer, size, "%llu%s", static_cast<unsigned long long>(bytes / 1024), "KB");
    } else {
        static const char* const units[] = {"MB", "GB", "TB", "PB", "EB"};
        std::uint64_t n = bytes / 1024;
        std::uint64_t remainder = 0;
        int unit = -1;
        do {
            remainder = n & 1023;
            n /= 1024;
            ++unit;
        } while (n >= 1024 && unit < 4);
        std::snprintf(buffer, size, "%llu.%02llu%s", static_cast<unsigned long long>(n),
                      static_cast<unsigned long long>(remainder * 25 / 256), units[unit]);
    }
    return buffer;
}

const char* byte_size_text(std::int64_t bytes)
{
    thread_local char buffers[4][32];
    thread_local unsigned next = 0;
    char* out = buffers[next++ % 4];
    if (bytes < 0) {
        out[0] = '-';
        format_byte_size(0ull - static_cast<std::uint64_t>(bytes), out + 1, sizeof buffers[0] - 1);
    } else {
        format_byte_size(static_cast<std::uint64_t>(bytes), out, sizeof buffers[0]);
    }
    return out;
}
