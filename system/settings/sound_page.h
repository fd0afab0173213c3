#pragma once
// The sound page (126): five volume rows (master, music, sound effects, voice, back voice)
// over the sound settings, and the voice boost. Every change is heard at once: the effective
// levels are recomputed, the music window gets its level, and the sound-effect and voice rows
// re-level their group's playing buffers. The page stores its values when it closes.
#include "system/settings/volume.h"

#include <string>

class DSSound;

namespace halvex::system {

constexpr int sound_page_id = 126;
// The heroines' fixed voice samples: the boost box plays the first, the voice row's test the
// second.
inline constexpr const char* first_heroine_sample = "Va_01";
inline constexpr const char* second_heroine_sample = "Ke_01";

// A row whose drag loops a test sound and whose level goes at once to the playing buffers of
// its group (sound_group_t).
class se_volume_t : public volume_t {
public:
    se_volume_t(controls_t controls, int* volume, int* mute, callback_t callback, int group, std::string test_sound);
    ~se_volume_t() override;

    void start_test() override;
    void stop_test() override;
    void apply() override;

    int group() const { return group_; }
    // The looping test sound, null while the row is silent.
    DSSound* test_sound() const { return test_; }

private:
    void release_test();

    int group_;
    std::string test_name_;
    DSSound* test_ = nullptr;
};

enum class volume_row_t { master, music, sound, voice, back, count };
// The page's rows, built on first use and kept for the run; each opening attaches them anew.
volume_t& sound_page_row(volume_row_t row);

long sound_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

// Whether "backvoice.pak" lies in the program folder or a mounted archive: looked up once per
// run (forget_back_voice_archive() makes the next opening look again).
bool back_voice_archive_present();
void forget_back_voice_archive();

} // namespace halvex::system
