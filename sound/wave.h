#pragma once
// Sound files (WAV, MP3, Ogg Vorbis, told apart by their first bytes) to PCM.
#include "platform/win32/file.h"
#include "sound/device.h"

// Plays a file once at the buffer volume; the buffer deletes itself when it has stopped. The
// file is read and decoded at its first play only (see clear_wave_cache).
HRESULT DS_PlayWave(const char* name, int volume, DWORD flags, float gain);
// Takes DS_PlayWave's place while set, so that tests can record the plays; null plays.
using play_wave_hook_t = HRESULT (*)(const char* name, int volume, DWORD flags, float gain);
void DS_SetPlayWaveHook(play_wave_hook_t hook);

namespace halvex::sound {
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
