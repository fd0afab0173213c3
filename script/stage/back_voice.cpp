// Background voice channels of the scenario.
#include "script/stage/back_voice.h"

#include "base/name.h"
#include "base/random.h"
#include "script/LuaScript/replay.h"
#include "script/stage/stage_sound.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace halvex::script {

namespace {

constexpr double check_interval = 0.5; // seconds between checks of the played voices
constexpr double retry_interval = 5.0; // after no line could be loaded

struct BackVoiceChannel {
    struct entry_t {
        std::string name;
        int volume = 100;
    };
    struct fading_t {
        DSSound* buffer = nullptr;
        int level = 0; // the speaker volume it played at
        double factor = 1.0;
    };
    // Draws for the shuffle; each channel has its own so that channels do not disturb
    // one another's sequence.
    struct engine_t {
        using result_type = std::uint32_t;
        xorshift128_state_t* state;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return 0xFFFFFFFFu; }
        result_type operator()() { return xorshift128_next(*state); }
    };

    std::vector<entry_t> entries;
    std::vector<std::size_t> order; // entry indices; the next line is the last
    xorshift128_state_t random;
    DSSound* current = nullptr;
    int current_level = 0;
    std::deque<fading_t> fading;
    std::string current_name;
    bool active = false;
    double timer = 0.0;
    int picks = 0;

    BackVoiceChannel()
    {
        std::uint32_t seed[4];
        random_seed_source(seed);
        random = {seed[0], seed[1], seed[2], seed[3]};
        if ((random.x | random.y | random.z | random.w) == 0) random = {}; // all zero never moves
    }

    // The name stays: while its speaker talks the channel keeps quiet at every check.
    void fade_current()
    {
        if (current) fading.push_back({current, current_level, 1.0});
        current = nullptr;
    }

    void stop()
    {
        fade_current();
        timer = check_interval;
        active = false;
        entries.clear();
        order.clear();
    }

    void release()
    {
        for (auto& f : fading) {
            f.buffer->Stop();
            f.buffer->Release();
        }
        fading.clear();
        if (current) {
            current->Stop();
            current->Release();
        }
        current = nullptr;
    }

    // Every entry twice, shuffled by swapping each position from the second on with one at
    // or before it.
    void refill()
    {
        order.clear();
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < entries.size(); ++i)
                order.push_back(i);
        engine_t engine{&random};
        shuffle_from_second(order.begin(), order.end(), engine);
    }

    void update_fades(double t)
    {
        for (auto it = fading.begin(); it != fading.end();) {
            DSSound* b = it->buffer;
            bool drop = (b->GetStatus() & DSBSTATUS_PLAYING) == 0;
            if (!drop) {
                it->factor -= 2.0 * t;
                const int level = int(it->level * it->factor);
                if (level <= 0) {
                    b->Stop();
                    drop = true;
                } else {
                    b->SetVolume(BackVoiceBufferVolume(level));
                }
            }
            if (drop) {
                b->Release();
                it = fading.erase(it);
            } else {
                ++it;
            }
        }
    }

    // True when a played voice belongs to the speaker of the current line (or to none).
    bool speaker_talks() const
    {
        const auto& rows = sound::voice_speakers();
        for (DSSound* v : PlayedVoices()) {
            if ((v->GetStatus() & DSBSTATUS_PLAYING) == 0 || rows.empty()) continue;
            const auto& prefix = rows[sound::voice_speaker_row(v->name)].prefix;
            if (names::starts_with(current_name.c_str(), prefix)) return true;
        }
        return false;
    }

    bool pick()
    {
        for (std::size_t attempt = 0; attempt < entries.size(); ++attempt) {
            std::size_t index = entries.size() - 1;
            if (entries.size() >= 2) {
                if (order.empty()) refill();
                index = order.back();
                order.pop_back();
            }
            const entry_t& e = entries[index];
            DSSound* voice = nullptr;
            int speaker = 0;
            if (FAILED(LoadVoice(e.name.c_str(), &voice, &speaker)) || !voice) continue;
            current = voice;
            current_level = std::clamp(e.volume * speaker / 100, 0, 100);
            current_name = e.name;
            voice->SetName(e.name.c_str());
            // Back voices are levelled by their own row, not the voices' one.
            voice->group = sound_group_back_voices;
            voice->percentage = current_level;
            voice->SetVolume(BackVoiceBufferVolume(current_level));
            if (voice->buffer) voice->buffer->Play(0, 0, 0);
            ++picks;
            return true;
        }
        return false;
    }

    void update(double t)
    {
        update_fades(t);
        if (timer >= 0.0) timer -= t;
        if (timer > 0.0 || (!current && !active)) return;
        timer = check_interval;
        const bool back_mute = sound::sound_settings().back_mute;
        if (speaker_talks()) {
            fade_current();
            return;
        }
        if (current) {
            if (current->GetStatus() & DSBSTATUS_PLAYING) {
                if (back_mute) fade_current();
                return;
            }
            current->Release();
            current = nullptr;
            current_name.clear();
        }
        if (active && !back_mute && !pick()) timer = retry_interval;
    }
};

std::map<int, BackVoiceChannel>& channels()
{
    static std::map<int, BackVoiceChannel> map;
    return map;
}

} // namespace

void ScriptCmdBackVoice(int channel, const back_voice_line_t* lines, int count)
{
    BackVoiceChannel& c = channels()[channel];
    c.stop();
    for (int i = 0; i < count; ++i)
        if (lines[i].name && *lines[i].name) c.entries.push_back({lines[i].name, lines[i].volume});
    if (!replay_state().active) c.active = !c.entries.empty();
}

void StopBackVoice(int channel)
{
    if (channel == 0) {
        for (auto& [key, c] : channels())
            c.stop();
        return;
    }
    auto it = channels().find(channel);
    if (it != channels().end()) it->second.stop();
}

void UpdateBackVoices(double t)
{
    for (auto& [key, c] : channels())
        c.update(t);
}

void WakeBackVoices()
{
    // Below zero already, so the next update checks without counting down first.
    for (auto& [key, c] : channels())
        c.timer = -std::numeric_limits<double>::min();
}

void ResumeBackVoices()
{
    for (auto& [key, c] : channels())
        c.active = !c.entries.empty();
}

void DestroyBackVoices()
{
    for (auto& [key, c] : channels())
        c.release();
    channels().clear();
}

back_voice_view_t back_voice_view(int channel)
{
    auto it = channels().find(channel);
    if (it == channels().end()) return {};
    const BackVoiceChannel& c = it->second;
    return {true, c.active, c.current ? c.current_name.c_str() : "", int(c.fading.size()), c.timer, c.picks};
}

} // namespace halvex::script
