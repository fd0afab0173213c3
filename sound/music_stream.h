#pragma once
// The file player's stream: ring refills from the intro and loop files.
#include "sound/device.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace halvex::sound {

constexpr DWORD music_ring_size = 0x40000;
constexpr DWORD music_ring_mask = 0x3FFFF;
constexpr DWORD music_refill_min = 0x8000;

// The sample bytes of a music file, read from the disk after its 44-byte header.
class music_file_t {
public:
    music_file_t() = default;
    music_file_t(const music_file_t&) = delete;
    music_file_t& operator=(const music_file_t&) = delete;
    ~music_file_t() { close(); }
    // Takes over the other file (which ends closed).
    void adopt(music_file_t& other)
    {
        close();
        handle_ = other.handle_;
        size = other.size;
        other.handle_ = nullptr;
    }
    bool open(const std::string& name, DWORD data_size, DWORD position);
    void close();
    bool is_open() const { return handle_ != nullptr; }
    bool seek_data(DWORD position);
    DWORD read(void* into, DWORD bytes); // bytes actually read
    DWORD size = 0;

private:
    HANDLE handle_ = nullptr;
};

// What one streaming thread works on. The thread owns it together with the window; the
// window only clears `run` and waits a bounded time for `finished`.
struct music_stream_t {
    std::atomic<bool> run{true};
    DSSound* buffer = nullptr; // guarded by sound_lock
    bool looping = false;
    bool streamed = false;
    int mode = 0;
    music_file_t main_file, loop_file;
    DWORD read_position = 0;
    DWORD last_cursor = 0;
    bool ended = false;
    std::vector<BYTE> refill_bytes; // the streaming thread's, kept between refills

    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    unsigned requests = 0; // rounds asked for by music_poll_now
    unsigned served = 0;   // the requests that a finished round had seen when it began

    // Fills `length` bytes with the next music bytes (loops, loop files, silence after the end).
    void fill(BYTE* out, DWORD length);
    bool wait_finished(DWORD milliseconds);
};

} // namespace halvex::sound
