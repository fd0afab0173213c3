#pragma once
// The speech queue: character voices played so that each speaker's lines follow each other at
// least a quarter of a second apart. Kinds 1 and 3 to 14 play at once; kind 2 and kinds above
// 14 wait for their speaker. A reply table makes another speaker answer a kind. Timing is by
// the real-time clock, so pausing or fast-forward does not change it.
#include "battle/system/interface.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

// What the queue asks of the sound module; tests put a fake in.
class voice_service_t {
public:
    virtual ~voice_service_t() = default;
    // Plays the voice at full volume; false when it is not found, the voices are off or it
    // does not start.
    virtual bool play(const speech_voice_t& voice) = 0;
    // Plays one voice of the set, chosen by the sound module; the one that started.
    virtual std::optional<speech_voice_t> play_one_of(const std::vector<speech_voice_t>& voices) = 0;
    virtual void play_se(const char* name) = 0;
};
// Null puts the sound module's back.
void set_voice_service(voice_service_t* service);
// Seconds of real time. Installed by tests only; the program keeps now_seconds.
class speech_clock_t {
public:
    virtual double now() = 0;

protected:
    ~speech_clock_t() = default;
};
// The caller keeps it alive; null puts now_seconds back.
void set_speech_clock(speech_clock_t* clock);

class speak_t : public advancer::node_t, public suicider::node_t {
public:
    struct set_t {
        std::vector<speech_voice_t> voices;
        reply_table_t replies;
    };

    explicit speak_t(core::core_t& core) : core(&core) {}
    // Plays each speaker's due sets; ends itself once nothing is queued.
    void advance(const advancer::input_gate_t& gate) override;

    std::map<std::int32_t, std::deque<set_t>> queues;
    core::core_t* core;
};

void speak_one(const speech_voice_t& voice, core::core_t& core, const reply_table_t& replies);
void speak_list(std::vector<speech_voice_t> voices, core::core_t& core, const reply_table_t& replies);

// The real time before which the speaker's next queued line waits (0 when never set).
double speaker_busy_until(std::int32_t speaker);
// The running queue, or null.
std::shared_ptr<speak_t> current_speech_queue();
// Forgets the busy times and the queue (tests).
void reset_speech();

} // namespace halvex::Interface
