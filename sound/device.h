#pragma once
// The one sound device of the process and the sound buffers made on it.
#include "platform/dsound/dsound.h"
#include "platform/win32/sync.h"

#include <list>
#include <string>
#include <vector>

class DSSound;

// Guards the device's buffer list, buffer creation and destruction and the buffer timers.
extern CRITICAL_SECTION sound_lock;

struct sound_driver_t {
    std::string name;
    std::string file; // the driver file, or the hardware id when there is none
    DWORD version_high = 0;
    DWORD version_low = 0;
};
// Filled by the device report of each DirectSound::Initialize.
extern std::vector<sound_driver_t> sound_drivers;

class DirectSound {
public:
    IDirectSound8* sound = nullptr;
    HWND owner = nullptr; // the window the buffer timers are set on
    GUID device_guid{};
    bool has_guid = false;
    IDirectSoundBuffer* primary = nullptr;
    std::list<DSSound*> buffers; // live buffers; the list holds no reference
    int next_id = 0;
    int master_cap = 0; // buffer-volume cap over every buffer (-10000 silences all)
    // Ended one-shot buffers waiting for their next play, oldest first; still in `buffers`.
    // The device owns them.
    std::vector<DSSound*> kept;

    // Creates (or re-creates) the global device.
    static HRESULT Initialize();
    // With a null data pointer the buffer is left as created.
    static HRESULT CreateBuffer(DSSound** out, DWORD flags, const WAVEFORMATEX& format, const void* data, DWORD bytes);
    // CreateBuffer for a sound that plays once: a kept ended buffer of the same flags, format and
    // size is filled again instead of making a new one, and the new buffer is kept in its turn
    // when its play poll or its last reference lets it go.
    static HRESULT CreateOneShotBuffer(DSSound** out, DWORD flags, const WAVEFORMATEX& format, const void* data,
                                       DWORD bytes);
    // Releases every buffer's sound and the device's interfaces (exit and re-initialisation).
    static void ReleaseAllBuffers();
    // Releases the device at exit: every buffer, then the record itself.
    static void Shutdown();

    // Sound data (files to PCM and to buffers).
    static DWORD LoadWaveData(const char* name, WAVEFORMATEX* format, void** data, DWORD limit, float gain);
    static HRESULT CreateWaveBuffer(const char* name, DSSound** out, DWORD flags, DWORD limit, float gain);
};

// The global device; null while there is none (the program then runs silent).
extern DirectSound* direct_sound;

// The main window, given by the shell before DirectSound::Initialize: the device's owner,
// on which the buffer timers are set. Without one they go on sound_timer_window().
extern HWND sound_owner_window;
HWND sound_timer_window();

// The volume rows a buffer belongs to; 0 belongs to none (music, the page's own test sounds
// tag themselves).
enum sound_group_t : int {
    sound_group_none = 0,
    sound_group_effects = 1,
    sound_group_voices = 2,
    sound_group_back_voices = 3,
};

class DSSound {
public:
    int refs = 1;
    char* name = nullptr;
    int volume = 0;     // current buffer volume
    int max_volume = 0; // 0 = no limit below full
    // Which volume row levels the buffer (sound_group_t) and its share of that row's level in
    // percent: a row re-applies its level to its group's live buffers at once.
    int group = 0;
    int percentage = 100;
    int id = 0;
    DWORD flags = 0;
    DirectSound* device = nullptr;
    IDirectSoundBuffer8* buffer = nullptr;
    int fade_steps = 0;
    int fade_step = 0;
    int fade_target = 0;
    // Which end-of-play poll owns a reference, so a device release can drop exactly it.
    // A kept buffer is owned by the device (DirectSound::kept) until CreateOneShotBuffer hands
    // it out again.
    enum class poll_t { none, delete_when_stopped, release_when_stopped, kept } poll = poll_t::none;
    bool one_shot = false; // made by CreateOneShotBuffer: the device keeps it instead of deleting it
    // The procedure of the buffer's running timer; null when none runs.
    void (*timer_proc)(HWND, UINT, UINT_PTR, DWORD) = nullptr;

    HRESULT SetVolume(int volume);
    // Writes min(current, maximum, the device's cap) to the buffer.
    HRESULT WriteEffectiveVolume();
    HRESULT PlayAndDelete();
    HRESULT PlayAndRelease();
    UINT_PTR FadeVolume(int target, DWORD milliseconds);
    HRESULT GetLength(double* seconds);
    HRESULT GetRemainingTime(double* seconds);
    HRESULT GetCurrentPosition(DWORD* cursor);
    DWORD GetStatus();
    void Stop();
    HRESULT SetName(const char* text);
    int Release();
    void Destroy();
    void AddRef() { ++refs; }
    UINT_PTR timer_id() const { return UINT_PTR(id) + 9000; }
};

// The volume cap over every buffer (-10000 silences them all): each buffer's volume is written
// again under it. The cap outlives the device, so a device made later starts with it.
void SetAllSoundsValue(int limit);
int AllSoundsValue();

// Stores the new buffer in the holder and releases the one held before.
void reset_sound_holder(DSSound** holder, DSSound* sound);

namespace halvex::sound::testing {
// Runs the buffer's timer procedure once now, as a tick of its window timer would.
// False when the buffer has no timer running.
bool fire_buffer_timer(DSSound* sound);
} // namespace halvex::sound::testing

namespace smart_ptr {
template <class T> struct t_releaser_t {
    void operator()(T* p) const
    {
        if (p != nullptr) p->Release();
    }
};
} // namespace smart_ptr
