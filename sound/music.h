#pragma once
// Background music: the hidden "MUSIC" window and its messages. The file player streams
// PCM wave files through a ring buffer on a worker thread; the CD player drives a disc.
#include "platform/win32/timer.h"
#include "platform/win32/types.h"
#include "platform/window/window.h"

#include <atomic>
#include <string>

namespace halvex::sound {

// The music window's own messages; the file and CD players take the same ones.
// Play: wparam the mode (0 once, 1 loop, 2 intro then loop file), lparam the file name (a
// const char*) or the CD track. Returns 1 when a CD track started.
constexpr UINT music_play_message = WM_USER;
constexpr UINT music_stop_message = WM_USER + 1;
// wparam 1 pauses, 0 resumes.
constexpr UINT music_pause_message = WM_USER + 2;
// wparam the level, 0..10000.
constexpr UINT music_level_message = WM_USER + 3;
// Returns the milliseconds played, 0 when stopped or paused.
constexpr UINT music_position_message = WM_USER + 4;
// The CD device's notification that the play reached its end.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr UINT_PTR music_fade_timer = 2;

// The window: takes the messages synchronously, as SendMessage would.
class music_window_t {
public:
    virtual ~music_window_t() = default;
    virtual LRESULT send(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    HWND handle() { return reinterpret_cast<HWND>(this); }
};

// The player state shared by both window procedures.
struct music_state_t {
    music_window_t* window = nullptr;
    int device = 1; // 1 files, 2 CD audio
    bool ready = false;
    bool paused = false;
    int mode = 1; // 0 once, 1 loop, 2 intro then loop file
    int target_level = -1;
    std::atomic<int> current_level{10000}; // the stream thread reads it when it starts
    int level_cap = 10000;
    float fade_step = 0.0f;
    float fade_accumulator = 0.0f;
    std::atomic<DWORD> start_time{0}; // written by the stream thread when it starts playing
    std::string piece;                // current piece name (files)
    // Set while a piece is active; for files the streaming thread runs while it is set.
    std::atomic<bool> playing{false};
};
music_state_t& music_state();

// Start-up (after DirectSound::Initialize): replaces any music window by one for the device.
void MusicInitialize(int device);
// Exit: destroys the window.
void MusicRelease();
LRESULT SendMusicMessage(UINT message, WPARAM wparam, LPARAM lparam);

} // namespace halvex::sound

void MusicStop();
void MusicPause(int flag);
UINT_PTR MusicFade(int milliseconds, int target_level);

namespace halvex::sound::testing {
// Runs one round of the streaming thread now and waits for it (tests drive the ring with
// the loopback device instead of real time). False when no stream thread answers.
bool music_poll_now();
} // namespace halvex::sound::testing
