#pragma once
// Small numeric helpers with exact, tested rounding rules.
#include <cstddef>
#include <cstdint>

// Nearest integer, ties to even (2.5 → 2, 3.5 → 4, −2.5 → −2).
float round_half_even(float value);
int round_half_even_int(float value);
// Nearest integer, ties away from zero (2.5 → 3, −2.5 → −3).
float round_half_away(float value);
// The next representable double toward 0; NaN, ±0 and ±inf stay as they are.
double next_toward_zero(double value);
// value mod period in [0, period); NaN stays NaN; a period ≤ 0 gives 0.
double wrap_to_period(double value, double period);
float wrap_to_period(float value, float period);
// The zlib CRC-32 of exactly 128 bytes.
std::uint32_t crc32_block128(const void* bytes);
// The zlib CRC-32 of `size` bytes, going on from `crc` (0 to start).
std::uint32_t crc32_of(const void* bytes, std::size_t size, std::uint32_t crc = 0);
