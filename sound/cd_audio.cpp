#include "sound/cd_audio.h"

#include "base/log.h"
#include "base/seams.h"
#include "platform/win32/time.h"
#include "platform/win32/timer.h"

#include <algorithm>

namespace halvex::sound {
namespace {

class no_drive_backend final : public cd_backend_t {
public:
    std::vector<std::string> drives() override { return {}; }
    int track_count(const std::string&) override { return 0; }
    bool play(const std::string&, int, int) override { return false; }
    void stop() override {}
    bool position(int*, int*, int*) override { return false; }
    bool mixer_values(std::vector<DWORD>*, DWORD*, DWORD*) override { return false; }
    bool set_mixer_values(const std::vector<DWORD>&) override { return false; }
};

no_drive_backend no_drive;
seams::slot_t<cd_backend_t> backend_slot(no_drive);

class cd_player_t final : public music_window_t {
public:
    explicit cd_player_t(cd_backend_t& backend) : backend_(&backend) {}
    LRESULT send(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    cd_backend_t* backend_;
    std::string drive_;
    int tracks_ = 0;
    int playing_track_ = 0;
    int requested_track_ = 0;
    bool mixer_ = false;
    int saved_level_ = 10000;

    void search_drive();
    void stop_disc();
    int set_cd_level(int level);
    bool play_track(int track);
};

void cd_player_t::search_drive()
{
    drive_.clear();
    tracks_ = 0;
    for (const auto& root : backend_->drives()) {
        const int count = std::min(backend_->track_count(root), 50);
        if (count > 1) { // a disc of one track is a data disc, never music
            drive_ = root;
            tracks_ = count;
            return;
        }
    }
}

void cd_player_t::stop_disc()
{
    auto& m = music_state();
    if (!m.playing) return;
    backend_->stop();
    m.playing = false;
    m.paused = false;
}

int cd_player_t::set_cd_level(int level)
{
    std::vector<DWORD> values;
    DWORD lo = 0, hi = 0;
    if (!mixer_ || !backend_->mixer_values(&values, &lo, &hi) || values.empty() || hi <= lo) return -1;
    const int previous = int((std::uint64_t(values[0] - lo) * 10000) / (hi - lo));
    const DWORD value = lo + DWORD(std::uint64_t(std::clamp(level, 0, 10000)) * (hi - lo) / 10000);
    std::fill(values.begin(), values.end(), value);
    backend_->set_mixer_values(values);
    return previous;
}

bool cd_player_t::play_track(int track)
{
    return backend_->play(drive_, track, track >= tracks_ ? 0 : track + 1);
}

LRESULT cd_player_t::send(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& m = music_state();
    switch (message) {
    case WM_CREATE: {
        search_drive();
        m.ready = true;
        m.playing = false;
        std::vector<DWORD> values;
        DWORD lo = 0, hi = 0;
        mixer_ = backend_->mixer_values(&values, &lo, &hi);
        m.target_level = m.current_level = 10000;
        saved_level_ = set_cd_level(10000);
        return 0;
    }
    case WM_DESTROY:
        if (m.ready) {
            stop_disc();
            if (saved_level_ >= 0) set_cd_level(saved_level_);
        }
        return 0;
    case WM_TIMER: {
        m.fade_accumulator += m.fade_step;
        int value = std::clamp(int(m.fade_accumulator), 0, 10000);
        if (m.fade_step >= 0 ? m.target_level < value : m.target_level > value) value = m.target_level;
        m.current_level = value;
        send(music_level_message, WPARAM(value), 0);
        if (value == 0 || value == 10000 || value == m.target_level) {
            m.fade_step = 0.0f;
            KillTimer(handle(), music_fade_timer);
        }
        return 0;
    }
    case music_play_message: {
        const int track = int(lparam);
        if (!m.ready) return 0;
        if (drive_.empty()) search_drive();
        if (drive_.empty()) return 0;
        if (track <= 0 || track > tracks_ || (m.playing && track == playing_track_)) return 0;
        m.mode = int(wparam);
        stop_disc();
        requested_track_ = track;
        if (m.paused) {
            m.playing = true; // the resume starts the track
            return 0;
        }
        if (!play_track(track)) {
            drive_.clear(); // the next request searches again
            return 0;
        }
        m.start_time = 0;
        m.playing = true;
        playing_track_ = track;
        return 1;
    }
    case MM_MCINOTIFY:
        if (wparam == MCI_NOTIFY_SUCCESSFUL && m.mode != 0 && m.playing && play_track(requested_track_))
            m.start_time = 0;
        return 0;
    case music_stop_message:
        if (m.ready) {
            m.start_time = 0;
            stop_disc();
        }
        return 0;
    case music_pause_message: {
        const bool pause = wparam != 0;
        if (pause == m.paused) return 0;
        if (pause) {
            stop_disc();
            m.paused = true;
        } else {
            m.paused = false;
            m.playing = false;
            send(music_play_message, WPARAM(m.mode), LPARAM(requested_track_));
        }
        return 0;
    }
    case music_level_message:
        m.current_level = int(wparam);
        set_cd_level(std::min(m.current_level.load(), m.level_cap));
        return 0;
    case music_position_message: {
        if (!m.playing || m.paused) return 0;
        const DWORD now = timeGetTime();
        if (m.start_time == 0) {
            int minutes = 0, seconds = 0, frames = 0;
            backend_->position(&minutes, &seconds, &frames);
            m.start_time = now - DWORD(minutes * 60000 + seconds * 1000 + frames * 1000 / 75);
        }
        return LRESULT(now - m.start_time);
    }
    default: return 0;
    }
}

} // namespace

void set_cd_backend(cd_backend_t* backend)
{
    backend_slot.install("set_cd_backend", backend);
}

music_window_t* make_cd_player()
{
    return new cd_player_t(*backend_slot);
}

} // namespace halvex::sound
