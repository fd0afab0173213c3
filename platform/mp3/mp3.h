#pragma once
// MPEG audio to PCM, in place of the system's compression manager.
#include <cstddef>
#include <string>
#include <vector>

namespace platform::mp3 {

struct decoded_t {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<unsigned char> pcm; // 16-bit signed little-endian, interleaved
    std::string error;              // the decoder's text when `ok` is false
};

// Decodes the MPEG audio frames in `data` (starting at a frame header). With a limit, stops
// once that many PCM bytes are out. Never reads outside [data, data + size).
decoded_t decode(const void* data, std::size_t size, std::size_t limit = 0);

} // namespace platform::mp3
