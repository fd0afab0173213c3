#pragma once
// A canonical 44-byte-header PCM wave file, for tests that write sounds to disk.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_env {

inline std::string pcm_wave(int channels, int bits, int rate, const std::vector<std::int16_t>& samples)
{
    const std::uint32_t data = std::uint32_t(samples.size() * (bits / 8));
    std::string out(44, '\0');
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, std::uint16_t(channels));
    put32(24, std::uint32_t(rate));
    put32(28, std::uint32_t(rate * channels * bits / 8));
    put16(32, std::uint16_t(channels * bits / 8));
    put16(34, std::uint16_t(bits));
    std::memcpy(&out[36], "data", 4);
    put32(40, data);
    for (auto s : samples) {
        if (bits == 16)
            out.append(reinterpret_cast<const char*>(&s), 2);
        else
            out.push_back(char(std::uint8_t(s)));
    }
    return out;
}

} // namespace testing_env
