#pragma once
// The presentation's sounds as a test hears them: installed for as long as it lives, play_se
// back after.
#include "interface/implement.h"

#include <functional>

namespace halvex::Interface::testing {

struct heard_sound_t final : implement_sound_t {
    std::function<void(const char* name, float volume)> heard;
    heard_sound_t() { set_implement_sound(this); }
    ~heard_sound_t() { set_implement_sound(nullptr); }
    heard_sound_t(const heard_sound_t&) = delete;
    heard_sound_t& operator=(const heard_sound_t&) = delete;
    void play(const char* name, float volume) override
    {
        if (heard) heard(name, volume);
    }
};

} // namespace halvex::Interface::testing
