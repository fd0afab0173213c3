#include "sound/music_stream.h"

#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"

#include <chrono>
#include <cstring>

namespace halvex::sound {

bool music_file_t::open(const std::string& name, DWORD data_size, DWORD position)
{
    close();
    const std::wstring path = halvex::paths::full_path(to_wide(name));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
    handle_ = h;
    size = data_size;
    return seek_data(position);
}

void music_file_t::close()
{
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
}

bool music_file_t::seek_data(DWORD position)
{
    return handle_ != nullptr && SetFilePointerEx(handle_, LONGLONG(position) + 44, nullptr, FILE_BEGIN);
}

DWORD music_file_t::read(void* into, DWORD bytes)
{
    DWORD got = 0;
    if (handle_ == nullptr || !ReadFile(handle_, into, bytes, &got, nullptr)) return 0;
    return got;
}

void music_stream_t::fill(BYTE* out, DWORD length)
{
    DWORD at = 0;
    int empty_restarts = 0;
    while (at < length) {
        if (ended || !main_file.is_open()) break;
        const DWORD remaining = main_file.size > read_position ? main_file.size - read_position : 0;
        if (remaining == 0) {
            read_position = 0;
            if (mode == 0) {
                ended = true;
                break;
            }
            if (mode == 2 && loop_file.is_open()) {
                main_file.adopt(loop_file);
            }
            // A file with no bytes to give would spin here: after two empty laps it has ended.
            if (!main_file.seek_data(0) || ++empty_restarts > 2) {
                ended = true;
                break;
            }
            continue;
        }
        const DWORD want = std::min(remaining, length - at);
        const DWORD got = main_file.read(out + at, want);
        if (got < want) main_file.size = read_position + got; // the file is shorter than its header says
        if (got > 0) empty_restarts = 0;
        read_position += got;
        at += got;
    }
    if (at < length) std::memset(out + at, 0, length - at);
}

bool music_stream_t::wait_finished(DWORD milliseconds)
{
    std::unique_lock lock(mutex);
    wake.notify_all();
    return wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return finished; });
}

} // namespace halvex::sound
