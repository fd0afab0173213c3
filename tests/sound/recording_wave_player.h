#pragma once
// A wave player for tests: hands every DS_PlayWave to a function that records it.
#include "sound/wave.h"

namespace halvex::sound::testing {

class recording_wave_player_t final : public wave_player_t {
public:
    using record_t = HRESULT (*)(const char* name, int volume, DWORD flags, float gain);
    explicit recording_wave_player_t(record_t record) : record_(record) {}
    HRESULT play(const char* name, int volume, DWORD flags, float gain) override
    {
        return record_(name, volume, flags, gain);
    }

private:
    record_t record_;
};

} // namespace halvex::sound::testing
