#pragma once
// Short sounds by name: decoded once into a cache of at most 128 records, played as fresh
// buffers every time so a sound may overlap itself.
#include "base/string.h"
#include "sound/device.h"

#include <memory>
#include <string>
#include <vector>

namespace halvex::sound {

using sound_ptr = std::shared_ptr<DSSound>;
// Receives every buffer a play started, with a reference of its own.
using collector_t = std::vector<sound_ptr>;

class buffer_t {
public:
    halvex::string_t name; // as looked up, without a leading '*'
    BYTE register_speaker = 0;
    int folder = 0; // 1 sound folder, 2 voice folder, 0 never plays
    void* data = nullptr;
    int size = 0; // bytes; E_FAIL when there was no device at load time
    WAVEFORMATEX format{};
    double length = 0.0; // seconds
    float effective_gain = std::numeric_limits<float>::quiet_NaN();
    float gain_key = 1.0f;

    ~buffer_t();
    // Computes and caches the effective gain for this gain; true when it is above 0.
    bool refresh_gain(float gain);
    // Plays once at the level (0..10000); gains above 1 start two buffers.
    bool play(float gain, float pan, int level, collector_t* collector);
};
using buffer_ptr = std::shared_ptr<buffer_t>;

buffer_ptr get_buffer(int folder, const char* name, BYTE register_speaker);
buffer_ptr play_voice_file(int folder, const char* name, BYTE register_speaker, float gain, float pan,
                           collector_t* collector = nullptr);

// Sets the volume of playing buffers to the gain after the voice volume setting.
void set_sound_volume(const collector_t& sounds, float gain);
// Stops a playing buffer and drops the reference to it.
void sound_voice_destroy(sound_ptr& sound);

// The DirectSound pan of a pan in -1..1.
int pan_to_ds_pan(float pan);

// The cache's size, and a way to empty it with the sounds DS_PlayWave decoded (device
// re-creation, tests).
std::size_t buffer_cache_size();
void clear_buffer_cache();
constexpr std::size_t buffer_cache_limit = 128;

} // namespace halvex::sound

// Plays a sound effect by name ("*name" plays the voice-folder file of that name).
halvex::sound::buffer_ptr play_se(const char* name, float gain = 1.0f, float pan = 0.0f,
                                  halvex::sound::collector_t* collector = nullptr);
