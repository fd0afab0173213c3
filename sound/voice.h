#pragma once
// The voice table ("btVoice") and the choice of a voice line among candidate speakers.
#include "sound/buffer_cache.h"

#include <cstdint>
#include <vector>

namespace halvex::sound {

#pragma pack(push, 1)
struct voiceinf_t {
    std::uint32_t key;     // speaker id bits 0-15, variant 16-23, group 24-31 (each signed)
    std::int16_t priority; // meaningful in a group's header record (speaker id 0)
    std::uint8_t flags;    // bit 0: speaker-registration flag
    std::uint8_t unused;
    char names[3][12]; // default, then alternatives; '*' = sound folder

    int speaker() const { return std::int16_t(key & 0xFFFF); }
    int variant() const { return std::int8_t((key >> 16) & 0xFF); }
    int group() const { return std::int8_t(key >> 24); }

    struct fld_less {
        bool operator()(const voiceinf_t& a, const voiceinf_t& b) const { return a.key < b.key; }
    };
};
#pragma pack(pop)
static_assert(sizeof(voiceinf_t) == 44);

struct voice_t {
    int speaker = 0;
    int variant = 0;
    int group = 0;
    std::uint32_t key() const
    {
        return (std::uint32_t(group & 0xFF) << 24) | (std::uint32_t(variant & 0xFF) << 16) |
               std::uint32_t(speaker & 0xFFFF);
    }
};

struct voice_result_t {
    buffer_ptr played;
    int speaker = 0;
    int variant = 0;
    int group = 0;
};

const voiceinf_t* find_voiceinf(std::uint32_t key);
const voiceinf_t* find_voiceinf(int speaker, int variant, int group);
bool voice_record_playable(const voiceinf_t& record, float gain);
// A collector receives the playing buffers (see buffer_t::play).
buffer_ptr play_voice_record(const voiceinf_t& record, float gain, float pan, collector_t* collector = nullptr);
buffer_ptr play_voice_request(const voice_t& candidate, float gain, float pan, collector_t* collector = nullptr);
voice_result_t play_voice_choice(const std::vector<voice_t>& candidates, float gain, float pan,
                                 collector_t* collector = nullptr);

// The priority of a group's header record; 0 for a group outside the table.
int group_priority(int group);
// Forgets the loaded table and the priority table (tests, data reload).
void reset_voice_table();

// Uniform integer in 0..n-1 from the sound module's generator.
int sound_random_below(int n);
void seed_sound_random(std::uint32_t seed);

} // namespace halvex::sound
