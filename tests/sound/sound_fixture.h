#pragma once
// A loopback sound device and a program folder of our own for every sound test.
#include "sound/device.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sound_testing {

// A canonical 44-byte-header PCM wave file.
std::string wave_bytes(int channels, int bits, int rate, const std::vector<std::int16_t>& samples);
// `frames` frames whose every sample is `value`.
std::string constant_wave(int channels, int rate, std::uint32_t frames, std::int16_t value);
std::string fixture_bytes(const std::string& name);

class sound_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file below the program folder ("sound\\x.wav" style names).
    void write(const std::string& name, const std::string& bytes);
    std::string program_dir;
    std::vector<float> render(std::uint32_t frames);
};

} // namespace sound_testing
