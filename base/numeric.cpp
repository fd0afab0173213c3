#include "base/numeric.h"

#include <cmath>
#include <zlib.h>

float round_half_even(float value)
{
    return std::nearbyint(value);
}

int round_half_even_int(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

float round_half_away(float value)
{
    return std::round(value);
}

double next_toward_zero(double value)
{
    if (std::isnan(value) || std::isinf(value) || value == 0.0) return value;
    return std::nextafter(value, 0.0);
}

template <class T> static T wrap(T value, T period)
{
    if (std::isnan(value)) return value;
    if (!(period > 0)) return 0;
    T r = std::fmod(value, period);
    if (r < 0) r += period;
    // Adding the period to a tiny negative remainder can round up to the period itself.
    if (r >= period) r = 0;
    return r;
}

double wrap_to_period(double value, double period)
{
    return wrap(value, period);
}
float wrap_to_period(float value, float period)
{
    return wrap(value, period);
}

std::uint32_t crc32_block128(const void* bytes)
{
    return static_cast<std::uint32_t>(crc32(0, static_cast<const Bytef*>(bytes), 128));
}

std::uint32_t crc32_of(const void* bytes, std::size_t size, std::uint32_t crc)
{
    // zlib takes at most 4 GiB − 1 bytes a call.
    const auto* at = static_cast<const Bytef*>(bytes);
    uLong value = crc;
    while (size > 0) {
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        value = crc32(value, at, part);
        at += part;
        size -= part;
    }
    return static_cast<std::uint32_t>(value);
}
