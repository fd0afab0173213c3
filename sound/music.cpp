#include "sound/music.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "platform/win32/time.h"
#include "platform/win32/timer.h"
#include "sound/cd_audio.h"
#include "sound/music_stream.h"
#include "sound/volume.h"
#include "sound/wave.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace halvex::sound {
namespace {

// Makes the thread's "play unless paused, then mark playing" one step against a pause or
// resume from the window, so a resume that arrives in between is never lost.
std::mutex g_start_lock;

bool buffer_alive(DSSound* s)
{
    if (s == nullptr || direct_sound == nullptr) return false;
    auto& list = direct_sound->buffers;
    return std::find(list.begin(), list.end(), s) != list.end();
}

void fade_timer(HWND window, UINT, UINT_PTR id, DWORD)
{
    auto& m = music_state();
    if (m.window != nullptr && m.window->handle() == window)
        m.window->send(WM_TIMER, id, 0);
    else
        KillTimer(window, id);
}

// "bgm01a.wav" → "bgm01b.wav": one more on the character before the extension's dot.
std::string loop_name_of(std::string name)
{
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i; // CP932 trail byte
            continue;
        }
        if (c == '.') dot = i;
    }
    if (dot != std::string::npos && dot > 0) name[dot - 1] = char(name[dot - 1] + 1);
    return name;
}

class file_player_t final : public music_window_t {
public:
    LRESULT send(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool poll_now();

private:
    std::shared_ptr<music_stream_t> stream_;
    std::thread thread_;

    // Asks the thread to end and waits up to `milliseconds`. False when it is still running;
    // the thread is then left to end by itself (it is never killed, it may hold the sound lock).
    bool stop_thread(DWORD milliseconds, bool silence);
    void start(int mode, std::string name);
};

void stream_main(std::shared_ptr<music_stream_t> stream, std::string name, int mode);

bool file_player_t::poll_now()
{
    if (!stream_) return false;
    std::unique_lock lock(stream_->mutex);
    const unsigned mine = ++stream_->requests;
    stream_->wake.notify_all();
    return stream_->wake.wait_for(lock, std::chrono::seconds(2), [&] {
        return stream_->served >= mine || stream_->finished;
    }) && !stream_->finished;
}

bool file_player_t::stop_thread(DWORD milliseconds, bool silence)
{
    if (!stream_) return true;
    stream_->run = false;
    if (stream_->wait_finished(milliseconds)) {
        if (thread_.joinable()) thread_.join();
        stream_.reset();
        return true;
    }
    if (!silence) return false;
    {
        critical_section_lock lock(sound_lock);
        if (buffer_alive(stream_->buffer)) stream_->buffer->Stop();
    }
    if (thread_.joinable()) thread_.detach();
    stream_.reset();
    return true;
}

void file_player_t::start(int mode, std::string name)
{
    stream_ = std::make_shared<music_stream_t>();
    stream_->mode = mode;
    thread_ = std::thread(stream_main, stream_, std::move(name), mode);
}

LRESULT file_player_t::send(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& m = music_state();
    switch (message) {
    case WM_CREATE:
        if (direct_sound == nullptr) return -1;
        m.ready = true;
        music_state().playing = false;
        m.target_level = m.current_level = 10000;
        send(music_level_message, 10000, 0);
        return 0;
    case WM_DESTROY:
        stop_thread(1000, true);
        music_state().playing = false;
        return 0;
    case WM_TIMER: {
        m.fade_accumulator += m.fade_step;
        int value = int(m.fade_accumulator);
        if (m.fade_step >= 0 ? m.target_level < value : m.target_level > value) value = m.target_level;
        m.current_level = value;
        send(music_level_message, WPARAM(value), 0);
        if (m.current_level == m.target_level) {
            m.fade_step = 0.0f;
            KillTimer(handle(), music_fade_timer);
        }
        return 0;
    }
    case music_play_message: {
        const char* name = reinterpret_cast<const char*>(lparam);
        if (!m.ready || name == nullptr) return 0;
        if (music_state().playing && halvex::names::equal(name, m.piece)) return 0;
        if (!stop_thread(1000, false)) return 0;
        m.mode = int(wparam);
        // Mode 2 records the loop file's name, so asking for the same intro again restarts it.
        m.piece = m.mode == 2 ? loop_name_of(name) : std::string(name);
        start(m.mode, name);
        // On a stepped clock the music starts on the frame that asked for it, wherever the
        // stream's thread has got to, so that a run that repeats sees the same positions.
        if (platform::stepped_clock()) m.start_time = timeGetTime();
        return 0;
    }
    case music_stop_message:
        stop_thread(4000, true);
        music_state().playing = false;
        m.paused = false;
        m.start_time = 0;
        return 0;
    case music_pause_message: {
        const bool pause = wparam != 0;
        std::lock_guard start(g_start_lock);
        if (music_state().playing && pause != m.paused && stream_) {
            critical_section_lock lock(sound_lock);
            DSSound* s = stream_->buffer;
            if (buffer_alive(s)) {
                if (pause)
                    s->Stop();
                else if (s->buffer != nullptr)
                    s->buffer->Play(0, 0, stream_->looping ? DSBPLAY_LOOPING : 0);
            }
        }
        m.paused = pause;
        if (m.start_time == 0) m.start_time = timeGetTime();
        return 0;
    }
    case music_level_message:
        m.current_level = int(wparam);
        if (stream_) {
            critical_section_lock lock(sound_lock);
            if (buffer_alive(stream_->buffer))
                stream_->buffer->SetVolume(gain_to_ds_volume(std::min(m.current_level.load(), m.level_cap) / 10000.0));
        }
        return 0;
    case music_position_message: {
        const bool started = platform::stepped_clock() ? m.start_time != 0 : music_state().playing.load();
        return started && !m.paused ? LRESULT(timeGetTime() - m.start_time) : 0;
    }
    default: return 0;
    }
}

// One refill: the bytes from the last cursor up to the play cursor, read outside the lock
// (a slow disk never holds up the main thread) and copied in under it.
bool refill(music_stream_t& s, DWORD cursor)
{
    const DWORD played = (cursor - s.last_cursor) & music_ring_mask;
    if (played < music_refill_min) return true;
    std::vector<BYTE>& bytes = s.refill_bytes;
    bytes.resize(played);
    s.fill(bytes.data(), played);
    critical_section_lock lock(sound_lock);
    if (!buffer_alive(s.buffer) || s.buffer->buffer == nullptr) return false;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(s.buffer->buffer->Lock(s.last_cursor, played, &p1, &n1, &p2, &n2, 0))) return false;
    std::memcpy(p1, bytes.data(), n1);
    if (p2 != nullptr) std::memcpy(p2, bytes.data() + n1, n2);
    s.buffer->buffer->Unlock(p1, n1, p2, n2);
    s.last_cursor = cursor;
    return true;
}

void finish(music_stream_t& s)
{
    s.main_file.close();
    s.loop_file.close();
    {
        critical_section_lock lock(sound_lock);
        if (s.buffer != nullptr) {
            // A device release leaves the record valid but silent: ours is still to drop.
            if (buffer_alive(s.buffer)) s.buffer->Stop();
            s.buffer->Release();
            s.buffer = nullptr;
        }
    }
    if (s.run) music_state().playing = false;
    std::lock_guard lock(s.mutex);
    s.finished = true;
    s.wake.notify_all();
}

void stream_main(std::shared_ptr<music_stream_t> stream, std::string name, int mode)
{
    auto& s = *stream;
    auto& m = music_state();
    const DWORD size = DirectSound::LoadWaveData(name.c_str(), nullptr, nullptr, 0, 1.0f);
    const DWORD ring = size > music_ring_mask || mode == 2 ? music_ring_size : size;
    DSSound* buffer = nullptr;
    if (size == 0 || FAILED(DirectSound::CreateWaveBuffer(name.c_str(), &buffer, DSBCAPS_CTRLVOLUME, ring, 1.0f))) {
        finish(s);
        return;
    }
    {
        critical_section_lock lock(sound_lock);
        s.buffer = buffer;
    }
    s.streamed = size > music_ring_mask || mode == 2;
    s.looping = mode != 0 || ring != size;
    s.read_position = std::min(ring, size);
    s.last_cursor = s.read_position < music_ring_size ? s.read_position : 0;
    buffer->SetVolume(gain_to_ds_volume(m.current_level / 10000.0));
    s.main_file.open(name, size, s.read_position);
    std::string recorded = name;
    if (mode == 2) {
        recorded = loop_name_of(name);
        const std::wstring path = halvex::paths::full_path(to_wide(recorded));
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            const DWORD loop_size = DirectSound::LoadWaveData(recorded.c_str(), nullptr, nullptr, 0, 1.0f);
            s.loop_file.open(recorded, loop_size, 0);
        }
    }
    // An intro shorter than the ring is followed by padding: fill it before the first play
    // so the loop starts right after the intro.
    if (s.streamed && s.read_position < music_ring_size) refill(s, 0);
    {
        std::lock_guard start(g_start_lock);
        if (!m.paused && buffer->buffer != nullptr) {
            buffer->buffer->Play(0, 0, s.looping ? DSBPLAY_LOOPING : 0);
            if (!platform::stepped_clock()) m.start_time = timeGetTime();
        }
        if (s.run) music_state().playing = true;
    }
    while (s.run) {
        unsigned serving;
        {
            std::lock_guard lock(s.mutex);
            serving = s.requests;
        }
        DWORD status = 0, cursor = 0;
        {
            critical_section_lock lock(sound_lock);
            if (!buffer_alive(s.buffer)) break;
            // To the front by moving its node: a new node every pass would allocate.
            auto& list = direct_sound->buffers;
            const auto it = std::find(list.begin(), list.end(), s.buffer);
            if (it == list.end())
                list.push_front(s.buffer);
            else
                list.splice(list.begin(), list, it);
            status = s.buffer->GetStatus();
            if (status & DSBSTATUS_PLAYING) s.buffer->GetCurrentPosition(&cursor);
        }
        if (s.streamed && (status & DSBSTATUS_PLAYING) && !refill(s, cursor)) break;
        std::unique_lock lock(s.mutex);
        s.served = serving;
        s.wake.notify_all();
        s.wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return !s.run || s.requests != serving; });
    }
    finish(s);
}

} // namespace

music_state_t& music_state()
{
    static music_state_t state;
    return state;
}

LRESULT SendMusicMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& m = music_state();
    return m.window != nullptr ? m.window->send(message, wparam, lparam) : 0;
}

void MusicRelease()
{
    auto& m = music_state();
    if (m.window == nullptr) return;
    MusicStop();
    MusicFade(0, 1);
    KillTimer(m.window->handle(), music_fade_timer);
    m.window->send(WM_DESTROY, 0, 0);
    delete m.window;
    m.window = nullptr;
    m.ready = false;
}

void MusicInitialize(int device)
{
    auto& m = music_state();
    MusicRelease();
    m.device = device;
    music_window_t* window = nullptr;
    if (device == 1)
        window = new file_player_t;
    else if (device == 2)
        window = make_cd_player();
    if (window == nullptr) return;
    m.window = window;
    if (window->send(WM_CREATE, 0, 0) == -1) {
        delete window;
        m.window = nullptr;
        m.ready = false;
    }
}

} // namespace halvex::sound

namespace halvex::sound::testing {
bool music_poll_now()
{
    auto* player = dynamic_cast<file_player_t*>(music_state().window);
    return player != nullptr && player->poll_now();
}
} // namespace halvex::sound::testing

void MusicStop()
{
    using namespace halvex::sound;
    auto& m = music_state();
    if (m.window == nullptr) return;
    m.fade_step = 0.0f;
    KillTimer(m.window->handle(), music_fade_timer);
    m.window->send(music_stop_message, 0, 0);
    m.window->send(music_level_message, WPARAM(m.target_level), 0);
}

void MusicPause(int flag)
{
    using namespace halvex::sound;
    if (music_state().window != nullptr) music_state().window->send(music_pause_message, WPARAM(flag), 0);
}

UINT_PTR MusicFade(int milliseconds, int target_level)
{
    using namespace halvex::sound;
    auto& m = music_state();
    if (m.window == nullptr || !m.ready) return 0;
    m.target_level = target_level;
    const int steps = std::max(1, milliseconds / 50);
    m.fade_step = float(target_level - m.current_level) / float(steps);
    m.fade_accumulator = float(m.current_level);
    return SetTimer(m.window->handle(), music_fade_timer, 50, fade_timer);
}
