#pragma once
// Music from an audio CD: the "MUSIC" window's CD player over a replaceable drive back end.
// Linux offers no CD audio playback or CD mixer line to us, so the shipped back end reports
// no drive and the player stays ready but silent, as it does without a disc.
#include "sound/music.h"

#include <string>
#include <vector>

namespace halvex::sound {

constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;

class cd_backend_t {
public:
    // Roots ("d:\") of the CD drives, in drive-letter order.
    virtual std::vector<std::string> drives() = 0;
    // The number of audio tracks of the disc in the drive; 0 when none can be read.
    virtual int track_count(const std::string& root) = 0;
    // Plays from the track up to the start of `to` (0 = the end of the disc); the player
    // gets MM_MCINOTIFY with MCI_NOTIFY_SUCCESSFUL when it gets there.
    virtual bool play(const std::string& root, int from, int to) = 0;
    // Stops and closes the device.
    virtual void stop() = 0;
    // The play position in tracks, minutes, seconds, frames (75 a second).
    virtual bool position(int* minutes, int* seconds, int* frames) = 0;
    // The CD line's volume control: its range and the values of every channel.
    virtual bool mixer_values(std::vector<DWORD>* values, DWORD* minimum, DWORD* maximum) = 0;
    virtual bool set_mixer_values(const std::vector<DWORD>& values) = 0;

protected:
    ~cd_backend_t() = default;
};

// The back end CD players are made with; the caller keeps it alive while a player made with it
// lives. Null puts back the one that finds no drive.
void set_cd_backend(cd_backend_t* backend);
music_window_t* make_cd_player();

} // namespace halvex::sound
