// Feeds arbitrary bytes to the sound file readers: the whole image, a limited load into a
// caller's block, and a size query, with a gain so the sample scaling runs too.
#include "base/log.h"
#include "platform/win32/memory.h"
#include "sound/wave.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    log_enabled = false;
    const auto length = DWORD(size);
    WAVEFORMATEX format{};
    void* data = nullptr;
    halvex::sound::decode_sound_image(bytes, length, "fuzz", &format, &data, 0, 1.5f);
    if (data != nullptr) LocalFree(data);
    // The caller's block holds exactly the limit; nothing may be written past it.
    constexpr DWORD limit = 4096;
    std::vector<std::uint8_t> block(limit);
    void* into = block.data();
    halvex::sound::decode_sound_image(bytes, length, "fuzz", &format, &into, limit, 0.5f);
    halvex::sound::decode_sound_image(bytes, length, "fuzz", &format, nullptr, 0, 1.0f);
    return 0;
}
