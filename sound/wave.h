#pragma once
// Sound files (WAV, MP3, Ogg Vorbis, told apart by their first bytes) to PCM.
#include "platform/win32/file.h"
#include "sound/device.h"

// Plays a file once at the buffer volume through the installed wave player (see
// set_wave_player).
HRESULT DS_PlayWave(const char* name, int volume, DWORD flags, float gain);

namespace halvex::sound {
// How DS_PlayWave plays. The program installs the device's player at start-up; tests install
// their own to record the plays.
class wave_player_t {
public:
    virtual HRESULT play(const char* name, int volume, DWORD flags, float gain) = 0;

protected:
    ~wave_player_t() = default;
};
// The caller keeps it alive; null puts the device's player back.
void set_wave_player(wave_player_t* player);
// Plays on the device: the file is read and decoded at its first play only (see
// clear_wave_cache), and an ended buffer is filled again for a later play of the same size.
wave_player_t& device_wave_player();
// Scales 16-bit or 8-bit PCM samples by a gain, clamping to the sample range.
void scale_samples(void* data, DWORD bytes, WORD bits, float gain);
// LoadWaveData's work on a file image already in memory (`name` is only for log lines).
DWORD decode_sound_image(const void* image, DWORD length, const char* name, WAVEFORMATEX* format, void** data,
                         DWORD limit, float gain);
// Forgets the sounds DS_PlayWave decoded (and the names it could not load).
void clear_wave_cache();
// The ACM error text of a result code.
const char* acm_error_text(unsigned code);
} // namespace halvex::sound
