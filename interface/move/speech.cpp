#include "interface/move/speech.h"

#include "base/clock.h"
#include "base/seams.h"
#include "core/core.h"
#include "sound/buffer_cache.h"
#include "sound/sound_settings.h"
#include "sound/voice.h"

#include <algorithm>

namespace halvex::Interface {

namespace {

constexpr double speech_line_gap = 0.25;

sound::voice_t to_sound_voice(const speech_voice_t& v)
{
    return {v.speaker, v.variant, v.kind};
}

class sound_voice_service_t final : public voice_service_t {
public:
    bool play(const speech_voice_t& voice) override
    {
        if (sound::voice_level() <= 0) return false;
        const sound::voiceinf_t* record = sound::find_voiceinf(to_sound_voice(voice).key());
        if (record == nullptr) return false;
        sound::collector_t playing;
        if (!sound::play_voice_record(*record, 1.0f, 0.0f, &playing)) return false;
        sound::set_sound_volume(playing, 1.0f);
        return true;
    }

    std::optional<speech_voice_t> play_one_of(const std::vector<speech_voice_t>& voices) override
    {
        std::vector<sound::voice_t> candidates;
        candidates.reserve(voices.size());
        for (const auto& v : voices)
            candidates.push_back(to_sound_voice(v));
        sound::collector_t playing;
        const auto chosen = sound::play_voice_choice(candidates, 1.0f, 0.0f, &playing);
        if (!chosen.played) return std::nullopt;
        sound::set_sound_volume(playing, 1.0f);
        return speech_voice_t{chosen.speaker, chosen.variant, chosen.group};
    }

    void play_se(const char* name) override { ::play_se(name, 1.0f, 0.0f); }
};

struct speech_state_t {
    std::map<std::int32_t, double> busy_until;
    std::weak_ptr<speak_t> queue;
    voice_service_t* service = nullptr;
    speech_clock_t* clock = nullptr;
};

speech_state_t& speech_state()
{
    static speech_state_t s;
    return s;
}

voice_service_t& speech_service()
{
    static sound_voice_service_t sound_service;
    return speech_state().service ? *speech_state().service : sound_service;
}

double speech_now()
{
    return speech_state().clock ? speech_state().clock->now() : now_seconds();
}

bool immediate_voice_kind(std::int32_t kind)
{
    return kind == 1 || (kind >= 3 && kind <= 14);
}

bool speaker_waits(std::int32_t speaker, const speak_t* queue)
{
    return speaker_busy_until(speaker) > speech_now() || (queue && queue->queues.contains(speaker));
}

speak_t& ensure_speech_queue(core::core_t& core)
{
    auto& s = speech_state();
    if (auto running = s.queue.lock(); running && running->attached()) return *running;
    auto made = std::make_shared<speak_t>(core);
    core.advancers.add(made);
    core.suiciders.add(made);
    s.queue = made;
    return *made;
}

void voice_started(std::int32_t speaker, std::int32_t kind, core::core_t& core, const reply_table_t& replies)
{
    auto& busy = speech_state().busy_until[speaker];
    busy = std::max(busy, speech_now() + speech_line_gap);
    if (kind == 33 || kind == 34) speech_service().play_se("sc025");
    const auto reply = replies.find(kind);
    if (reply == replies.end()) return;
    const auto [reply_speaker, reply_kind] = reply->second;
    speech_state().busy_until[reply_speaker] = speech_state().busy_until[speaker];
    speak_one({reply_speaker, 0, reply_kind}, core, {});
}

void play_voice_now(const speech_voice_t& voice, core::core_t& core, const reply_table_t& replies)
{
    if (voice.speaker == 0 || voice.kind == 0) return;
    if (speech_service().play(voice)) voice_started(voice.speaker, voice.kind, core, replies);
}

void play_voice_of(const std::vector<speech_voice_t>& voices, core::core_t& core, const reply_table_t& replies)
{
    if (const auto chosen = speech_service().play_one_of(voices))
        voice_started(chosen->speaker, chosen->kind, core, replies);
}

} // namespace

void set_voice_service(voice_service_t* service)
{
    seams::note("set_voice_service", service);
    speech_state().service = service;
}

void set_speech_clock(speech_clock_t* clock)
{
    seams::note("set_speech_clock", clock);
    speech_state().clock = clock;
}

void speak_t::advance(const advancer::input_gate_t&)
{
    for (auto it = queues.begin(); it != queues.end();) {
        auto& sets = it->second;
        while (!sets.empty() && speaker_busy_until(it->first) <= speech_now()) {
            const set_t set = std::move(sets.front());
            sets.pop_front();
            play_voice_of(set.voices, *core, set.replies);
        }
        it = sets.empty() ? queues.erase(it) : std::next(it);
    }
    if (queues.empty()) kill();
}

void speak_one(const speech_voice_t& voice, core::core_t& core, const reply_table_t& replies)
{
    if (voice.speaker == 0 || voice.kind == 0) return;
    if (immediate_voice_kind(voice.kind)) {
        play_voice_now(voice, core, replies);
        return;
    }
    speak_t& queue = ensure_speech_queue(core);
    if (speaker_waits(voice.speaker, &queue))
        queue.queues[voice.speaker].push_back({{voice}, replies});
    else
        play_voice_now(voice, core, replies);
}

void speak_list(std::vector<speech_voice_t> voices, core::core_t& core, const reply_table_t& replies)
{
    const auto immediate = std::partition(voices.begin(), voices.end(),
                                          [](const speech_voice_t& v) { return !immediate_voice_kind(v.kind); });
    if (immediate != voices.end()) {
        play_voice_of({immediate, voices.end()}, core, replies);
        voices.erase(immediate, voices.end());
    }
    if (voices.empty()) return;
    speak_t& queue = ensure_speech_queue(core);
    std::map<std::int32_t, std::vector<speech_voice_t>> groups;
    for (const auto& v : voices)
        groups[v.speaker].push_back(v);
    for (auto& [speaker, group] : groups) {
        if (speaker_waits(speaker, &queue))
            queue.queues[speaker].push_back({std::move(group), replies});
        else
            play_voice_of(group, core, replies);
    }
}

double speaker_busy_until(std::int32_t speaker)
{
    const auto& busy = speech_state().busy_until;
    const auto found = busy.find(speaker);
    return found == busy.end() ? 0.0 : found->second;
}

std::shared_ptr<speak_t> current_speech_queue()
{
    return speech_state().queue.lock();
}

void reset_speech()
{
    auto& s = speech_state();
    s.busy_until.clear();
    if (auto running = s.queue.lock()) running->kill();
    s.queue.reset();
}

} // namespace halvex::Interface
