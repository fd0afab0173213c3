#pragma once
// The DirectSound-shaped sound device the game plays through, over OpenAL Soft.
// One device per process; secondary buffers hold PCM bytes that are read when they play,
// so a ring buffer may be rewritten behind its play cursor while it loops.
#include "platform/win32/types.h"

#ifndef GUID_DEFINED
#define GUID_DEFINED
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
#endif

#ifndef WAVE_FORMAT_PCM
#define WAVE_FORMAT_PCM 1
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#endif

constexpr HRESULT MAKE_DSHRESULT(int code)
{
    return static_cast<HRESULT>(0x88780000u | unsigned(code));
}
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = MAKE_DSHRESULT(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MAKE_DSHRESULT(30);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = MAKE_DSHRESULT(50);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MAKE_DSHRESULT(70);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = MAKE_DSHRESULT(100);
constexpr HRESULT DSERR_NODRIVER = MAKE_DSHRESULT(120);
constexpr HRESULT DSERR_BUFFERLOST = MAKE_DSHRESULT(150);

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
};

namespace platform::dsound {
struct buffer_state;
struct device_state;
} // namespace platform::dsound

// A sound buffer. The primary buffer only takes a format; secondary buffers play.
class IDirectSoundBuffer8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetCaps(DSBCAPS* caps);
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
    HRESULT SetFormat(const WAVEFORMATEX* format);
    HRESULT GetStatus(DWORD* status);
    // Play cursor and write cursor in bytes; either pointer may be null.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    HRESULT SetCurrentPosition(DWORD position);
    // Two regions: the second is the wrap to the start of the buffer (null when none).
    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2, DWORD flags);
    HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    // Hundredths of a decibel, -10000..0.
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    // Hundredths of a decibel taken off the opposite side, -10000 (left) .. 10000 (right).
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency);

    explicit IDirectSoundBuffer8(platform::dsound::buffer_state* state) : state_(state) {}
    IDirectSoundBuffer8(const IDirectSoundBuffer8&) = delete;
    IDirectSoundBuffer8& operator=(const IDirectSoundBuffer8&) = delete;

private:
    ~IDirectSoundBuffer8();
    platform::dsound::buffer_state* state_;
};
using IDirectSoundBuffer = IDirectSoundBuffer8;

class IDirectSound8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer8** out, void* outer);

    explicit IDirectSound8(platform::dsound::device_state* device) : device_(device) {}
    IDirectSound8(const IDirectSound8&) = delete;
    IDirectSound8& operator=(const IDirectSound8&) = delete;

private:
    ~IDirectSound8();
    platform::dsound::device_state* device_;
    ULONG refs_ = 1;
};
using IDirectSound = IDirectSound8;

// Opens the output device with that GUID (null: the default device).
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer);
HRESULT DirectSoundCreate(const GUID* device, IDirectSound8** out, void* outer);

// Calls back for the primary driver entry (null GUID) and then every output device;
// stops when the callback returns FALSE.
using LPDSENUMCALLBACKA = BOOL (*)(GUID* guid, const char* description, const char* module, void* context);
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context);

namespace platform::dsound {
// Makes devices created from now on render into memory (OpenAL Soft's loopback device,
// stereo float at the given rate) instead of the sound card. For tests and benchmarks.
void use_loopback_device(bool on, DWORD rate = 44100);
// Renders `frames` stereo frames from the loopback device (interleaved floats). False
// when no loopback device is open.
bool render_loopback(float* out, DWORD frames);
// Feeds every playing looping buffer from its bytes. A thread of the device does this on
// a real device; a loopback device is fed by `render_loopback` and the buffer queries.
void pump();
// How often a looping buffer ran out of queued sound before it was fed again.
DWORD underrun_count();
// The version of the sound library behind the open device: major << 16 | minor and
// build << 16 | revision. False (zeros) when no device is open.
bool driver_version(DWORD* high, DWORD* low);
} // namespace platform::dsound
